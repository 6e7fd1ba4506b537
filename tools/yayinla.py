#!/usr/bin/python3
"""The release's outputs from the executable the linker made, all from this build or
none: the executable (signed, when the settings sign), the MSI package built from it
(signed too), then the bill of materials (VornikRudir-Kurulum.cdx.json) and
SHA256SUMS over them.

    yayinla.py SETTINGS.json

SETTINGS.json (written by CMake when configuring):
  "paket_icerigi"     the files the MSI package carries, signed before it is built: a
                      list of {"kaynak": what the linker made, "hedef": the signed copy}
                      (the executable first);
  "msi", "wxs", "simge", "yayin"    the package and what tools/msi_uret.py is given;
  "sertifika", "anahtar", "imza_secenekleri"   what tools/imzala.sh is given;
  "imza_komutu"       or an outside signer: a command (split as a shell does) that is
                      given a file's path and signs that file in place;
  "ca"                the CA certificates (PEM) that verify an outside signer's
                      signatures and their time stamps;
  "malzeme"           what the bill of materials says besides the files (see
                      tools/malzeme_listesi.py).
No certificate and no command: not signed.

A certificate is checked before it signs anything (tools/sertifika.py): expired, not
yet valid or not for code signing, it is refused; one that expires within 30 days is
warned of. What an outside signer returns is verified and refused unless only its
signature is new. Every output is removed first, and again when any step fails, so
that a release folder never holds files of different builds; the failing step's own
line (its cause) is the last line printed.
"""
import json
import os
import shlex
import shutil
import struct
import subprocess
import sys

import malzeme_listesi
import sertifika as sertifikalar

ARACLAR = os.path.dirname(os.path.abspath(__file__))
MSI_IMZA_AKISLARI = ("\x05DigitalSignature", "\x05MsiDigitalSignatureEx")


def pe_imzasiz(veri):
    """The executable's bytes up to its certificate table, with the checksum field and the table's entry in the
    data directory zeroed, and the offset where the table begins (len(veri) when there is none)."""
    pe = struct.unpack_from("<I", veri, 60)[0]
    sihir = struct.unpack_from("<H", veri, pe + 24)[0]
    giris = pe + 24 + (112 if sihir == 0x20B else 96) + 4 * 8
    tablo, boyu = struct.unpack_from("<II", veri, giris)
    bas = tablo if boyu else len(veri)
    kesik = bytearray(veri[:bas])
    kesik[pe + 24 + 64:pe + 24 + 68] = bytes(4)
    kesik[giris:giris + 8] = bytes(8)
    return bytes(kesik)


def pe_ayni_mi(once, sonra):
    """An outside signer's executable: the file handed out, then at most 7 bytes of zero padding, then its
    certificate table."""
    a, b = pe_imzasiz(once), pe_imzasiz(sonra)
    dolgu = len(b) - len(a)
    return 0 <= dolgu <= 7 and b[:len(a)] == a and not b[len(a):].strip(b"\0")


def msi_akislari(yol):
    import olefile
    with olefile.OleFileIO(yol) as ole:
        return {"/".join(ad): ole.openstream(ad).read() for ad in ole.listdir(streams=True, storages=False)
                if ad[-1] not in MSI_IMZA_AKISLARI}


