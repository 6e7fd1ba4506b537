#!/usr/bin/python3
"""Builds the MSI package with wixl, the same bytes from the same inputs.

    msi_uret.py WXS EXECUTABLE ICON "YYYY-MM-DD HH:MM" OUTPUT

wixl writes a random package code and the current time into the package's summary
information and ignores SOURCE_DATE_EPOCH, and the embedded cabinet stores its input
files' times. So the inputs are copied beside the .wxs with the release date as their
time, wixl runs in UTC, and the summary information then gets the release date as its
times and a package code derived from the package's content (a changed executable
gives a new code, a rebuild the same). Needs Debian's python3-olefile: run with the
python3 that apt installed it for.
"""
import datetime
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid

import olefile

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


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    wxs, exe, simge, tarih, cikti = sys.argv[1:]
    zaman = datetime.datetime.strptime(tarih, "%Y-%m-%d %H:%M").replace(tzinfo=datetime.timezone.utc)
    with tempfile.TemporaryDirectory(prefix="msi-") as klasor:
        for kaynak in (wxs, exe, simge):
            hedef = os.path.join(klasor, os.path.basename(kaynak))
            shutil.copyfile(kaynak, hedef)
            os.utime(hedef, (zaman.timestamp(), zaman.timestamp()))
        gecici = os.path.join(klasor, "paket.msi")
        r = subprocess.run(["wixl", "-a", "x64", "-o", gecici, os.path.basename(wxs)], cwd=klasor,
                           env=dict(os.environ, TZ="UTC", SOURCE_DATE_EPOCH=str(int(zaman.timestamp()))),
                           capture_output=True, text=True)
        # wixl reports some mistakes as messages and still exits 0.
        if r.returncode != 0 or "CRITICAL" in r.stderr or "ERROR" in r.stderr:
            sys.exit("msi_uret.py: wixl failed:\n" + r.stderr)
        ozeti_yamala(gecici, zaman)
        shutil.move(gecici, cikti)


if __name__ == "__main__":
    main()
