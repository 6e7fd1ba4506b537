#!/usr/bin/env python3
"""The pictures of the machinist's guide (docs/kullanici.md): each of the installer's boxes as Wine
shows it in a Turkish locale, cropped to the box, written as PNG files into a folder.

    tools/kutu_goruntuleri.py KURULUM.EXE YARDIMCI.EXE KLASOR

KURULUM.EXE is the demo build's installer (./dene.sh builds it: build/dene/ornek/VornikRudir-Kurulum.exe),
YARDIMCI.EXE the tests' helper program (build/windows-test/tests/yardimci.exe), which stands in for a
running Alphacam and for another run holding the lock. Needs Xvfb, xdotool, ImageMagick's import and the
tr_TR.UTF-8 locale (as root: localedef -i tr_TR -f UTF-8 tr_TR.UTF-8). Each run uses a Wine prefix and an
X display of its own and removes them at the end.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BASLIK = "Vornik Rudir Kurulum"
STARTUP = "ALPHACAM/LICOMDIR/VBMacros/Startup"


class Oturum:
    def __init__(self, kurulum, yardimci):
        self.onek = Path(tempfile.mkdtemp(prefix="i35-kutu-onek-"))
        okunan, yazilan = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(yazilan), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     pass_fds=(yazilan,))
        os.close(yazilan)
        with os.fdopen(okunan) as f:
            ekran = ":" + f.readline().strip()
        self.ortam = dict(os.environ, WINEPREFIX=str(self.onek), DISPLAY=ekran, WINEDEBUG="-all",
                          WINEDLLOVERRIDES="mscoree,mshtml=", LANG="tr_TR.UTF-8", LC_ALL="tr_TR.UTF-8")
        self.calistir("wineboot", "-i")
        self.c = self.onek / "drive_c"
        araclar = self.c / "araclar"
        araclar.mkdir()
        shutil.copy(kurulum, self.c / "VornikRudir-Kurulum.exe")
        shutil.copy(yardimci, araclar / "yardimci.exe")
        shutil.copy(yardimci, araclar / "Acam.exe")

    def calistir(self, *komut):
        return subprocess.run(list(komut), env=self.ortam, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, timeout=300)

    def baslat(self, *komut):
        return subprocess.Popen(list(komut), env=self.ortam, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                stdin=subprocess.DEVNULL)

    def alphacam(self):
        (self.c / STARTUP).mkdir(parents=True, exist_ok=True)
        self.calistir("wine", "reg", "add", "HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", "/ve", "/d",
                      "C:\\ALPHACAM", "/f")

    def alphacamsiz(self):
        self.calistir("wine", "reg", "delete", "HKLM\\SOFTWARE\\Hexagon", "/f")

    def bekleyen(self, *argumanlar, hazir):
        """The helper, running until its stop file exists."""
        p = self.baslat("wine", *argumanlar)
        son = time.time() + 60
        while not (self.c / hazir).exists():
            if time.time() > son or p.poll() is not None:
                raise SystemExit("the helper did not start: %s" % " ".join(argumanlar))
            time.sleep(0.1)
        return p

    def kutu(self, onceki=(), sure=90):
        son = time.time() + sure
        while time.time() < son:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % BASLIK],
                               capture_output=True, text=True, env=self.ortam)
            yeni = [p for p in r.stdout.split() if p not in onceki]
            if yeni:
                time.sleep(1)  # drawn
                return yeni[0]
            time.sleep(0.2)
        raise SystemExit("no box appeared")

    def cek(self, pencere, dosya):
        subprocess.run(["import", "-window", pencere, str(dosya)], env=self.ortam, check=True, timeout=30)
        # Small files: a palette is enough for a box's grey, black and icon.
        subprocess.run(["convert", str(dosya), "-colors", "64", "-strip", "PNG8:%s" % dosya], check=True)
        print("wrote", dosya)

    def tus(self, pencere, tus):
        subprocess.run(["xdotool", "windowfocus", "--sync", pencere, "key", tus], env=self.ortam, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def kapat(self):
        self.calistir("wineserver", "-k")
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.onek, ignore_errors=True)


def bozuk_kopya(kurulum, arb, hedef):
    """A copy of the installer with one bit changed inside the add-in project's bytes."""
    veri = bytearray(Path(kurulum).read_bytes())
    yer = veri.find(Path(arb).read_bytes()[:16])
    if yer < 0:
        raise SystemExit("the add-in project's bytes are not in the installer")
    veri[yer + 100] ^= 0x01
    Path(hedef).write_bytes(veri)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    kurulum, yardimci, klasor = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    klasor.mkdir(parents=True, exist_ok=True)
    o = Oturum(kurulum, yardimci)
    program = "C:\\VornikRudir-Kurulum.exe"
    try:
        # Alphacam running: the Retry/Cancel box, then Cancel's box.
        o.alphacam()
        acam = o.bekleyen("C:\\araclar\\Acam.exe", "bekle", "C:\\araclar\\acam.dur", hazir="araclar/acam.dur.hazir")
        p = o.baslat("wine", program)
        k = o.kutu()
        o.cek(k, klasor / "alphacam-acik.png")
        o.tus(k, "Escape")
        k2 = o.kutu(onceki=(k,))
        o.cek(k2, klasor / "iptal.png")
        o.tus(k2, "Return")
        p.wait(60)
        (o.c / "araclar/acam.dur").write_text("")
        acam.wait(60)

        # Installed.
        p = o.baslat("wine", program)
        k = o.kutu()
        o.cek(k, klasor / "kuruldu.png")
        o.tus(k, "Return")
        p.wait(60)

        # Another run holds the lock: the box comes after its 30-second wait.
        kilit = o.bekleyen("C:\\araclar\\yardimci.exe", "kilit", "vornik-kurulum-Vornik_Rudir",
                           "C:\\araclar\\kilit.dur", hazir="araclar/kilit.dur.hazir")
        p = o.baslat("wine", program)
        k = o.kutu()
        o.cek(k, klasor / "baska-kurulum.png")
        o.tus(k, "Escape")
        p.wait(60)
        (o.c / "araclar/kilit.dur").write_text("")
        kilit.wait(60)

        # Removed.
        p = o.baslat("wine", program, "/kaldir")
        k = o.kutu()
        o.cek(k, klasor / "kaldirildi.png")
        o.tus(k, "Return")
        p.wait(60)

        # A damaged copy.
        arb = kurulum.parent.parent / "ornek-payload" / "Vornik Rudir.arb"
        bozuk_kopya(kurulum, arb, o.c / "bozuk.exe")
        p = o.baslat("wine", "C:\\bozuk.exe")
        k = o.kutu()
        o.cek(k, klasor / "bozuk.png")
        o.tus(k, "Return")
        p.wait(60)

        # No Alphacam.
        o.alphacamsiz()
        shutil.rmtree(o.c / "ALPHACAM")
        p = o.baslat("wine", program)
        k = o.kutu()
        o.cek(k, klasor / "bulunamadi.png")
        o.tus(k, "Return")
        p.wait(60)
    finally:
        o.kapat()


if __name__ == "__main__":
    main()
