"""The install sequence of the real executable: discovery, writing, log, exit codes."""
import datetime
import os
import re

import pytest

HKLM = "HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"
HKCU = "HKCU\\Software\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"
STARTUP = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"
BASLANGIC = 'başlangıç: dagitim="Vornik Rudir" eski="VornikRudir|  Vornik" surum=1.4.0 yukseltilmis=false'
BASARI = "Vornik Rudir kuruldu.\n\nŞimdi Alphacam'i açın; eklenti ribbon'da görünür."


def hexagon(wine, kok="C:\\ALPHACAM"):
    wine.kayit(HKLM, kok)
    return wine.klasor(kok + "\\LICOMDIR\\VBMacros\\Startup")


def kurulanlar(klasor):
    return {p.name: p.read_bytes() for p in klasor.iterdir()}


def beklenen(payload):
    return {ad: veri for ad, veri in payload.items() if ad != ".gitkeep"}


def test_sessiz_kurulum_logu_ciktisi_ve_dosyalari(wine, payload):
    startup = hexagon(wine)
    once = datetime.date.today()
    r = wine.kur("/sessiz")
    tarihler = {"tarih: %s" % g.isoformat() for g in (once, datetime.date.today())}
    assert r.kod == 0, r
    d = STARTUP + "\\Vornik Rudir"
    log = wine.log(hepsi=True)
    assert log[1] in tarihler, log
    assert log[:1] + log[2:] == [BASLANGIC, "bulunan Startup hedefleri (1): [%s]" % STARTUP, "kuruldu: " + d,
                                 "uygulama kaydı: HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                 "Vornik Rudir (kaldırıcı: C:\\Program Files\\Vornik Rudir\\kaldir.exe)",
                                 "MESAJ: Vornik Rudir kuruldu.", "", "Şimdi Alphacam'i açın; eklenti ribbon'da görünür.",
                                 "çıkış kodu: 0"]
    metin = wine.log_dosyasi().read_bytes()
    assert not metin.startswith(b"\xef\xbb\xbf") and b"\r" not in metin
    assert re.match(r"\d\d:\d\d:\d\d ", metin.decode())
    assert r.cikti == metin.decode()
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)
    assert len(beklenen(payload)) == 25


def test_alphacam_yoksa_cikis_1(wine):
    r = wine.kur("/SESSIZ")
    assert r.kod == 1
    assert wine.log()[:3] == [BASLANGIC, "bulunan Startup hedefleri (0): []", "MESAJ: Alphacam kurulumu bulunamadı."]


def test_program_files_ve_kayit_adaylari(wine, payload):
    wine.kayit(HKCU, "C:\\Disarida\\Acam", "REG_EXPAND_SZ")  # no such folder: the next candidate is asked
    wine.kayit("HKLM\\SOFTWARE\\WOW6432Node\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR", "C:\\Disarida\\Wow\\")
    wine.klasor("C:\\Disarida\\Wow\\LICOMDIR\\VBMacros\\Startup")
    wine.klasor("C:\\Program Files\\Hexagon\\ALPHACAM 2023.1")
    (wine.unix("C:\\Program Files\\Hexagon") / "alphacam.txt").write_text("dosya")
    wine.klasor("C:\\Program Files\\Vero Software\\Alphacam 2019 R1\\StartUp")
    wine.klasor("C:\\Disarida\\PF86\\Vero Software\\ALPHACAM\\StartUp")
    # Wine sets ProgramFiles from its registry in every process; ProgramFiles(x86) is ours to set.
    r = wine.kur("/sessiz", ortam={"ProgramFiles(x86)": "C:\\Disarida\\PF86"})
    assert r.kod == 0, r
    hedefler = ["C:\\Disarida\\Wow\\LICOMDIR\\VBMacros\\Startup",
                "C:\\Program Files\\Vero Software\\Alphacam 2019 R1\\StartUp",
                "C:\\Disarida\\PF86\\Vero Software\\ALPHACAM\\StartUp"]
    assert wine.log()[1] == "bulunan Startup hedefleri (3): [%s]" % " ".join(hedefler)
    assert "MESAJ: Vornik Rudir kuruldu (3 Alphacam kurulumuna)." in wine.log()
    for h in hedefler:
        assert kurulanlar(wine.unix(h) / "Vornik Rudir") == beklenen(payload)


