"""The entry in Apps & Features and the uninstaller kept with it, on the real executable: its values,
Uninstall started as Windows starts it, an update to a 1.5.0 build, and removals at the next start.

Every Wine process has administrator rights, so every entry here is per machine. Wine handles a
"restart" when its server starts again: a helper kept running holds the server up while a test reads
what waits for the restart."""
import datetime
import subprocess
import time

import pytest

from conftest import KALDIRMA_ANAHTARI

HKLM_KAYIT = "HKLM\\" + KALDIRMA_ANAHTARI
STARTUP = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"
KLASOR = "C:\\Program Files\\Vornik Rudir"
KOPYA = KLASOR + "\\kaldir.exe"
KALDIRILDI = "Vornik Rudir kaldırıldı."
KILIT_BEKLEMESI = 30  # seconds a run waits for another's lock


def hexagon(wine):
    wine.kayit("HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", "C:\\ALPHACAM")
    return wine.klasor(STARTUP)


def silinmesini_bekle(yol, sure=60):
    son = time.time() + sure
    while yol.exists() and time.time() < son:
        time.sleep(0.2)
    return not yol.exists()


def yeniden_baslat(wine, tutucu):
    """Lets Wine's server end and start again: Wine carries out the waiting removals then."""
    tutucu.durdur()
    subprocess.run(["wineserver", "-w"], env=wine.ortam, timeout=120)
    wine.komut("cmd", "/c", "echo")


@pytest.fixture(scope="session")
def surum_150(yayin):
    return yayin("1.5.0")


