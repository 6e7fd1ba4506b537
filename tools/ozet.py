#!/usr/bin/env python3
"""The build's closing summary of the installer (and of its MSI package), written to
a file once per change of what it describes; the build prints that file on every
build, also one that relinks nothing. The signature is read from the files
themselves, not from the settings.

    ozet.py OUTPUT PROGRAM PAYLOAD VERSION RELEASE_DATE RELEASE(TRUE|FALSE) KEY_KIND
            [MSI PRODUCT_CODE UPGRADE_CODE]

VERSION and RELEASE_DATE as the summary shows them (a release marks a default).
KEY_KIND: the kind of key the settings sign with, "file", "token" or "command" (an
outside signer; empty when they do not sign).
"""
import hashlib
import mmap
import os
import struct
import subprocess
import sys
import tempfile

# A time stamp is an unsigned attribute of the Authenticode signature: RFC 3161
# (1.3.6.1.4.1.311.3.3.1) or a countersignature (1.2.840.113549.1.9.6).
ZAMAN_DAMGASI_OIDLERI = (bytes.fromhex("060a2b060104018237030301"), bytes.fromhex("06092a864886f70d010906"))
# An MSI package's signature is the stream "\x05DigitalSignature" of its compound file,
# whose directory holds names in UTF-16LE.
MSI_IMZASI = "\x05DigitalSignature".encode("utf-16-le")


def basamakli(n):
    return "{:,}".format(n)


def imza(program):
    """(signed, time-stamped) from the certificate table, entry 4 of the PE header's
    data directory."""
    with open(program, "rb") as f:
        bas = f.read(4096)
        pe = struct.unpack_from("<I", bas, 60)[0]
        sihir = struct.unpack_from("<H", bas, pe + 24)[0]
        konum = pe + 24 + (112 if sihir == 0x20B else 96) + 4 * 8
        tablo, boyu = struct.unpack_from("<II", bas, konum)
        if not boyu:
            return False, False
        f.seek(tablo)
        veri = f.read(boyu)
    return True, any(oid in veri for oid in ZAMAN_DAMGASI_OIDLERI)


def msi_imzasi(msi):
    """(signed, time-stamped): the signature stream's name in the compound file's directory, then the
    signature itself as osslsigncode extracts it (a large package is not read through)."""
    with open(msi, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
        if m.find(MSI_IMZASI) < 0:
            return False, False
    with tempfile.TemporaryDirectory(prefix="ozet-") as klasor:
        imza = os.path.join(klasor, "imza.der")
        r = subprocess.run(["osslsigncode", "extract-signature", "-in", msi, "-out", imza], capture_output=True,
                           stdin=subprocess.DEVNULL)
        if r.returncode != 0 or not os.path.exists(imza):
            return False, False
        with open(imza, "rb") as f:
            veri = f.read()
    return True, any(oid in veri for oid in ZAMAN_DAMGASI_OIDLERI)


def sertifika_satiri(dosya, uyarilar):
    """The signer's certificate in the file's signature: its subject and last valid day."""
    import sertifika
    s = sertifika.imzadan(dosya)
    if s is None:
        return "not found in the signature"
    _, uyari = sertifika.denetle(s)
    if uyari:
        uyarilar.append(uyari)
    return sertifika.ozet_satiri(s)


def payload_dosyalari(kok):
    """What the installer installs: every file but the placeholders."""
    sayi = baytlar = 0
    for klasor, _, dosyalar in os.walk(kok):
        for ad in dosyalar:
            if ad != ".gitkeep":
                sayi += 1
                baytlar += os.path.getsize(os.path.join(klasor, ad))
    return sayi, baytlar


def sha256(yol):
    with open(yol, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def main():
    a = sys.argv[1:]
    if len(a) not in (7, 10):
        sys.exit(__doc__)
    cikti, program, payload, surum, yayin, yayin_derlemesi, anahtar = a[:7]
    imzali, damgali = imza(program)
    sayi, baytlar = payload_dosyalari(payload)
    satirlar = [] if yayin_derlemesi.upper() in ("TRUE", "ON", "1", "YES") else ["Test build, not for release:"]
    satirlar += [
        "Installer: " + program,
        "  Version:      " + surum,
        "  Release date: " + yayin,
        "  Payload:      %s files, %s bytes from %s" % (basamakli(sayi), basamakli(baytlar), payload),
    ]
    for ad in sorted(os.listdir(payload)):
        yol = os.path.join(payload, ad)
        if ad.lower().endswith(".arb") and os.path.isfile(yol):
            satirlar.append("  SHA-256 of %s: %s" % (ad, sha256(yol)))
    satirlar.append("  Signed:       " + ("yes" if imzali else "no"))
    if imzali and anahtar:
        satirlar.append("  Signing key:  " + anahtar)
    uyarilar = []
    if imzali:
        satirlar.append("  Certificate:  " + sertifika_satiri(program, uyarilar))
    satirlar.append("  Time-stamped: " + ("yes" if damgali else "no"))
    satirlar += ["WARNING: " + u for u in uyarilar]
    if imzali and not damgali:
        satirlar.append("WARNING: signed without a time stamp: the signature stops validating when the certificate "
                        "expires; set KURULUM_IMZA_ZAMAN_DAMGASI to your CA's RFC 3161 server")
    if len(a) == 10:
        msi, urun_kodu, yukseltme_kodu = a[7:]
        msi_imzali, msi_damgali = msi_imzasi(msi)
        satirlar += ["MSI package: " + msi,
                     "  ProductCode:  {%s}" % urun_kodu,
                     "  UpgradeCode:  {%s}" % yukseltme_kodu,
                     "  SHA-256:      " + sha256(msi),
                     "  Signed:       " + ("yes" if msi_imzali else "no"),
                     "  Time-stamped: " + ("yes" if msi_damgali else "no")]
    gecici = cikti + ".yeni"
    with open(gecici, "w", encoding="utf-8") as f:
        f.write("\n".join(satirlar) + "\n")
    os.replace(gecici, cikti)


if __name__ == "__main__":
    main()
