"""The ways the C++ runtime ends the installer: an exit code and the log's last lines, never a box.

The installer ships no trigger for them; a test program built from the same src/win32/sonlandirma.cpp
meets each on purpose."""
import os
import re

import pytest

SATIRLAR = [r"\d\d:\d\d:\d\d iç hata: bellek yetmedi ya da program bir iç sınıra takıldı; çalışma durduruldu",
            r"\d\d:\d\d:\d\d çıkış kodu: 1603"]


@pytest.fixture
def deneme(wine):
    return wine.derleme / "tests" / "sonlandirma_denemesi.exe"


@pytest.mark.parametrize("durum", ["bellek", "sinir", "uzunluk", "sonlandir"])
def test_kod_1603_ve_logun_son_iki_satiri(wine, deneme, durum):
    log = wine.klasor("C:\\Disarida") / "kurulum.log"
    log.write_text("12:00:00 önceki satır\n")
    surec = wine.baslat(durum, "C:\\Disarida\\kurulum.log", "sessiz", program=deneme, ortam={})
    r = wine.bitir(surec, 60)  # a box nobody answers would hold it past this
    assert r.kod == 1603, r
    satirlar = log.read_text("utf-8").split("\n")
    assert satirlar[0] == "12:00:00 önceki satır" and satirlar[-1] == ""
    assert all(re.fullmatch(d, s) for d, s in zip(SATIRLAR, satirlar[1:3], strict=True)), satirlar
    assert len(satirlar) == 4
    assert r.cikti == "\n".join(satirlar[1:])  # silent: standard output too


def test_log_yerindeki_ikinci_ad_izlenmez(wine, deneme):
    hedef = wine.klasor("C:\\Disarida") / "sistem-dosyasi.txt"
    hedef.write_text("dokunulmamali\n")
    os.link(hedef, wine.unix("C:\\Disarida\\kurulum.log"))
    r = wine.bitir(wine.baslat("sinir", "C:\\Disarida\\kurulum.log", program=deneme, ortam={}), 60)
    assert r.kod == 1603, r
    assert hedef.read_text() == "dokunulmamali\n"
    assert r.cikti == ""  # not silent: nothing printed



def test_baska_hesabin_log_dosyasina_yazilmaz(wine, deneme):
    """The last lines go where the run's own lines would: not into a log that another account made
    (Wine reports a file of another Unix user as Anonymous Logon's)."""
    log = wine.klasor("C:\\Disarida") / "kurulum.log"
    log.write_text("12:00:00 başkasının satırı\n")
    os.chown(log, 65534, 65534)
    r = wine.bitir(wine.baslat("bellek", "C:\\Disarida\\kurulum.log", "sessiz", program=deneme, ortam={}), 60)
    assert r.kod == 1603, r
    assert log.read_text("utf-8") == "12:00:00 başkasının satırı\n"
    assert all(re.fullmatch(d, s) for d, s in zip(SATIRLAR, r.cikti.split("\n")[:2], strict=True)), r
