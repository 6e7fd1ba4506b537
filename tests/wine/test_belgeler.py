"""The administrator's guide's silent installation and removal and its /dogrula detection, run as they stand:
each block as a batch file in the folder that holds the installer, under Wine's cmd, with only its
placeholders replaced."""
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "belgeler"))
import belgeler  # noqa: E402

HKLM = "HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"
KAYIT = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir"


def toplu_calistir(wine, klasor, ad, degerler=None):
    """The block as a batch file in klasor, run there: what it printed, without cmd's echo of its lines."""
    betik = klasor / (ad + ".bat")
    metin = belgeler.calistirilacak(ad, degerler or {})
    betik.write_bytes(metin.replace("\n", "\r\n").encode() + b"\r\n")
    r = subprocess.run(["wine", "cmd", "/c", wine.windows(betik)], cwd=klasor, env=wine.ortam, capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=300)
    cikti = r.stdout.decode("utf-8", "replace").replace("\r", "")
    return [s for s in cikti.split("\n") if s.strip() and not s.startswith(wine.windows(klasor) + ">")]


def test_yonetici_kilavuzunun_sessiz_kurulumu_ve_kaldirmasi(wine, payload):
    wine.kayit(HKLM, "C:\\ALPHACAM")
    startup = wine.klasor("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup")
    klasor = wine.klasor("C:\\Disarida\\dagitim")
    shutil.copy(wine.kurulum, klasor / "VornikRudir-Kurulum.exe")

    assert toplu_calistir(wine, klasor, "sessiz-kurulum") == ["0"], wine.log(hepsi=True)
    kurulan = startup / "Vornik Rudir"
    assert {p.name: p.read_bytes() for p in kurulan.iterdir()} == {
        ad: veri for ad, veri in payload.items() if ad != ".gitkeep"}
    assert wine.komut("reg", "query", KAYIT, "/v", "DisplayVersion").kod == 0

    assert toplu_calistir(wine, klasor, "sessiz-kaldirma") == ["0"], wine.log(hepsi=True)
    assert not kurulan.exists()
    assert wine.komut("reg", "query", KAYIT).kod != 0
    assert wine.log(hepsi=True)[-1] == "çıkış kodu: 0"


def test_yonetici_kilavuzunun_dogrulamasi(wine, payload):
    """/dogrula=<version> as the guide's detection: 0 for the installed release intact, 1 for a newer one or a
    file gone."""
    wine.kayit(HKLM, "C:\\ALPHACAM")
    startup = wine.klasor("C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup")
    klasor = wine.klasor("C:\\Disarida\\dogrulama")
    assert wine.kur("/sessiz").kod == 0
    for surum, kod in (("1.4.0", "0"), ("1.6.0", "1")):
        assert toplu_calistir(wine, klasor, "dogrula", {"<version>": surum}) == [kod], wine.log(hepsi=True)
    assert "doğrulama: sağlam: %s\\Vornik Rudir: 1.4.0" % "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup" in \
        wine.log(hepsi=True)
    (startup / "Vornik Rudir" / "Vornik Rudir.arb").unlink()
    assert toplu_calistir(wine, klasor, "dogrula", {"<version>": "1.4.0"}) == ["1"]
    assert wine.log(hepsi=True)[-1] == "çıkış kodu: 1"
