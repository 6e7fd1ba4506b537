"""End-to-end tests of the real installer under Wine.

One fresh WINEPREFIX and one Xvfb display serve the whole run; every test
starts from a machine without Alphacam folders, registry keys or log file.
Output of every Wine command goes through files: Wine's background processes
inherit pipes and would keep them open.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import warnings
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from yayinlar import yayin_derle  # noqa: E402

BASLIK = "Vornik Rudir Kurulum"
YUKLEMELER = ("ALPHACAM", "Program Files/Hexagon", "Program Files/Vero Software",
              "Program Files (x86)/Hexagon", "Program Files (x86)/Vero Software", "Disarida", "araclar",
              "Program Files/Vornik Rudir", "Program Files/Orvant", "Program Files/Orvant Yazılım",
              "Program Files/Çizgi Ağacı")
SESSIZ = re.compile(r"(^|[\s\"])/(sessiz|S|silent|verysilent|quiet)($|[\s\"])", re.I)
KALDIRMA_ANAHTARI = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir"
# The log of the test installers with Turkish names (tests/CMakeLists.txt).
TURKCE_LOG = "vornik-kurulum-Çizgi_Ağacı_Eklentisi.log"
OTURUM_YONETICISI = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"


def pytest_addoption(parser):
    parser.addoption("--derleme", default=str(Path(__file__).resolve().parents[2] / "build" / "windows-test"),
                     help="build folder of the windows-test preset")


class Sonuc:
    def __init__(self, kod, cikti, hata, log=""):
        # Run through the helper, the whole exit code (Wine hands Unix its low 8 bits).
        tam = re.findall(r"^yardimci: kod (\d+)$", hata, re.M)
        self.kod = int(tam[-1]) if tam else kod
        self.cikti = cikti
        self.hata = hata
        self.log = log  # the default log's end as the run left it, for the failure's message

    def __repr__(self):
        return "Sonuc(kod=%r, cikti=%r, hata=%r, log=%r)" % (self.kod, self.cikti[-2000:], self.hata[-2000:],
                                                             self.log)


def wine_metni(kacisli):
    """Decodes a string as Wine's debug channels print it."""
    out, i = [], 0
    while i < len(kacisli):
        c = kacisli[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        n = kacisli[i + 1]
        if n in "nrt":
            out.append({"n": "\n", "r": "\r", "t": "\t"}[n])
            i += 2
        elif n in "\\\"":
            out.append(n)
            i += 2
        else:
            out.append(chr(int(kacisli[i + 1:i + 5], 16)))
            i += 5
    return "".join(out)


class ArkaPlan:
    """A program started in the background: its process, which a second start replaces."""

    def __init__(self, surec):
        self.__dict__["_surec"] = surec
        self.yeniden = False

    def __getattr__(self, ad):
        return getattr(self._surec, ad)

    def yenile(self, surec):
        self.__dict__["_surec"] = surec
        self.yeniden = True


class Wine:
    def __init__(self, derleme, onek, ekran):
        self.derleme = Path(derleme)
        self.onek = Path(onek)
        self.c = self.onek / "drive_c"
        self.ortam = dict(os.environ, WINEPREFIX=str(onek), WINEDEBUG="-all", DISPLAY=ekran,
                          WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL="C.UTF-8")
        self.gecici = None
        self.kilitli = []
        self.kurulum = self.derleme / "ornek" / "VornikRudir-Kurulum.exe"
        self.yardimci = self.derleme / "tests" / "yardimci.exe"
        self.calisma = Path(tempfile.mkdtemp(prefix="wine-cikti-"))
        self._sayac = 0

    # --- running things ---
    def _dosyalar(self):
        self._sayac += 1
        return self.calisma / ("%d.out" % self._sayac), self.calisma / ("%d.err" % self._sayac)

    def komut(self, *argumanlar, ortam=None, sessiz_kurulum=False):
        """Runs a program under Wine to its end. Now and then Wine fails to start a program given on a
        Unix command line (the image cannot be opened; Wine hands the path to start.exe, which fails in
        turn, with "ShellExecuteEx failed" or with exit 1 and nothing printed). Every program run here
        prints something when it fails: reg and the helper their error, a batch its "kod" line, a
        silent installer its first log line before anything can fail. A failure without it was not a
        run of the program: it goes once more, with a warning in the test report."""
        r = self._calistir(argumanlar, ortam)
        if r.kod != 0 and (r.cikti.startswith("ShellExecuteEx failed") or
                           not r.cikti and (sessiz_kurulum or not r.hata)):
            warnings.warn("Wine did not start %s (exit %d, stdout %r, stderr %r): run again"
                          % (" ".join(map(str, argumanlar)), r.kod, r.cikti[-300:], r.hata[-300:]))
            r = self._calistir(argumanlar, ortam)
        return r

    def _calistir(self, argumanlar, ortam):
        cikti, hata = self._dosyalar()
        with open(cikti, "wb") as o, open(hata, "wb") as e:
            kod = subprocess.call(["wine", *map(str, argumanlar)], stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                                  env=dict(self.ortam, **(ortam or {})), timeout=300)
        return self._sonuc(kod, cikti, hata)

    def _sonuc(self, kod, cikti, hata):
        log = self.log_dosyasi() if self.gecici else None
        son = log.read_text("utf-8", "replace")[-2000:] if log and log.exists() else ""
        return Sonuc(kod, cikti.read_text("utf-8", "replace"), hata.read_text("utf-8", "replace"), son)

    def _komut_satiri(self, program, argumanlar, ortam):
        if ortam is None:
            return [str(program), *argumanlar]
        degiskenler = ["%s=%s" % kv for kv in ortam.items()]
        return [str(self.yardimci), "ortam", *degiskenler, "--", self.windows(program), *argumanlar]

    def kur(self, *argumanlar, program=None, ortam=None):
        """Runs the installer to its end; ortam sets Windows environment variables (given, even empty,
        the run goes through the helper, and the result holds the whole exit code)."""
        return self.komut(*self._komut_satiri(program or self.kurulum, argumanlar, ortam),
                          sessiz_kurulum=bool(SESSIZ.search(" ".join(argumanlar))))

    def satir(self, satir, program=None):
        """Runs the installer with a command line given as typed: quotes reach it unsplit."""
        return self.komut(self.yardimci, "satir", self.windows(program or self.kurulum), satir,
                          sessiz_kurulum=bool(SESSIZ.search(satir)))

    def baslat(self, *argumanlar, program=None, ortam=None, iz=False):
        """Starts the installer in the background; iz traces its message boxes."""
        cikti, hata = self._dosyalar()
        o, e = open(cikti, "wb"), open(hata, "wb")
        ek = {"WINEDEBUG": "-all,trace+msgbox"} if iz else {}
        komut = ["wine", *self._komut_satiri(program or self.kurulum, argumanlar, ortam)]
        surec = ArkaPlan(subprocess.Popen(komut, stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                                          env=dict(self.ortam, **ek)))
        surec.dosyalar = (cikti, hata, o, e)
        surec.komut = (komut, dict(self.ortam, **ek))
        return surec

    def baslamadiysa(self, surec):
        """A background run that ended before its first box with none of the installer's exit codes and
        nothing on standard output was not a run of the installer (see komut): it is started once more,
        with a warning in the test report. True when it was."""
        if (surec.poll() is None or surec.returncode in (0, 1, 2, 1603, 1618, 1620) or surec.yeniden or
                getattr(surec, "kutu_sayisi", 0) or Path(surec.dosyalar[0]).stat().st_size):
            return False
        warnings.warn("Wine did not start %s in the background (exit %d): run again" % (surec.komut[0][1:],
                                                                                        surec.returncode))
        cikti, hata, o, e = surec.dosyalar
        o.seek(0), o.truncate(), e.seek(0), e.truncate()
        surec.yenile(subprocess.Popen(surec.komut[0], stdout=o, stderr=e, stdin=subprocess.DEVNULL,
                                      env=surec.komut[1]))
        return True

    def bitir(self, surec, sure=120):
        kod = surec.wait(sure)
        cikti, hata, o, e = surec.dosyalar
        o.close()
        e.close()
        return self._sonuc(kod, cikti, hata)

    # --- message boxes ---
    def pencereler(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % BASLIK], capture_output=True,
                           text=True, env=self.ortam)
        return r.stdout.split()

    def kutu_bekle(self, surec, onceki=None, sure=60):
        """Waits for the next box of a traced process: a visible window with the installer's caption
        (other than onceki) whose dialog has been set up. Returns the window, or None."""
        beklenen = getattr(surec, "kutu_sayisi", 0) + 1
        son = time.time() + sure
        while time.time() < son:
            if len(self.kutu_metinleri(surec)) >= beklenen:
                pencere = next((p for p in self.pencereler() if p != onceki), None)
                if pencere:
                    surec.kutu_sayisi = beklenen
                    return pencere
            if surec.poll() is not None and not self.baslamadiysa(surec):
                return None
            time.sleep(0.2)
        return None

    def kutu_metinleri(self, surec):
        """The texts of the boxes shown so far, from Wine's trace."""
        metin = Path(surec.dosyalar[1]).read_text("utf-8", "replace")
        return [wine_metni(m) for m in re.findall(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"', metin)]

    def tusla(self, pencere, tus):
        """Presses a key in a box until the box is gone."""
        for _ in range(5):
            subprocess.run(["xdotool", "windowfocus", "--sync", pencere, "key", tus], env=self.ortam, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            son = time.time() + 5
            while pencere in self.pencereler() and time.time() < son:
                time.sleep(0.1)
            if pencere not in self.pencereler():
                return
        raise AssertionError("the box did not close")

    def ekran_goruntusu(self, dosya):
        subprocess.run(["import", "-window", "root", str(dosya)], env=self.ortam, check=True, timeout=30)

    # --- the machine ---
    def windows(self, yol):
        """A Windows path for a Unix path: inside the prefix by its drive C:, elsewhere through Z:."""
        yol = Path(yol).resolve()
        try:
            return "C:\\" + str(yol.relative_to(self.c.resolve())).replace("/", "\\")
        except ValueError:
            return "Z:" + str(yol).replace("/", "\\")

    def unix(self, yol):
        assert yol[:3].upper() == "C:\\", yol
        return self.c / yol[3:].replace("\\", "/")

    def klasor(self, yol):
        p = self.unix(yol)
        p.mkdir(parents=True, exist_ok=True)
        return p

    def kayit(self, anahtar, deger, tur="REG_SZ"):
        r = self.komut("reg", "add", anahtar, "/ve", "/t", tur, "/d", deger, "/f")
        assert r.kod == 0, r.hata

    def kilitle(self, yol):
        """Makes a folder unwritable, even for root."""
        subprocess.run(["chattr", "+i", str(yol)], check=True)
        self.kilitli.append(yol)

    def log_dosyasi(self):
        return self.gecici / "vornik-kurulum-Vornik_Rudir.log"

    def log(self, hepsi=False, dosya=None):
        """The log's lines without their time stamps; the further lines of a multi-line message stay
        whole. Without hepsi, the date, cause and exit-code lines that open and close each run are left
        out: tests of their own check them."""
        dosya = dosya or self.log_dosyasi()
        if not dosya.exists():
            return []
        satirlar = [re.sub(r"^\d\d:\d\d:\d\d ", "", s) for s in dosya.read_text("utf-8").split("\n")[:-1]]
        if hepsi:
            return satirlar
        return [s for s in satirlar if not re.fullmatch(r"tarih: \d{4}-\d\d-\d\d|neden: .*|çıkış kodu: -?\d+", s)]

    def kayit_degerleri(self, anahtar):
        """The values of a registry key as reg query prints them: name -> (type, data); None when the
        key is missing."""
        r = self.komut("reg", "query", anahtar)
        if r.kod != 0:
            return None
        degerler = {}
        for satir in r.cikti.splitlines():
            m = re.match(r"^    (.*?)    (REG_\w+)    (.*)$", satir)
            if m:
                degerler[m.group(1)] = (m.group(2), m.group(3))
        return degerler

    def bekleyenler(self):
        """The removals and renames waiting for the next start, as reg prints them."""
        degerler = self.kayit_degerleri(OTURUM_YONETICISI) or {}
        return degerler.get("PendingFileRenameOperations", ("", ""))[1].split("\\0")

    def toplu(self, *satirlar, iz=False):
        """Runs lines through cmd as a batch file (a command line as Windows stores it, quotes and
        all); the exit code of the batch's first command is printed as "kod N". With iz, started in the
        background with its message boxes traced."""
        self._sayac += 1
        betik = self.c / ("toplu-%d.bat" % self._sayac)
        betik.write_bytes(("@" + satirlar[0] + "\r\n@echo kod %ERRORLEVEL%\r\n" +
                           "".join("@%s\r\n" % s for s in satirlar[1:])).encode("utf-8"))
        if iz:
            return self.baslat("/c", self.windows(betik), program="cmd", iz=True)
        return self.komut("cmd", "/c", self.windows(betik))

    def sistem_mesaji(self, kod):
        return self.komut(self.yardimci, "mesaj", kod).cikti

    def temizle(self):
        for yol in self.kilitli:
            subprocess.run(["chattr", "-i", str(yol)])
        self.kilitli = []
        for y in YUKLEMELER:
            p = self.c / y
            if p.is_symlink() or p.is_file():
                p.unlink()
            elif p.exists():
                subprocess.run(["chattr", "-R", "-i", str(p)], stderr=subprocess.DEVNULL)
                shutil.rmtree(p)
        for anahtar in ("HKLM\\SOFTWARE\\Hexagon", "HKCU\\Software\\Hexagon", "HKLM\\SOFTWARE\\WOW6432Node\\Hexagon",
                        "HKLM\\" + KALDIRMA_ANAHTARI, "HKCU\\" + KALDIRMA_ANAHTARI):
            self.komut("reg", "delete", anahtar, "/f")
        self.komut("reg", "delete", OTURUM_YONETICISI, "/v", "PendingFileRenameOperations", "/f")
        for log in (self.log_dosyasi(), self.gecici / TURKCE_LOG) if self.gecici else ():
            if log.exists():
                log.unlink()


@pytest.fixture(scope="session")
def wine_oturumu(request):
    derleme = request.config.getoption("--derleme")
    onek = tempfile.mkdtemp(prefix="wine-onek-")
    # Xvfb picks a free display itself and names it once it accepts clients, so that
    # sessions started side by side never meet on one.
    okunan, yazilan = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(yazilan), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(yazilan,))
    os.close(yazilan)
    with os.fdopen(okunan) as f:
        ekran_no = f.readline().strip()
    assert ekran_no, "Xvfb did not start"
    w = Wine(derleme, onek, ":" + ekran_no)
    subprocess.run(["wineboot", "-i"], env=w.ortam, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, timeout=300)
    gecici = w.komut("cmd", "/c", "echo", "%TEMP%").cikti.strip()
    w.gecici = w.unix(gecici)
    try:
        yield w
    finally:
        w.temizle()
        subprocess.run(["wineserver", "-k"], env=w.ortam, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(onek, ignore_errors=True)
        shutil.rmtree(w.calisma, ignore_errors=True)


@pytest.fixture
def wine(wine_oturumu):
    wine_oturumu.temizle()
    yield wine_oturumu
    wine_oturumu.temizle()


@pytest.fixture(scope="session")
def payload(wine_oturumu):
    """The sample payload the test build embeds: name -> bytes."""
    klasor = wine_oturumu.derleme / "ornek-payload"
    return {p.name: p.read_bytes() for p in klasor.iterdir() if p.is_file()}


@pytest.fixture(scope="session")
def yayin(wine_oturumu):
    """yayin(version, folder name): a release build of the sample payload with that version, in a folder of
    its own, shared with the other tests of the run: its executable; the MSI package lies beside it."""
    return lambda surum, ad=None, ayarlar=(): yayin_derle(wine_oturumu.derleme, surum, ad, ayarlar)


class Arac:
    """The helper program, running under another name until stopped."""

    def __init__(self, wine, ad, kilitli):
        self.wine = wine
        klasor = wine.klasor("C:\\araclar")
        shutil.copy(wine.yardimci, klasor / ad)
        self.dur = "C:\\araclar\\%s.dur" % ad
        self.surec = wine.baslat("bekle", self.dur, *kilitli, program=klasor / ad)
        hazir = wine.unix(self.dur + ".hazir")
        son = time.time() + 60
        while not hazir.exists():
            assert self.surec.poll() is None, wine.bitir(self.surec)
            assert time.time() < son, "the helper did not start"
            time.sleep(0.1)

    def durdur(self):
        if self.surec.poll() is None:
            self.wine.unix(self.dur).write_text("")
            assert self.wine.bitir(self.surec).kod == 0


@pytest.fixture
def arac(wine):
    """Starts the helper as arac(name, files to hold open without sharing, or "+file" shared with everyone...)."""
    calisanlar = []

    def baslat(ad, *kilitli):
        a = Arac(wine, ad, kilitli)
        calisanlar.append(a)
        return a

    yield baslat
    for a in calisanlar:
        a.durdur()
