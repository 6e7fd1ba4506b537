"""Write access to the Startup folders and the restart with administrator rights."""
from test_kurulum import BASARI, STARTUP, beklenen, hexagon, kurulanlar


def test_yazilamayan_klasor_sessiz_kipte_cikis_2(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    r = wine.kur("/sessiz")
    assert r.kod == 2, r
    assert wine.log()[2:] == ["yazma izni YOK: " + STARTUP, "yönetici gerekiyor → yükseltme",
                              "(sessiz) yönetici yükseltmesi atlandı — çıkış 2"]
    assert list(startup.iterdir()) == []


def test_yukseltilmis_kopya_baslar_ve_cikis_kodu_aktarilir(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    surec = wine.baslat(iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    # The box is the elevated copy's: it cannot write either, and says so.
    metinler = wine.kutu_metinleri(surec)
    assert len(metinler) == 1 and metinler[0].startswith("Kurulumda hata oluştu:\n" + STARTUP + "\\Vornik Rudir : mkdir ")
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    log = wine.log()
    assert log[2:4] == ["yazma izni YOK: " + STARTUP, "yönetici gerekiyor → yükseltme"]
    assert log[4].endswith("yukseltilmis=true")
    assert log[-1].startswith("YAZMA HATASI " + STARTUP + "\\Vornik Rudir: mkdir ")
    assert not any(s.startswith("yazma izni YOK") for s in log[5:])
    # The copy does not wait for the lock its parent holds; each run's exit code is its last line,
    # the first process's after its copy's.
    tum = wine.log(hepsi=True)
    assert not any(s.startswith("başka bir kurulum") for s in tum)
    assert [s for s in tum if s.startswith("çıkış kodu: ")] == ["çıkış kodu: 1"] * 2 and tum[-2:] == ["çıkış kodu: 1"] * 2


def test_log_anahtari_yukseltilmis_kopyaya_verilmez(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    secilen = wine.klasor("C:\\Disarida") / "secilen.log"
    surec = wine.baslat("/LOG=C:\\Disarida\\secilen.log", iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    varsayilan = "%s\\vornik-kurulum-Vornik_Rudir.log" % wine.windows(wine.gecici)
    ilk = wine.log(dosya=secilen, hepsi=True)
    assert ilk[-2:] == ["yükseltilmiş kopyanın logu: " + varsayilan, "çıkış kodu: 1"], ilk
    kopya = wine.log(hepsi=True)
    assert kopya[0].endswith("yukseltilmis=true") and kopya[-1] == "çıkış kodu: 1", kopya
    assert not any(s.startswith("yazma izni YOK") for s in kopya)


def test_yukseltilmis_kopyanin_basarisi_ilk_surecin_cikis_kodu_olur(wine, payload):
    # New entries cannot be made in the Startup folder, but the distribution folder
    # there is writable: the probe fails, the elevated copy, which does not probe, installs.
    startup = hexagon(wine)
    (startup / "Vornik Rudir").mkdir()
    wine.kilitle(startup)
    surec = wine.baslat(iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    assert wine.kutu_metinleri(surec) == [BASARI]
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 0
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)
    baslangiclar = [s for s in wine.log() if s.startswith("başlangıç:")]
    assert [s.rsplit("=", 1)[1] for s in baslangiclar] == ["false", "true"]


def test_yazilabilir_klasorde_deneme_dosyasi_kalmaz(wine):
    startup = hexagon(wine)
    assert wine.kur("/sessiz").kod == 0
    assert sorted(p.name for p in startup.iterdir()) == ["Vornik Rudir"]
    assert not any("yazma" in s for s in wine.log())


def test_yukselt_anahtari_elle_verilince_asama_atlanir(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    r = wine.kur("/sessiz", "/Yukselt")
    assert r.kod == 1, r
    assert not any(s.startswith("yazma izni YOK") for s in wine.log())
    assert wine.log()[0].endswith("yukseltilmis=true")