class Yayin:
    def __init__(self, ayar):
        self.ayar = ayar
        self.icerik = ayar["paket_icerigi"]
        self.program = self.icerik[0]["hedef"]
        klasor = os.path.dirname(self.program)
        self.malzeme_listesi = os.path.join(klasor, "VornikRudir-Kurulum.cdx.json")
        self.toplamlar = os.path.join(klasor, "SHA256SUMS")
        self.ciktilar = [i["hedef"] for i in self.icerik] + [ayar["msi"], self.malzeme_listesi, self.toplamlar]
        self.komut = shlex.split(ayar["imza_komutu"]) if ayar["imza_komutu"] else None
        self.imzali = bool(self.komut or ayar["sertifika"] or ayar["anahtar"])

    def hepsini_sil(self):
        for yol in self.ciktilar:
            if os.path.lexists(yol):
                os.remove(yol)

    def basarisiz(self, neden):
        self.hepsini_sil()
        print(neden, file=sys.stderr, flush=True)
        sys.exit(1)

    def adim(self, *komut):
        if subprocess.run(komut).returncode != 0:
            self.hepsini_sil()
            sys.exit(1)

    def sertifika_denetle(self, sertifika, kaynak):
        red, uyari = sertifikalar.denetle(sertifika)
        if red:
            self.basarisiz("yayinla.py: certificate %s (%s) %s; nothing is signed with it"
                           % (kaynak, sertifikalar.konu(sertifika), red))
        if uyari:
            print("WARNING: " + uyari, file=sys.stderr, flush=True)

    def ayarlardaki_sertifika(self):
        """The settings' certificate, checked before anything is signed."""
        kaynak = self.ayar["sertifika"]
        if self.komut or not kaynak:
            return
        if kaynak.startswith("pkcs11:"):
            modul = dict(zip(self.ayar["imza_secenekleri"][::2], self.ayar["imza_secenekleri"][1::2])).get("-m", "")
            sertifika, hata = sertifikalar.jetondan(kaynak, modul)
            if hata:
                self.basarisiz("yayinla.py: certificate %s: %s" % (kaynak, hata))
        else:
            try:
                sertifika = sertifikalar.dosyadan(kaynak)
            except (OSError, ValueError) as e:
                self.basarisiz("yayinla.py: certificate %s: cannot be read (%s)" % (kaynak, e))
        self.sertifika_denetle(sertifika, kaynak)

    def imzala(self, dosya):
        if self.komut:
            self.disarida_imzala(dosya)
        elif self.imzali:
            self.adim(os.path.join(ARACLAR, "imzala.sh"), *self.ayar["imza_secenekleri"], dosya,
                      self.ayar["sertifika"], self.ayar["anahtar"])

    def disarida_imzala(self, dosya):
        """The outside signer signs the file in place; what it returns must verify and differ from what it was
        handed only in its signature."""
        ad = os.path.basename(dosya)
        msi = dosya.endswith(".msi")
        with open(dosya, "rb") as f:
            once = msi_akislari(dosya) if msi else f.read()
        r = subprocess.run(self.komut + [dosya], stdin=subprocess.DEVNULL)
        if r.returncode != 0:
            self.basarisiz("yayinla.py: the signing command %s failed on %s (exit code %d)"
                           % (self.komut[0], ad, r.returncode))
        sertifika = sertifikalar.imzadan(dosya)
        if sertifika is None:
            self.basarisiz("yayinla.py: no signer's certificate in what the signing command returned for %s" % ad)
        self.sertifika_denetle(sertifika, "in the signature of " + ad)
        ca = self.ayar["ca"]
        d = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-TSA-CAfile", ca, "-in", dosya],
                           capture_output=True, text=True, stdin=subprocess.DEVNULL)
        satirlar = [s.strip() for s in d.stdout.splitlines()]
        if d.returncode != 0 or "Signature verification: ok" not in satirlar or any(
                s.startswith("Timestamp Server Signature verification:") and not s.endswith(": ok")
                for s in satirlar):
            neden = [s for s in satirlar + d.stderr.splitlines() if "verification" in s.lower() or "error" in s.lower()]
            self.basarisiz("yayinla.py: what the signing command returned for %s does not verify against %s (%s)"
                           % (ad, ca, neden[-1] if neden else "osslsigncode verify failed"))
        if msi:
            ayni = msi_akislari(dosya) == once
        else:
            with open(dosya, "rb") as f:
                ayni = pe_ayni_mi(once, f.read())
        if not ayni:
            self.basarisiz("yayinla.py: the signing command changed %s beyond its signature: refused" % ad)

    def yap(self):
        self.hepsini_sil()
        self.ayarlardaki_sertifika()
        for dosya in self.icerik:
            os.makedirs(os.path.dirname(dosya["hedef"]), exist_ok=True)
            gecici = dosya["hedef"] + ".yeni"
            shutil.copyfile(dosya["kaynak"], gecici)
            shutil.copymode(dosya["kaynak"], gecici)
            os.replace(gecici, dosya["hedef"])
            self.imzala(dosya["hedef"])
        self.adim(sys.executable, os.path.join(ARACLAR, "msi_uret.py"), self.ayar["wxs"], self.program,
                  self.ayar["simge"], self.ayar["yayin"], self.ayar["msi"], *[i["hedef"] for i in self.icerik[1:]])
        self.imzala(self.ayar["msi"])
        # Each output hashed once, for the bill of materials and the sums.
        ozetler = malzeme_listesi.sha256ler([i["hedef"] for i in self.icerik] + [self.ayar["msi"]])
        malzeme_listesi.yaz(self.ayar, self.malzeme_listesi, ozetler)
        ozetler[self.malzeme_listesi] = malzeme_listesi.sha256(self.malzeme_listesi)
        # Over what the release folder holds, as sha256sum -c reads it.
        klasor = os.path.dirname(self.program)
        satirlar = ["%s  %s\n" % (ozetler[yol], os.path.basename(yol)) for yol in self.ciktilar
                    if os.path.dirname(yol) == klasor and yol != self.toplamlar]
        with open(self.toplamlar + ".yeni", "w") as f:
            f.writelines(satirlar)
        os.replace(self.toplamlar + ".yeni", self.toplamlar)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        Yayin(json.load(f)).yap()


if __name__ == "__main__":
    main()
