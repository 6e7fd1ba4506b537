"""The running-Alphacam gate, and files that a running program holds open."""
import re

import pytest

from test_kurulum import STARTUP, BASARI, hexagon, kurulanlar, beklenen

ACIK = "Alphacam AÇIK. Kurulum için Alphacam'i kapatıp Yeniden Dene'ye basın."


@pytest.mark.parametrize("ad", ["Acam.exe", "ACAM.EXE"])
def test_sessiz_kipte_alphacam_acikken_cikis_1(wine, arac, ad):
    startup = hexagon(wine)
    (startup / "VornikRudir").mkdir()
    arac(ad)
    r = wine.kur("/sessiz")
    assert r.kod == 1, r
    assert wine.log()[2:] == ["MESAJ: " + ACIK, "MESAJ: Kurulum iptal edildi."]
    assert sorted(p.name for p in startup.iterdir()) == ["VornikRudir"]


def test_benzer_adli_surec_alphacam_sayilmaz(wine, arac):
    hexagon(wine)
    arac("AcamHelper.exe")
    assert wine.kur("/sessiz").kod == 0


def test_yeniden_dene_kapatinca_kurulur(wine, arac, payload):
    startup = hexagon(wine)
    alphacam = arac("Acam.exe")
    surec = wine.baslat(iz=True)
    ilk = wine.kutu_bekle(surec)
    assert ilk, wine.bitir(surec, 5)
    wine.tusla(ilk, "Return")  # Retry is the default button
    ikinci = wine.kutu_bekle(surec)
    assert ikinci
    assert wine.kutu_metinleri(surec) == [ACIK, ACIK]
    assert not (startup / "Vornik Rudir").exists()
    alphacam.durdur()
    wine.tusla(ikinci, "Return")
    son = wine.kutu_bekle(surec)
    assert son
    assert wine.kutu_metinleri(surec) == [ACIK, ACIK, BASARI]
    wine.tusla(son, "Return")
    assert wine.bitir(surec).kod == 0
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_iptal_bildirim_gosterir_cikis_1(wine, arac):
    startup = hexagon(wine)
    arac("acam.exe")
    surec = wine.baslat(iz=True)
    kutu = wine.kutu_bekle(surec)
    assert kutu, wine.bitir(surec, 5)
    wine.tusla(kutu, "Escape")
    bildirim = wine.kutu_bekle(surec)
    assert bildirim
    wine.tusla(bildirim, "Return")
    assert wine.bitir(surec).kod == 1
    assert wine.kutu_metinleri(surec) == [ACIK, "Kurulum iptal edildi."]
    assert list(startup.iterdir()) == []
    # The boxes stay out of the log; their outcome does not.
    assert not any("AÇIK" in s for s in wine.log())
    assert wine.log(hepsi=True)[-2:] == ["neden: Alphacam açık; kullanıcı İptal'e bastı", "çıkış kodu: 1"]


def test_kilitli_dosya_windowsun_metniyle_bildirilir(wine, arac, payload):
    kilitli_hedef = "C:\\Program Files\\Vero Software\\Alphacam 2019\\StartUp"
    diger = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam 2020\\StartUp")
    kilitli = wine.klasor(kilitli_hedef + "\\Vornik Rudir") / "Vornik Rudir.arb"
    kilitli.write_bytes(b"eski")
    arac("kilit.exe", wine.windows(kilitli))
    r = wine.kur("/sessiz")
    assert r.kod == 1, r
    d = kilitli_hedef + "\\Vornik Rudir"
    # The new release is staged beside it; switching it in over the open file is refused, and the error names
    # the add-in file and its real cause: a file in use (Windows' sharing-violation text), not "access denied".
    neden = wine.sistem_mesaji(32)
    desen = re.escape(d + "\\Vornik Rudir.arb (") + r"\.~vornik-yeni-[0-9-]+\.tmp\): " + re.escape(neden)
    assert any(re.fullmatch("YAZMA HATASI %s: rename %s" % (re.escape(d), desen), s) for s in wine.log()), wine.log()
    assert any(re.fullmatch("%s : rename %s" % (re.escape(d), desen), s) for s in wine.log())
    # At most the old file's second name stays (it cannot go while the file is open); the next run removes it.
    assert [p.name for p in kilitli.parent.iterdir() if not p.name.startswith(".~vornik-eski-")] == [
        "Vornik Rudir.arb"]
    assert kilitli.read_bytes() == b"eski"
    assert kurulanlar(diger / "Vornik Rudir") == beklenen(payload)
