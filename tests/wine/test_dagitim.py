"""Unattended deployment: the silent switches, runs without a desktop, and removal."""
import pytest

from test_kurulum import STARTUP, hexagon, kurulanlar, beklenen

MASAUSTU_YOK = "etkileşimli masaüstü yok: mesajlar yalnızca loga yazılır (sessiz kip)"


@pytest.mark.parametrize("ad", ["Vornik Rudir.arb", "Yuzey.bmp"])
def test_tarayicinin_tuttugu_dosya_klasoru_birakmaz(wine, arac, ad):
    """A file an antivirus scan holds (shared with everyone) while /kaldir removes it. Wine, as Windows without
    the POSIX delete (a network share, FAT), keeps a removed name listed until the holder lets go: the file is
    moved out to the Startup folder first, so that the distribution folder goes at once."""
    startup = hexagon(wine)
    assert wine.kur("/sessiz").kod == 0
    d = startup / "Vornik Rudir"
    tarayici = arac("tarayici.exe", "+" + wine.windows(d / ad))
    r = wine.kur("/kaldir", "/sessiz")
    assert r.kod == 0, r
    assert not d.exists()
    assert not any(s.startswith("klasör kaldı") for s in wine.log()), wine.log()
    kalan = [p.name for p in startup.iterdir()]
    assert len(kalan) == 1 and kalan[0].startswith(".~vornik-sil-") and kalan[0].endswith(".tmp"), kalan
    tarayici.durdur()
    assert list(startup.iterdir()) == []


def test_kurulum_sonra_kaldirma_eklentiyi_ve_bos_klasorleri_kaldirir(wine, payload):
    startup = hexagon(wine)
    wine.klasor("C:\\Program Files\\Hexagon\\Alphacam 2024")
    vero = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam 2019\\StartUp")
    assert wine.kur("/sessiz").kod == 0
    d = startup / "Vornik Rudir"
    assert kurulanlar(d) == beklenen(payload)
    (d / "notlarim.doc").write_text("kullanıcının")
    (d / "Eski Surum.eng").write_text("artık")
    r = wine.kur("/kaldir", "/sessiz")
    assert r.kod == 0, r
    assert sorted(p.name for p in d.iterdir()) == ["notlarim.doc"]
    assert not (vero / "Vornik Rudir").exists() and vero.is_dir()
    dv = "C:\\Program Files\\Vero Software\\Alphacam 2019\\StartUp\\Vornik Rudir"
    kayit = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir"
    assert wine.log()[-9:] == [
        "klasör kaldı, eklentiye ait olmayan dosyalar içeriyor: %s\\Vornik Rudir" % STARTUP,
        "kaldırıldı: %s\\Vornik Rudir" % STARTUP,
        "kaldırıldı: " + dv,
        "uygulama kaydı kaldırıldı: " + kayit,
        "kaldırıcı kaldırıldı: C:\\Program Files\\Vornik Rudir\\kaldir.exe",
        "MESAJ: Vornik Rudir kaldırıldı (2 Alphacam kurulumundan).",
        "",
        "Eklentiye ait olmayan dosyalar içerdiği için yerinde bırakılan klasörler:",
        "%s\\Vornik Rudir" % STARTUP]
    (d / "notlarim.doc").unlink()
    assert wine.kur("/KALDIR", "/S").kod == 0  # the folder left empty goes too
    assert not d.exists()
    assert wine.log()[-1] == "MESAJ: Vornik Rudir kaldırıldı."
    assert wine.kur("/kaldir", "/sessiz").kod == 0
    assert wine.log()[-1] == "MESAJ: Vornik Rudir bu bilgisayarda kurulu değil; kaldırılacak bir şey bulunamadı."


@pytest.mark.parametrize("anahtar", ["/S", "/silent", "/VERYSILENT", "/quiet"])
def test_dagitim_araclarinin_sessiz_anahtarlari(wine, payload, anahtar):
    startup = hexagon(wine)
    surec = wine.baslat(anahtar)
    r = wine.bitir(surec, 60)  # a box nobody answers would hold the run past this
    assert r.kod == 0, r
    assert "MESAJ: Vornik Rudir kuruldu." in r.cikti
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_gorunmez_pencere_istasyonunda_sessiz_calisir(wine, payload):
    """A service or SYSTEM's agent: its window station is not visible, so no box can be answered."""
    startup = hexagon(wine)
    kurulum = wine.klasor("C:\\araclar") / "kurulum.exe"
    kurulum.write_bytes(wine.kurulum.read_bytes())
    surec = wine.baslat("istasyon", "C:\\araclar\\kurulum.exe", program=wine.yardimci)
    r = wine.bitir(surec, 60)
    assert r.kod == 0, r
    assert wine.log()[1] == MASAUSTU_YOK
    assert wine.log().count(MASAUSTU_YOK) == 1
    assert "MESAJ: Vornik Rudir kuruldu." in wine.log()
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)
