"""What a run tells those who act on it: the cause line, the caller's code for a running Alphacam, /dogrula as
a detection rule, and /cikar for support."""
import os

from test_guvenli_yazma import agac, BAG
from test_kurulum import STARTUP, hexagon, kurulanlar, beklenen

KALDIRICI = "C:\\Program Files\\Vornik Rudir\\kaldir.exe"
DAGITIM = STARTUP + "\\Vornik Rudir"


def son_satirlar(wine):
    return wine.log(hepsi=True)[-2:]


def test_alphacam_yoksa_nedeni_logda(wine):
    assert wine.kur("/S").kod == 1
    assert son_satirlar(wine) == ["neden: Alphacam kurulumu bulunamadı", "çıkış kodu: 1"]


def test_alphacam_acik_kodu_sessiz(wine, arac):
    startup = hexagon(wine)
    arac("Acam.exe")
    # Through the helper: the whole exit code, not its low 8 bits.
    r = wine.kur("/S", "/alphacamAcikKodu=1618", ortam={})
    assert r.kod == 1618, r
    assert "Alphacam açıkken çıkış kodu: 1618" in wine.log()
    assert son_satirlar(wine) == ["neden: Alphacam açık", "çıkış kodu: 1618"]
    r = wine.kur("/S", "/alphacamAcikKodu=3010", ortam={})
    assert r.kod == 1, r
    assert ('/alphacamAcikKodu= reddedildi: "3010" (1 ile 4294967295 arası bir ondalık sayı olmalı; 0, 3010 ve 1641 '
            'olamaz); Alphacam açıkken çıkış kodu: 1') in wine.log()
    r = wine.kur("/S", "/alphacamAcikKodu=4294967295", ortam={})
    assert r.kod == 4294967295, r
    assert wine.log(hepsi=True)[-1] == "çıkış kodu: 4294967295"
    assert list(startup.iterdir()) == []


def test_dogrula_kurulumdan_sonra_eksik_dosyada_ve_yeni_surumde(wine, payload):
    startup = hexagon(wine)
    assert wine.kur("/S").kod == 0
    kaldirici = wine.unix(KALDIRICI)
    once = agac(startup)

    # The detection rule of the README: the kept uninstaller, with the release's version.
    for arguman in ("/dogrula=1.4.0", "/dogrula"):
        r = wine.kur(arguman, program=kaldirici)
        assert r.kod == 0, r
        satir = "doğrulama: sağlam: %s: 1.4.0" % DAGITIM
        assert satir in wine.log() and satir in [s[9:] for s in r.cikti.splitlines()], r
    # A release later than the one installed: this program knows its own bytes only.
    r = wine.kur("/dogrula=1.6.0", program=kaldirici)
    assert r.kod == 1, r
    assert "doğrulama: başka sürüm: %s: 1.4.0" % DAGITIM in wine.log()
    assert son_satirlar(wine) == ["neden: doğrulama: 1 Startup klasöründen 1 tanesinde 1.6.0 sürümü sağlam değil",
                                  "çıkış kodu: 1"]
    # Nothing written but the log.
    assert agac(startup) == once

    silinen = sorted(beklenen(payload))[0]
    (startup / "Vornik Rudir" / silinen).unlink()
    r = wine.kur("/dogrula=1.4.0", program=kaldirici)
    assert r.kod == 1, r
    assert "doğrulama: değişmiş: %s: eksik: %s" % (DAGITIM, silinen) in r.cikti
    assert not (startup / "Vornik Rudir" / silinen).exists()

    # Another installation puts it right; the check says so again.
    assert wine.kur("/S").kod == 0
    assert wine.kur("/dogrula", program=kaldirici).kod == 0


def test_cikar_bos_var_olan_ve_bagli_klasor(wine, payload):
    hedef = wine.klasor("C:\\Disarida\\destek")
    r = wine.kur("/S", "/cikar=C:\\Disarida\\destek")
    assert r.kod == 0, r
    assert kurulanlar(hedef / "Vornik Rudir") == beklenen(payload)
    assert "çıkarıldı: C:\\Disarida\\destek\\Vornik Rudir" in wine.log()
    # Nothing else: no entry, no uninstaller.
    assert wine.kayit_degerleri("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir") is None
    assert not wine.unix(KALDIRICI).exists()

    # Into the folder it wrote: a changed file rewritten, a file of others and an earlier release's left.
    ad = sorted(beklenen(payload))[0]
    (hedef / "Vornik Rudir" / ad).write_bytes(b"eski")
    (hedef / "Vornik Rudir" / "notlar.docx").write_bytes(b"destek")
    (hedef / "VornikRudir").mkdir()
    assert wine.kur("/S", "/cikar=C:\\Disarida\\destek").kod == 0
    assert kurulanlar(hedef / "Vornik Rudir") == dict(beklenen(payload), **{"notlar.docx": b"destek"})
    assert (hedef / "VornikRudir").is_dir()

    # A link where the distribution folder belongs is refused, never written through.
    korunan = wine.klasor("C:\\Disarida\\korunan")
    bagli = wine.klasor("C:\\Disarida\\bagli")
    os.symlink(korunan, bagli / "Vornik Rudir")
    r = wine.kur("/S", "/cikar=C:\\Disarida\\bagli")
    assert r.kod == 1, r
    d = "C:\\Disarida\\bagli\\Vornik Rudir"
    assert "YAZMA HATASI %s: open %s%s" % (d, d, BAG) in wine.log()
    assert son_satirlar(wine) == ["neden: dağıtım dosyaları yazılamadı: open %s%s" % (d, BAG), "çıkış kodu: 1"]
    assert list(korunan.iterdir()) == []