def test_dagitim_klasoru_yerine_dosya_o_hedefi_dusurur(wine, payload):
    a = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam A\\StartUp")
    b = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam B\\StartUp")
    (a / "Vornik Rudir").write_text("bir dosya")
    r = wine.kur("/sessiz", ortam={"ProgramFiles(x86)": ""})
    assert r.kod == 1, r
    da = "C:\\Program Files\\Vero Software\\Alphacam A\\StartUp\\Vornik Rudir"
    hata = "mkdir %s: not a directory" % da
    assert "YAZMA HATASI %s: %s" % (da, hata) in wine.log()
    assert "MESAJ: Kurulumda hata oluştu:" in wine.log()
    assert "%s : %s" % (da, hata) in wine.log()
    assert (a / "Vornik Rudir").read_text() == "bir dosya"
    assert kurulanlar(b / "Vornik Rudir") == beklenen(payload)


@pytest.mark.parametrize("yazilamaz", [False, True])
def test_gecici_klasor_yoksa_ya_da_yazilamazsa_kurulum_surer(wine, payload, yazilamaz):
    startup = hexagon(wine)
    gecici = "C:\\Disarida\\Temp"
    if yazilamaz:
        wine.kilitle(wine.klasor(gecici))
    r = wine.kur("/sessiz", ortam={"TEMP": gecici, "TMP": gecici})
    assert r.kod == 0, r
    assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in r.cikti
    assert not wine.log_dosyasi().exists()
    assert not wine.unix(gecici).exists() or list(wine.unix(gecici).iterdir()) == []
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_uzun_yollar(wine, payload):
    kok = "C:\\Disarida\\" + "\\".join(["uzun-bir-klasor-adi-%02d" % i for i in range(12)])
    assert len(kok) > 260
    startup = hexagon(wine, kok)
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_baska_turde_kayit_degeri_varsayilana_duser(wine, payload):
    wine.kayit(HKLM, "1", "REG_DWORD")
    startup = wine.klasor(STARTUP)
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_basari_kutusu(wine, tmp_path):
    hexagon(wine)
    surec = wine.baslat(iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    wine.ekran_goruntusu(tmp_path / "basari.png")
    assert wine.kutu_metinleri(surec) == [BASARI]
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 0


def test_bos_payload_yalnizca_klasoru_olusturur(wine):
    """The executable built with only the placeholder in its payload."""
    startup = hexagon(wine)
    wine.klasor("C:\\Program Files\\Hexagon\\Alphacam 2024")
    d = startup / "Vornik Rudir"
    d.mkdir()
    (d / "Eski Proje.arb").write_text("eski")
    (d / "notlar.doc").write_text("kullanıcının")
    r = wine.kur("/sessiz", program=wine.derleme / "VornikRudir-Kurulum.exe")
    assert r.kod == 0, r
    assert sorted(p.name for p in d.iterdir()) == ["notlar.doc"]
    assert "eski dosya silindi: Eski Proje.arb" in wine.log()
    vero = wine.klasor("C:\\Program Files\\Vero Software\\Alphacam 2019\\StartUp")
    assert wine.kur("/sessiz", program=wine.derleme / "VornikRudir-Kurulum.exe").kod == 0
    assert (vero / "Vornik Rudir").is_dir() and list((vero / "Vornik Rudir").iterdir()) == []


def test_log_baska_bir_dosyaya_yonlendirilemez(wine):
    """A second name planted where the log goes does not make the installer write elsewhere."""
    hexagon(wine)
    hedef = wine.klasor("C:\\Disarida") / "sistem-dosyasi.txt"
    hedef.write_text("dokunulmamali\n")
    os.link(hedef, wine.log_dosyasi())
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert hedef.read_text() == "dokunulmamali\n"
    assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in r.cikti


def test_ayni_baytli_dosyalar_her_biri_kendi_adiyla_kurulur(wine):
    startup = hexagon(wine)
    r = wine.kur("/sessiz", program=wine.derleme / "ikiz" / "VornikRudir-Kurulum.exe")
    assert r.kod == 0, r
    d = startup / "Vornik Rudir"
    kaynak = wine.derleme / "ikiz-payload"
    kurulan = {str(p.relative_to(d)): p.read_bytes() for p in d.rglob("*") if p.is_file()}
    assert kurulan == {str(p.relative_to(kaynak)): p.read_bytes() for p in kaynak.rglob("*") if p.is_file()}
    # A one-character name too, the shortest a rename or a second name is given.
    assert len(kurulan) == 6 and kurulan["alt/y"] == b"tek-harfli-ad"
    # Over an earlier copy of it: its old file given a second name, the new one renamed over it.
    (d / "alt" / "y").write_bytes(b"onceki")
    r = wine.kur("/sessiz", program=wine.derleme / "ikiz" / "VornikRudir-Kurulum.exe")
    assert r.kod == 0, r
    assert (d / "alt" / "y").read_bytes() == b"tek-harfli-ad"
