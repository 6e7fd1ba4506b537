"""Write access to the Startup folders, the restart with administrator rights, and the program's own file."""
import shutil

from test_kurulum import BASARI, STARTUP, beklenen, hexagon, kurulanlar


def kisitli(wine):
    """The arguments that run the installer through the helper without administrator rights (Wine's
    default token has them): a standard user's run, the only one that probes and elevates."""
    return ("kisitli", wine.windows(wine.kurulum))


def test_yazilamayan_klasor_sessiz_kipte_cikis_2(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    r = wine.kur(*kisitli(wine), "/sessiz", program=wine.yardimci)
    assert r.kod == 2, r
    assert wine.log()[2:] == ["yazma izni YOK: " + STARTUP, "yönetici gerekiyor → yükseltme",
                              "(sessiz) yönetici yükseltmesi atlandı — çıkış 2"]
    assert list(startup.iterdir()) == []


def test_yonetici_calismasi_yazamadigi_klasoru_hedef_hatasi_sayar(wine):
    # A run that has administrator rights (Wine's default token) has nothing to gain from an elevation:
    # silent, the folder it cannot write fails its target with 1, never 2; with a desktop, its own box
    # says so and no copy is started.
    startup = hexagon(wine)
    wine.kilitle(startup)
    r = wine.kur("/sessiz")
    assert r.kod == 1, r
    log = wine.log()
    assert not any(s.startswith(("yazma izni YOK", "yönetici gerekiyor", "(sessiz) yönetici")) for s in log), log
    assert any(s.startswith("YAZMA HATASI " + STARTUP + "\\Vornik Rudir: mkdir ") for s in log), log
    assert wine.log(hepsi=True)[-1] == "çıkış kodu: 1" and list(startup.iterdir()) == []
    surec = wine.baslat(iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    metinler = wine.kutu_metinleri(surec)
    assert len(metinler) == 1 and metinler[0].startswith("Kurulumda hata oluştu:\n" + STARTUP + "\\Vornik Rudir : mkdir ")
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    tum = wine.log(hepsi=True)
    assert [s for s in tum if s.startswith("başlangıç:")] == [tum[0]] * 2 and tum[0].endswith("yukseltilmis=false")


def test_yukseltilmis_kopya_baslar_ve_cikis_kodu_aktarilir(wine):
    # A run without administrator rights starts the copy; Wine's "runas" gives it the same token, so the
    # copy's box says it lacks the rights, and its code is the first process's.
    startup = hexagon(wine)
    wine.kilitle(startup)
    surec = wine.baslat(*kisitli(wine), program=wine.yardimci, iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    metinler = wine.kutu_metinleri(surec)
    assert len(metinler) == 1 and metinler[0].startswith("Yönetici olarak başlatılan kopyanın yönetici hakları yok;")
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    log = wine.log()
    assert log[2:4] == ["yazma izni YOK: " + STARTUP, "yönetici gerekiyor → yükseltme"]
    assert log[4].endswith("yukseltilmis=true")
    assert not any(s.startswith("yazma izni YOK") for s in log[5:])
    # The copy does not wait for the lock its parent holds; each run's exit code is its last line,
    # the first process's after its copy's.
    tum = wine.log(hepsi=True)
    assert not any(s.startswith("başka bir kurulum") for s in tum)
    assert [s for s in tum if s.startswith("çıkış kodu: ")] == ["çıkış kodu: 1"] * 2
    # Each says why: the copy that it lacks the rights, the first process the copy's code.
    assert tum[-4:-2] == ["neden: yönetici olarak başlatılan kopyanın yönetici hakları yok", "çıkış kodu: 1"], tum
    assert tum[-2:] == ["neden: yönetici olarak çalışan kopya 1 koduyla bitti", "çıkış kodu: 1"]


def test_log_anahtari_yukseltilmis_kopyaya_verilmez(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    secilen = wine.klasor("C:\\Disarida") / "secilen.log"
    surec = wine.baslat(*kisitli(wine), "/LOG=C:\\Disarida\\secilen.log", program=wine.yardimci, iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    varsayilan = "%s\\vornik-kurulum-Vornik_Rudir.log" % wine.windows(wine.gecici)
    ilk = wine.log(dosya=secilen, hepsi=True)
    assert ilk[-3:] == ["yükseltilmiş kopyanın logu: " + varsayilan,
                        "neden: yönetici olarak çalışan kopya 1 koduyla bitti", "çıkış kodu: 1"], ilk
    kopya = wine.log(hepsi=True)
    assert kopya[0].endswith("yukseltilmis=true") and kopya[-1] == "çıkış kodu: 1", kopya
    assert not any(s.startswith("yazma izni YOK") for s in kopya)


def test_yonetici_calismasi_yoklamadan_kurar(wine, payload):
    # New entries cannot be made in the Startup folder, but the distribution folder there is writable:
    # the probe would fail, and a run with administrator rights, which does not probe, installs itself.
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
    assert [s.rsplit("=", 1)[1] for s in baslangiclar] == ["false"]


def test_yazilabilir_klasorde_deneme_dosyasi_kalmaz(wine):
    startup = hexagon(wine)
    assert wine.kur("/sessiz").kod == 0
    assert sorted(p.name for p in startup.iterdir()) == ["Vornik Rudir"]
    assert not any("yazma" in s for s in wine.log())
    # The program's own file held is proven to be its running image.
    assert not any(s.startswith("PROGRAM DOSYASI") for s in wine.log())


def test_yukselt_anahtari_elle_verilince_asama_atlanir(wine):
    startup = hexagon(wine)
    wine.kilitle(startup)
    r = wine.kur("/sessiz", "/Yukselt")
    assert r.kod == 1, r
    assert not any(s.startswith("yazma izni YOK") for s in wine.log())
    assert wine.log()[0].endswith("yukseltilmis=true")


def test_yonetici_hakki_olmayan_yukseltilmis_kopya_durur(wine):
    # A copy that "runas" started without administrator rights (UAC off) says so and does nothing.
    startup = hexagon(wine)
    r = wine.kur("kisitli", wine.windows(wine.kurulum), "/sessiz", "/yukselt", program=wine.yardimci)
    assert r.kod == 1, r
    log = wine.log()
    assert log[0].endswith("yukseltilmis=true") and log[1] == "YÖNETİCİ HAKKI YOK: yükseltilmiş kopya", log
    assert log[2].startswith("MESAJ: Yönetici olarak başlatılan kopyanın yönetici hakları yok;"), log
    assert not any(s.startswith("bulunan Startup") for s in log)
    assert list(startup.iterdir()) == []


def test_uac_kapaliyken_runas_kopyasi_yetkisiz_kalir(wine):
    # Without administrator rights, Wine's "runas" starts the copy with the same rights, as Windows does
    # with UAC off: the copy's box says so, and both processes end with 1.
    startup = hexagon(wine)
    wine.kilitle(startup)
    surec = wine.baslat("kisitli", wine.windows(wine.kurulum), program=wine.yardimci, iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    assert wine.kutu_metinleri(surec)[0].startswith("Yönetici olarak başlatılan kopyanın yönetici hakları yok;")
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1
    tum = wine.log(hepsi=True)
    assert "YÖNETİCİ HAKKI YOK: yükseltilmiş kopya" in tum, tum
    assert [s for s in tum if s.startswith("çıkış kodu: ")] == ["çıkış kodu: 1"] * 2


def test_kopya_kesfinde_olmayan_klasoru_bildirir(wine):
    # Handed folders its own discovery does not give, the copy names them (control characters escaped),
    # never opens them, and installs nothing.
    startup = hexagon(wine)
    r = wine.kur("/sessiz", "/yukselt", "/hedef=C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup",
                 "/hedef=C:\\Baska\\Startup", "/hedef=\\\\sunucu\\pay\x1b[2J")
    assert r.kod == 1, r
    log = wine.log()
    assert 'YÜKSELTİLMİŞ KOPYA BULAMADI: "C:\\\\Baska\\\\Startup"' in log, log
    assert 'YÜKSELTİLMİŞ KOPYA BULAMADI: "\\\\\\\\sunucu\\\\pay\\x1b[2J"' in log, log
    assert not any("\x1b" in s for s in log)
    assert list(startup.iterdir()) == []


def test_program_dosyasi_calisan_goruntu_degilse_hicbir_sey_yapilmaz(wine):
    # The running image renamed and another file put at its path before the program ran: the file held
    # is not the image, and a run with administrator rights (Wine's default) ends with 1 having written
    # nothing. Wine reports the mapping's old name, so the files themselves tell it.
    startup = hexagon(wine)
    klasor = wine.klasor("C:\\araclar")
    shutil.copy(wine.kurulum, klasor / "kurulum.exe")
    r = wine.kur("takas", "C:\\araclar\\kurulum.exe", "C:\\araclar\\eski.exe", wine.windows(wine.yardimci),
                 "/sessiz", program=wine.yardimci)
    assert r.kod == 1, r
    log = wine.log()
    assert log[1] == ("PROGRAM DOSYASI DOĞRULANAMADI: identity C:\\araclar\\kurulum.exe: not the file of the "
                      "running program"), log
    assert log[2].startswith("MESAJ: Kurulum programının kendi dosyası doğrulanamadı;"), log
    assert log[3:] == ["", "Kurulumu yeniden indirip çalıştırın."] and list(startup.iterdir()) == []
    assert (klasor / "kurulum.exe").read_bytes() == wine.yardimci.read_bytes()
