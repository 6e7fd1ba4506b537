#!/usr/bin/python3
"""Builds the MSI package with wixl, the same bytes from the same inputs.

    msi_uret.py WXS EXECUTABLE ICON "YYYY-MM-DD HH:MM" OUTPUT [BINARY...]

BINARY: files the package carries in its Binary table (the custom action's DLL),
taken by wixl from beside the .wxs.

wixl writes a random package code and the current time into the package's summary
information and ignores SOURCE_DATE_EPOCH, and the embedded cabinet stores its input
files' times. So the inputs are copied beside the .wxs with the release date as their
time, wixl runs in UTC, and the summary information then gets the release date as its
times and a package code derived from the package's content (a changed executable
gives a new code, a rebuild the same). Needs Debian's python3-olefile: run with the
python3 that apt installed it for.

wixl compresses every file it packs with zlib's default level, which for a large
payload that does not compress (bitmaps already packed, the benchmark's random
bytes) costs most of the build. So wixl packs an empty stand-in of the executable,
and the cabinet is written here: MSZIP, each 32 KB block deflated on its own, and
stored as it is when a sample of it shows that it does not compress. msibuild then
puts it in place of wixl's and sets the file's size.

The package's texts are in Windows-1254, so that Turkish names reach Windows as they
are: wixl 0.101 writes a database of code page 0 whatever Product/@Codepage says,
and crashes on letters outside Windows-1252. So, as Microsoft's order for a
localised package has it, wixl builds a neutral database from the .wxs with its
texts made ASCII; msibuild then sets the database's code page (a _ForceCodepage of
1254) and puts the real texts into the Property, Directory and LaunchCondition rows.
A directory keeps an ASCII short name beside its real one. The Summary
Information's strings stay ASCII: libmsi would write them as UTF-8 under a code-page
label, which Windows shows garbled.

    msi_uret.py --denetle TEXT

prints the first letter of TEXT that Windows-1254 cannot hold, if any (exit 1 then).
"""
import datetime
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unicodedata
import uuid
import xml.etree.ElementTree as ET
import zlib

OZET = "\x05SummaryInformation"
PID_PAKET_KODU, PID_OLUSTURMA, PID_KAYIT = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64
YER_TUTUCU = b"{00000000-0000-0000-0000-000000000000}"


def ozellik_yerleri(veri):
    """Offsets of the values of the summary's properties: PID -> (type, offset of the value)."""
    bolum = struct.unpack_from("<I", veri, 28 + 16)[0]
    sayi = struct.unpack_from("<I", veri, bolum + 4)[0]
    yerler = {}
    for i in range(sayi):
        pid, konum = struct.unpack_from("<II", veri, bolum + 8 + 8 * i)
        tur = struct.unpack_from("<I", veri, bolum + konum)[0]
        yerler[pid] = (tur, bolum + konum + 4)
    return yerler


def ozeti_yamala(msi, zaman):
    import olefile  # Debian's python3-olefile; the check of a text needs none
    filetime = int((zaman - datetime.datetime(1601, 1, 1, tzinfo=datetime.timezone.utc)).total_seconds()) * 10**7

    def yaz(paket_kodu):
        with olefile.OleFileIO(msi, write_mode=True) as ole:
            veri = bytearray(ole.openstream(OZET).read())
            yerler = ozellik_yerleri(veri)
            for pid in (PID_OLUSTURMA, PID_KAYIT):
                tur, konum = yerler[pid]
                assert tur == VT_FILETIME, (pid, tur)
                struct.pack_into("<Q", veri, konum, filetime)
            tur, konum = yerler[PID_PAKET_KODU]
            uzunluk = struct.unpack_from("<I", veri, konum)[0]
            assert tur == VT_LPSTR and uzunluk == len(paket_kodu) + 1, (tur, uzunluk)
            veri[konum + 4:konum + 4 + len(paket_kodu)] = paket_kodu
            ole.write_stream(OZET, bytes(veri))

    yaz(YER_TUTUCU)
    with open(msi, "rb") as f:
        ozet = hashlib.sha256(f.read()).digest()
    yaz(("{%s}" % uuid.UUID(bytes=ozet[:16], version=5)).upper().encode())


