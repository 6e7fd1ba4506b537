"""The switches /LOG= and /?, as a command line typed at a prompt hands them over."""
import os
import re

import pytest

from test_kurulum import STARTUP, beklenen, hexagon, kurulanlar

LOGLAR = "C:\\Disarida\\Kurulum Logları"


@pytest.mark.parametrize("satir,yol", [
    ('/S /LOG="%s\\vornik kurulum.log"' % LOGLAR, LOGLAR + "\\vornik kurulum.log"),
    ('/log="%s\\v.log" /sessiz' % LOGLAR, LOGLAR + "\\v.log"),
    ('"/Log=%s\\v.log" /S' % LOGLAR, LOGLAR + "\\v.log"),
    ("/S /LOG=C:\\Disarida\\Loglar\\..\\Kurulum\" \"Logları\\v.log", LOGLAR + "\\v.log"),
])
def test_log_istenen_yere_yazilir(wine, payload, satir, yol):
    startup = hexagon(wine)
    wine.klasor(LOGLAR)
    r = wine.satir(satir)
    assert r.kod == 0, r
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)
    dosya = wine.unix(yol)
    log = wine.log(hepsi=True, dosya=dosya)
    assert log[0].startswith("başlangıç: ") and re.fullmatch(r"tarih: \d{4}-\d\d-\d\d", log[1]), log
    assert log[-1] == "çıkış kodu: 0"
    assert r.cikti == dosya.read_text("utf-8")
    assert not wine.log_dosyasi().exists()
    assert [p.name for p in wine.unix(LOGLAR).iterdir()] == [dosya.name]


def test_log_yerindeki_ikinci_ad_reddedilir(wine):
    hexagon(wine)
    hedef = wine.klasor("C:\\Disarida") / "sistem-dosyasi.txt"
    hedef.write_text("dokunulmamali\n")
    os.link(hedef, wine.klasor(LOGLAR) / "v.log")
    r = wine.kur("/sessiz", "/LOG=%s\\v.log" % LOGLAR)
    assert r.kod == 0, r
    assert hedef.read_text() == "dokunulmamali\n"
    assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in r.cikti
    assert not wine.log_dosyasi().exists()


@pytest.mark.parametrize("log_anahtari", [False, True])
def test_baska_hesabin_log_dosyasina_yazilmaz(wine, log_anahtari):
    """A log file that another account made is not appended to: it could read the lines, forge
    them, or hold the file. Wine reports a file of another Unix user as owned by another account
    (Anonymous Logon); root may still write it, so only the installer's own check keeps it out."""
    hexagon(wine)
    dosya = wine.klasor(LOGLAR) / "v.log" if log_anahtari else wine.log_dosyasi()
    dosya.write_text("12:00:00 başkasının satırı\n")
    os.chown(dosya, 65534, 65534)
    r = wine.kur("/sessiz", *(["/LOG=%s\\v.log" % LOGLAR] if log_anahtari else []))
    assert r.kod == 0, r
    assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in r.cikti
    assert dosya.read_text("utf-8") == "12:00:00 başkasının satırı\n"
    if log_anahtari:
        assert not wine.log_dosyasi().exists()
    # Made by the run, the file is its own: the next run appends to it.
    dosya.unlink()
    assert wine.kur("/sessiz", *(["/LOG=%s\\v.log" % LOGLAR] if log_anahtari else [])).kod == 0
    assert wine.kur("/sessiz", "/kaldir", *(["/LOG=%s\\v.log" % LOGLAR] if log_anahtari else [])).kod == 0
    log = wine.log(hepsi=True, dosya=dosya)
    assert [s for s in log if s.startswith("çıkış kodu: ")] == ["çıkış kodu: 0"] * 2, log


def test_yardim_sessizken_yazdirilir_hicbir_sey_kurulmaz(wine):
    startup = hexagon(wine)
    for anahtarlar in (["/?", "/S"], ["/sessiz", "/HELP", "/kaldir"]):
        r = wine.kur(*anahtarlar)
        assert r.kod == 0, r
        assert r.cikti.startswith("Anahtarlar:\n") and r.cikti.endswith("\n"), r
        for s in ("\n/kaldir ", "\n/LOG=<yol> ", "\n/?, /h, /help ", "\n1603 ", "\n1618 ", "\n1620 "):
            assert s in r.cikti
    assert list(startup.iterdir()) == []
    assert not wine.log_dosyasi().exists()


def test_yardim_kutusu(wine):
    startup = hexagon(wine)
    surec = wine.baslat("/h", iz=True)
    kutu = wine.kutu_bekle(surec)
    assert kutu, wine.bitir(surec, 5)
    metinler = wine.kutu_metinleri(surec)
    # Wine's trace shortens long texts: the whole text is checked on standard output above.
    assert len(metinler) == 1 and metinler[0].startswith("Anahtarlar:\n(anahtarsız)  Eklentiyi"), metinler
    wine.tusla(kutu, "Return")
    assert wine.bitir(surec).kod == 0
    assert list(startup.iterdir()) == []
    assert not wine.log_dosyasi().exists()