def test_kayit_degerleri_ve_uygulamalardan_kaldirma(wine, arac, tmp_path):
    startup = hexagon(wine)
    once = datetime.date.today()
    r = wine.kur("/S")
    assert r.kod == 0, r
    degerler = wine.kayit_degerleri(HKLM_KAYIT)
    assert degerler, "no entry"
    d = STARTUP + "\\Vornik Rudir"
    boyut = sum(p.stat().st_size for p in (startup / "Vornik Rudir").iterdir()) + wine.kurulum.stat().st_size
    assert degerler.pop("InstallDate")[1] in {g.strftime("%Y%m%d") for g in (once, datetime.date.today())}
    assert degerler == {
        "DisplayName": ("REG_SZ", "Vornik Rudir"),
        "DisplayVersion": ("REG_SZ", "1.4.0"),
        "Publisher": ("REG_SZ", "Orvant"),
        "DisplayIcon": ("REG_SZ", KOPYA),
        "EstimatedSize": ("REG_DWORD", "0x%x" % ((boyut + 1023) // 1024)),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
        "UninstallString": ("REG_SZ", '"%s" /kaldir' % KOPYA),
        "QuietUninstallString": ("REG_SZ", '"%s" /kaldir /sessiz' % KOPYA),
        "InstallLocation": ("REG_SZ", d),
        "DagitimKlasorleri": ("REG_MULTI_SZ", d),
    }
    assert wine.unix(KOPYA).read_bytes() == wine.kurulum.read_bytes()
    assert "uygulama kaydı: %s (kaldırıcı: %s)" % (HKLM_KAYIT, KOPYA) in wine.log()

    # Uninstall as Apps & Features starts it: the command line stored, through cmd; its box read for
    # longer than a run waits for the lock, then answered. The temporary copy waits for the run all along.
    tutucu = arac("tutucu.exe")
    surec = wine.toplu(degerler["UninstallString"][1], iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    wine.ekran_goruntusu(tmp_path / "kaldirildi.png")
    assert wine.kutu_metinleri(surec) == [KALDIRILDI]
    time.sleep(KILIT_BEKLEMESI + 5)
    log = wine.log()
    assert "kaldırıcıyı başlatan çalışmaların bitmesi bekleniyor (1)" in log, log
    assert not [s for s in log if s.startswith("KALDIRICI SİLİNEMEDİ")], log
    assert wine.unix(KOPYA).exists()
    wine.tusla(pencere, "Return")
    r = wine.bitir(surec)
    assert "kod 0" in r.cikti, r
    assert not (startup / "Vornik Rudir").exists()
    assert wine.kayit_degerleri(HKLM_KAYIT) is None
    # The temporary copy removes the uninstaller once the run has ended, and itself and the folder
    # wait for the next start.
    assert silinmesini_bekle(wine.unix(KOPYA)), wine.log()
    geciciler = [p for p in wine.unix(KLASOR).iterdir()]
    assert len(geciciler) == 1 and geciciler[0].name.startswith(".~vornik-kaldir-"), geciciler
    gecici = KLASOR + "\\" + geciciler[0].name
    son = time.time() + 30
    while "yeniden başlatmada silinecek: " + KLASOR not in wine.log() and time.time() < son:
        time.sleep(0.2)
    log = wine.log()
    assert log[-3:] == ["kaldırıcı kaldırıldı: " + KOPYA, "yeniden başlatmada silinecek: " + gecici,
                        "yeniden başlatmada silinecek: " + KLASOR], log
    assert wine.bekleyenler() == ["\\??\\" + gecici, "", "\\??\\" + KLASOR, ""], wine.bekleyenler()
    yeniden_baslat(wine, tutucu)
    assert not wine.unix(KLASOR).exists()


def test_guncelleme_tek_kayit_ve_baska_yerden_kaldirma(wine, surum_150):
    startup = hexagon(wine)
    assert wine.kur("/S").kod == 0
    r = wine.kur("/S", program=surum_150)
    assert r.kod == 0, r
    degerler = wine.kayit_degerleri(HKLM_KAYIT)
    assert degerler["DisplayVersion"] == ("REG_SZ", "1.5.0")
    assert wine.unix(KOPYA).read_bytes() == surum_150.read_bytes()
    # One entry for the product.
    alt = wine.komut("reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "/s").cikti
    assert alt.count("DisplayName    REG_SZ    Vornik Rudir") == 1, alt
    assert "uygulama kaydı: %s (kaldırıcı: %s)" % (HKLM_KAYIT, KOPYA) in wine.log()

    # /kaldir from elsewhere removes the entry and the copy at once.
    r = wine.kur("/kaldir", "/S")
    assert r.kod == 0, r
    assert not (startup / "Vornik Rudir").exists()
    assert wine.kayit_degerleri(HKLM_KAYIT) is None
    assert not wine.unix(KLASOR).exists()
    assert wine.log()[-3:-1] == ["uygulama kaydı kaldırıldı: " + HKLM_KAYIT, "kaldırıcı kaldırıldı: " + KOPYA]


def kaldir_ve_klasorun_silinmesini_bekle(wine):
    """A silent removal through the kept uninstaller: the uninstaller goes, and its folder is named in Windows'
    list of removals at the next restart."""
    r = wine.toplu('"%s" /kaldir /sessiz' % KOPYA)
    assert "kod 0" in r.cikti, r
    assert silinmesini_bekle(wine.unix(KOPYA)), wine.log()
    son = time.time() + 30
    while "\\??\\" + KLASOR not in wine.bekleyenler() and time.time() < son:
        time.sleep(0.2)


def test_yeniden_baslatmadan_once_kurulum_kopyasini_korur(wine, arac):
    """Installed again before the restart that was to remove the uninstaller's folder: Windows' list is
    left as it is (only Windows writes it), and at the restart the temporary copy goes and the
    folder's removal fails, as the new uninstaller is in it."""
    hexagon(wine)
    assert wine.kur("/S").kod == 0
    tutucu = arac("tutucu.exe")
    kaldir_ve_klasorun_silinmesini_bekle(wine)
    assert "\\??\\" + KLASOR in wine.bekleyenler(), wine.log()
    liste = wine.bekleyenler()
    r = wine.kur("/S")
    assert r.kod == 0, r
    assert wine.bekleyenler() == liste
    yeniden_baslat(wine, tutucu)
    assert [p.name for p in wine.unix(KLASOR).iterdir()] == ["kaldir.exe"]
    assert wine.unix(KOPYA).read_bytes() == wine.kurulum.read_bytes()
    assert wine.kayit_degerleri(HKLM_KAYIT)["DisplayVersion"] == ("REG_SZ", "1.4.0")


def test_kaldirma_kutusu_acikken_yeniden_kurulum_gecici_kopyayi_birakmaz(wine, arac):
    """The removal's last box is open when a reinstallation starts and says at once that another run holds
    the lock; its Retry waits for the lock while the removal's box is closed, so the reinstallation takes it
    first and holds it behind its own box for longer than a run waits, and the temporary copy ends on the
    lock-held path. It has its own file removed at the next restart all the same: after a second removal
    and a restart nothing of the product is left in Program Files."""
    hexagon(wine)
    assert wine.kur("/S").kod == 0
    tutucu = arac("tutucu.exe")
    kaldirma = wine.toplu('"%s" /kaldir' % KOPYA, iz=True)
    pencere = wine.kutu_bekle(kaldirma)
    assert pencere, wine.bitir(kaldirma, 5)
    assert wine.kutu_metinleri(kaldirma) == [KALDIRILDI]
    kurulum = wine.baslat(iz=True)
    kilit_kutusu = wine.kutu_bekle(kurulum, onceki=pencere)
    assert kilit_kutusu, "\n".join(wine.log(hepsi=True))
    assert wine.kutu_metinleri(kurulum)[-1].startswith("Başka bir Vornik Rudir kurulumu ya da kaldırması sürüyor.")
    wine.tusla(kilit_kutusu, "Return")  # Retry, the default button: it waits for the lock
    wine.tusla(pencere, "Return")
    assert "kod 0" in wine.bitir(kaldirma).cikti
    ikinci = wine.kutu_bekle(kurulum)
    # A slow machine may ask once more before the removal has ended.
    while ikinci and wine.kutu_metinleri(kurulum)[-1].startswith("Başka bir Vornik Rudir kurulumu"):
        wine.tusla(ikinci, "Return")
        ikinci = wine.kutu_bekle(kurulum)
    assert ikinci, "\n".join(wine.log(hepsi=True))
    son = time.time() + KILIT_BEKLEMESI + 30
    while "KALDIRICI SİLİNEMEDİ: başka bir kurulum ya da kaldırma sürüyor" not in wine.log() and time.time() < son:
        time.sleep(0.5)
    log = wine.log(hepsi=True)
    silinecek = [s for s in log if s.startswith("yeniden başlatmada silinecek: ")]
    assert len(silinecek) == 1 and "\\.~vornik-kaldir-" in silinecek[0], log
    gecici = silinecek[0].split(": ", 1)[1]
    i = log.index(silinecek[0])
    assert log[i + 1:i + 3] == ["neden: kaldırıcı silinemedi: başka bir kurulum ya da kaldırma sürüyor",
                                "çıkış kodu: 1618"], log
    assert wine.bekleyenler()[:2] == ["\\??\\" + gecici, ""], wine.bekleyenler()
    wine.tusla(ikinci, "Return")
    assert wine.bitir(kurulum).kod == 0
    assert wine.kayit_degerleri(HKLM_KAYIT)["DisplayVersion"] == ("REG_SZ", "1.4.0")

    kaldir_ve_klasorun_silinmesini_bekle(wine)
    assert wine.kayit_degerleri(HKLM_KAYIT) is None
    yeniden_baslat(wine, tutucu)
    assert not wine.unix(KLASOR).exists(), list(wine.unix(KLASOR).iterdir())