def set_property_turunu_duzelt(msi):
    """wixl 0.101 writes a set-property action (a CustomAction with Property and Value) as type 2099,
    51 with the no-impersonation bit, whatever its Execute says; Windows Installer documents 51 for an
    immediate one, which sets the property (here the CustomActionData of a deferred action) at once."""
    r = subprocess.run(["msibuild", msi, "-q", "UPDATE `CustomAction` SET `Type` = 51 WHERE `Type` = 2099"],
                       capture_output=True, text=True)
    if r.returncode != 0 or r.stderr.strip():
        sys.exit("msi_uret.py: msibuild failed:\n" + r.stderr)


BLOK = 32768
ORNEK = 4096


def saglama(veri, tohum=0):
    """The cabinet format's checksum: the XOR of the data's 32-bit little-endian
    words, its last 1 to 3 bytes taken high byte first."""
    n = len(veri) // 4 * 4
    x = int.from_bytes(veri[:n], "little")
    bit = n * 8
    while bit > 32:
        # Fold the number onto itself: the XOR of its words stays the same.
        bit = (bit // 32 + 1) // 2 * 32
        x = (x >> bit) ^ (x & ((1 << bit) - 1))
    s = tohum ^ x
    son = 0
    for b in veri[n:]:
        son = (son << 8) | b
    return s ^ son


def mszip(blok):
    if len(blok) > ORNEK:
        c = zlib.compressobj(1, zlib.DEFLATED, -15)
        if len(c.compress(blok[:ORNEK]) + c.flush()) > ORNEK * 0.97:
            c = zlib.compressobj(0, zlib.DEFLATED, -15)
            return b"CK" + c.compress(blok) + c.flush()
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return b"CK" + c.compress(blok) + c.flush()


def kabin_yaz(dosya, ad, zaman, cikti):
    """A cabinet holding dosya as ad, one MSZIP folder, dated zaman."""
    with open(dosya, "rb") as f:
        veri = f.read()
    bloklar = []
    for i in range(0, len(veri), BLOK):
        ham = veri[i:i + BLOK]
        sikisik = mszip(ham)
        boylar = struct.pack("<HH", len(sikisik), len(ham))
        bloklar.append(struct.pack("<I", saglama(boylar, saglama(sikisik))) + boylar + sikisik)
    if len(bloklar) > 0xFFFF:
        sys.exit("msi_uret.py: %s is too large for one cabinet folder" % dosya)
    ad_b = ad.encode("ascii") + b"\0"
    dosya_yeri = 36 + 8
    veri_yeri = dosya_yeri + 16 + len(ad_b)
    toplam = veri_yeri + sum(map(len, bloklar))
    tarih = ((zaman.year - 1980) << 9) | (zaman.month << 5) | zaman.day
    saat = (zaman.hour << 11) | (zaman.minute << 5) | (zaman.second // 2)
    with open(cikti, "wb") as f:
        f.write(struct.pack("<4sIIIIIBBHHHHH", b"MSCF", 0, toplam, 0, dosya_yeri, 0, 3, 1, 1, 1, 0, 0, 0))
        f.write(struct.pack("<IHH", veri_yeri, len(bloklar), 1))  # 1: MSZIP
        f.write(struct.pack("<IIHHHH", len(veri), 0, 0, tarih, saat, 0x20) + ad_b)  # 0x20: archive
        for b in bloklar:
            f.write(b)
    return len(veri)


KOD_SAYFASI = 1254
WIX = "http://schemas.microsoft.com/wix/2006/wi"


def kod_sayfasi_disi(metin):
    """The first letter of metin that Windows-1254 cannot hold, or None."""
    for harf in metin:
        try:
            harf.encode("cp%d" % KOD_SAYFASI)
        except UnicodeEncodeError:
            return harf
    return None


def ascii_bicimi(metin):
    """The text in ASCII letters, for the neutral database and the summary: Işık -> Isik."""
    ayrik = unicodedata.normalize("NFKD", metin.replace("ı", "i"))
    return "".join(h if ord(h) < 128 else "_" for h in ayrik if not unicodedata.combining(h))


def kisa_ad(ad):
    """The 8.3 name of a folder: the name itself where it is one, else six ASCII letters and ~1."""
    if re.fullmatch(r"[A-Za-z0-9_\-]{1,8}", ad):
        return None
    harfler = re.sub(r"[^A-Z0-9_\-]", "", ascii_bicimi(ad).upper()) or "KLASOR"
    return harfler[:6] + "~1"


def yerellestir(kok):
    """Makes the .wxs neutral (ASCII texts) and returns the real texts as rows to update:
    {table: {key: {column: text}}}."""
    ns = {"w": WIX}
    urun = kok.find("w:Product", ns)
    satirlar = {"Property": {}, "Directory": {}, "LaunchCondition": {}}
    for nitelik, ozellik in (("Name", "ProductName"), ("Manufacturer", "Manufacturer")):
        satirlar["Property"][ozellik] = {"Value": urun.get(nitelik)}
        urun.set(nitelik, ascii_bicimi(urun.get(nitelik)))
    for paket in kok.iter("{%s}Package" % WIX):
        for nitelik in ("Description", "Manufacturer"):
            paket.set(nitelik, ascii_bicimi(paket.get(nitelik)))
    for klasor in kok.iter("{%s}Directory" % WIX):
        ad = klasor.get("Name")
        if ad and ad not in ("SourceDir", "."):
            kisa = kisa_ad(ad)
            satirlar["Directory"][klasor.get("Id")] = {"DefaultDir": "%s|%s" % (kisa, ad) if kisa else ad}
            klasor.set("Name", ascii_bicimi(ad))
    for kosul in kok.iter("{%s}Condition" % WIX):
        if kosul.get("Message") is not None:
            satirlar["LaunchCondition"][kosul.text] = {"Description": kosul.get("Message")}
            kosul.set("Message", ascii_bicimi(kosul.get("Message")))
    for tablo in satirlar.values():
        for sutunlar in tablo.values():
            for metin in sutunlar.values():
                harf = kod_sayfasi_disi(metin)
                if harf or re.search(r"[\x00-\x1f]", metin):
                    sys.exit("msi_uret.py: %r holds %r, which the package's code page %d cannot hold"
                             % (metin, harf, KOD_SAYFASI))
    return satirlar


def msibuild(msi, *argumanlar):
    r = subprocess.run(["msibuild", msi, *argumanlar], capture_output=True, text=True)
    if r.returncode != 0 or r.stderr.strip():
        sys.exit("msi_uret.py: msibuild %s failed: %s" % (argumanlar[0], (r.stderr or r.stdout).strip()))


def metinleri_yaz(msi, satirlar, klasor):
    """The database's code page, then the real texts into their rows (an .idt file replaces
    its whole table, so each table is exported, changed and imported again)."""
    kod = os.path.join(klasor, "_ForceCodepage.idt")
    with open(kod, "w", newline="") as f:
        f.write("\r\n\r\n%d\t_ForceCodepage\r\n" % KOD_SAYFASI)
    msibuild(msi, "-i", kod)
    for tablo, degisenler in satirlar.items():
        r = subprocess.run(["msiinfo", "export", msi, tablo], capture_output=True)
        if r.returncode != 0:
            sys.exit("msi_uret.py: msiinfo export %s failed: %s" % (tablo, r.stderr.decode(errors="replace")))
        basliklar, *kalan = r.stdout.decode("utf-8").split("\r\n", 3)
        sutunlar = basliklar.split("\t")
        yeni, bulunan = [], set()
        for satir in (kalan[2].split("\r\n") if len(kalan) == 3 else []):
            if not satir:
                continue
            alanlar = satir.split("\t")
            if alanlar[0] in degisenler:
                bulunan.add(alanlar[0])
                for sutun, metin in degisenler[alanlar[0]].items():
                    alanlar[sutunlar.index(sutun)] = metin
            yeni.append("\t".join(alanlar))
        if bulunan != set(degisenler):
            sys.exit("msi_uret.py: wixl wrote no %s row for %s" % (tablo, ", ".join(set(degisenler) - bulunan)))
        idt = os.path.join(klasor, tablo + ".idt")
        with open(idt, "wb") as f:
            f.write("\r\n".join([basliklar, kalan[0], kalan[1], *yeni, ""]).encode("utf-8"))
        msibuild(msi, "-i", idt)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--denetle":
        harf = kod_sayfasi_disi(sys.argv[2])
        if harf:
            print("%s (U+%04X)" % (harf, ord(harf)))
            sys.exit(1)
        return
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    wxs, exe, simge, tarih, cikti = sys.argv[1:6]
    ikililer = sys.argv[6:]
    zaman = datetime.datetime.strptime(tarih, "%Y-%m-%d %H:%M").replace(tzinfo=datetime.timezone.utc)
    ET.register_namespace("", WIX)
    agac = ET.parse(wxs)
    kok = agac.getroot()
    ns = {"w": WIX}
    kabin = kok.find(".//w:Media", ns).get("Cabinet")
    dosya = kok.find(".//w:File", ns)
    if dosya.get("Source") != os.path.basename(exe) or len(kok.findall(".//w:File", ns)) != 1:
        sys.exit("msi_uret.py: the package must carry %s alone" % os.path.basename(exe))
    satirlar = yerellestir(kok)
    with tempfile.TemporaryDirectory(prefix="msi-") as klasor:
        notr = os.path.join(klasor, os.path.basename(wxs))  # the neutral .wxs, its texts ASCII
        agac.write(notr, encoding="us-ascii", xml_declaration=True)
        kopya = os.path.join(klasor, os.path.basename(simge))
        shutil.copyfile(simge, kopya)
        hedefler = [notr, kopya]
        for kaynak in ikililer:
            hedefler.append(os.path.join(klasor, os.path.basename(kaynak)))
            shutil.copyfile(kaynak, hedefler[-1])
        for hedef in hedefler:
            os.utime(hedef, (zaman.timestamp(), zaman.timestamp()))
        open(os.path.join(klasor, os.path.basename(exe)), "wb").close()
        gecici = os.path.join(klasor, "paket.msi")
        r = subprocess.run(["wixl", "-a", "x64", "-o", gecici, os.path.basename(wxs)], cwd=klasor,
                           env=dict(os.environ, TZ="UTC", SOURCE_DATE_EPOCH=str(int(zaman.timestamp()))),
                           capture_output=True, text=True)
        # wixl reports some mistakes as messages and still exits 0.
        if r.returncode != 0 or "CRITICAL" in r.stderr or "ERROR" in r.stderr:
            sys.exit("msi_uret.py: wixl failed (exit %d): %s" % (r.returncode, r.stderr.strip()))
        metinleri_yaz(gecici, satirlar, klasor)
        kabin_dosyasi = os.path.join(klasor, kabin)
        boyut = kabin_yaz(exe, dosya.get("Id"), zaman, kabin_dosyasi)
        msibuild(gecici, "-q", "UPDATE `File` SET `FileSize` = %d WHERE `File` = '%s'" % (boyut, dosya.get("Id")),
                 "-a", kabin, kabin_dosyasi)
        set_property_turunu_duzelt(gecici)
        ozeti_yamala(gecici, zaman)
        shutil.move(gecici, cikti)


if __name__ == "__main__":
    main()
