"""One run at a time: a second run waits for the first, or ends with 1618; the lock of a killed run."""
import os
import re
import signal
import time

import pytest

from test_guvenli_yazma import agac
from test_kurulum import BASARI, STARTUP, hexagon, kurulanlar, beklenen

KILIT = "vornik-kurulum-Vornik_Rudir"
BEKLENIYOR = "başka bir kurulum ya da kaldırma sürüyor; bitmesi 30 saniyeye kadar bekleniyor"
SURUYOR = "Başka bir Vornik Rudir kurulumu ya da kaldırması sürüyor. Bitmesini bekleyip Yeniden Dene'ye basın."
# Interactive, at once: the holder's own last box may be hidden behind.
SURUYOR_KUTUSU = ("Başka bir Vornik Rudir kurulumu ya da kaldırması sürüyor. Öbür kurulumun penceresi bu pencerenin "
                  "arkasında kalmış olabilir: onu bitirip Yeniden Dene'ye basın.")
SORULUYOR = "başka bir kurulum ya da kaldırma sürüyor; kullanıcıya soruluyor"
TERK = "önceki çalışma kilidi bırakmadan sona ermiş; devam ediliyor"


def bekle(kosul, sure=60):
    son = time.time() + sure
    while not kosul():
        assert time.time() < son, "timed out"
        time.sleep(0.1)


class Tutucu:
    """Another run, as the helper stands in for it: holds the lock until told."""

    def __init__(self, wine, birakma=False):
        self.wine = wine
        wine.klasor("C:\\araclar")
        self.dur = "C:\\araclar\\kilit.dur"
        self.surec = wine.baslat("kilit", KILIT, self.dur, *(["birakma"] if birakma else []),
                                 program=wine.yardimci)
        bekle(lambda: wine.unix(self.dur + ".hazir").exists() or self.surec.poll() is not None)
        assert self.surec.poll() is None, wine.bitir(self.surec)

    def birak(self):
        if self.surec.poll() is None:
            self.wine.unix(self.dur).write_text("")
            assert self.wine.bitir(self.surec).kod == 0


@pytest.fixture
def tutucu(wine):
    tutucular = []

    def baslat(**secenek):
        t = Tutucu(wine, **secenek)
        tutucular.append(t)
        return t

    yield baslat
    for t in tutucular:
        t.birak()


@pytest.fixture(scope="module")
def buyuk(wine_oturumu):
    """The installer of the large payload (40 files of 2 MB), and its files: relative path -> bytes."""
    return (wine_oturumu.derleme / "buyuk-1" / "VornikRudir-Kurulum.exe",
            agac(wine_oturumu.derleme / "buyuk-payload-1"))


def test_birlikte_baslayan_iki_sessiz_calisma_sirayla_kurar(wine, buyuk):
    startup = hexagon(wine)
    program, dosyalar = buyuk
    ilk = wine.baslat("/sessiz", program=program)
    # The first holds the lock once it has logged its targets. It is held still there (the Unix process
    # is the Windows one) until the second has met the lock: on a loaded machine the second's start
    # could otherwise take longer than the first's whole work.
    bekle(lambda: any(s.startswith("bulunan Startup hedefleri") for s in wine.log()))
    os.kill(ilk.pid, signal.SIGSTOP)
    try:
        ikinci = wine.baslat("/S", program=program)
        bekle(lambda: BEKLENIYOR in wine.log() or ikinci.poll() is not None)
    finally:
        os.kill(ilk.pid, signal.SIGCONT)
    sonuclar = [wine.bitir(ilk), wine.bitir(ikinci)]
    for r in sonuclar:
        assert r.kod in (0, 1618 % 256), r
    assert any(r.kod == 0 for r in sonuclar)
    log = wine.log(hepsi=True)
    # One waited: its start and date lines came while the other worked.
    assert log.count(BEKLENIYOR) == 1, log
    assert log.index(BEKLENIYOR) < log.index("kuruldu: " + STARTUP + "\\Vornik Rudir")
    assert [s for s in log if s.startswith("çıkış kodu: ")] in (["çıkış kodu: 0"] * 2,
                                                                 ["çıkış kodu: 0", "çıkış kodu: 1618"])
    # Never a half-switched folder, nor a staged file left.
    assert agac(startup / "Vornik Rudir") == dosyalar
    # Released at the end: the next run neither waits nor finds it abandoned.
    assert wine.kur("/sessiz", program=program).kod == 0
    assert BEKLENIYOR not in wine.log()[len(log):] and TERK not in wine.log()


def test_kilit_birakilmazsa_sessiz_calisma_1618_ile_biter(wine, tutucu):
    """A /yukselt typed by hand, its parent holding no lock, waits like any run."""
    startup = hexagon(wine)
    tutucu()
    basla = time.time()
    r = wine.kur("/sessiz", "/yukselt", ortam={})
    assert r.kod == 1618, r
    assert time.time() - basla >= 29
    log = wine.log(hepsi=True)
    assert log[0].endswith("yukseltilmis=true") and re.fullmatch(r"tarih: \d{4}-\d\d-\d\d", log[1]), log
    assert log[2:] == [BEKLENIYOR, "MESAJ: " + SURUYOR, "neden: başka bir kurulum ya da kaldırma sürüyor",
                       "çıkış kodu: 1618"]
    assert list(startup.iterdir()) == []


def test_oldurulen_calismanin_kilidi_alinir(wine, tutucu, payload):
    startup = hexagon(wine)
    t = tutucu(birakma=True)
    surec = wine.baslat("/sessiz")
    bekle(lambda: BEKLENIYOR in wine.log())
    t.birak()  # ends holding the lock, as a killed run does
    r = wine.bitir(surec)
    assert r.kod == 0, r
    assert wine.log()[1:3] == [BEKLENIYOR, TERK]
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_kutu_hemen_sorar_yeniden_dene_ile_kurulur(wine, tutucu, payload):
    startup = hexagon(wine)
    t = tutucu()
    basla = time.time()
    surec = wine.baslat(iz=True)
    kutu = wine.kutu_bekle(surec, sure=90)
    assert kutu, wine.bitir(surec, 5)
    # Without the silent run's 30-second wait.
    assert time.time() - basla < 25
    assert wine.kutu_metinleri(surec) == [SURUYOR_KUTUSU]
    assert wine.log()[1:] == [SORULUYOR]
    assert not (startup / "Vornik Rudir").exists()
    t.birak()
    wine.tusla(kutu, "Return")  # Retry is the default button
    son = wine.kutu_bekle(surec)
    assert son
    assert wine.kutu_metinleri(surec) == [SURUYOR_KUTUSU, BASARI]
    wine.tusla(son, "Return")
    assert wine.bitir(surec).kod == 0
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_kutuda_iptal_1618_ve_neden(wine, tutucu):
    startup = hexagon(wine)
    tutucu()
    surec = wine.baslat(iz=True)
    kutu = wine.kutu_bekle(surec, sure=90)
    assert kutu, wine.bitir(surec, 5)
    wine.tusla(kutu, "Escape")
    assert wine.bitir(surec).kod == 1618 % 256
    assert wine.log(hepsi=True)[2:] == [SORULUYOR,
                                        "neden: başka bir kurulum ya da kaldırma sürüyor; kullanıcı İptal'e bastı",
                                        "çıkış kodu: 1618"]
    assert list(startup.iterdir()) == []
