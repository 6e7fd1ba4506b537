"""Turkish names as the ordinary case: an add-in whose distribution, product, folder and file names are
Turkish, installed, updated and removed; and, beside the sample add-in, names that NTFS keeps apart although
Unicode's upper case would merge them (ı is not i)."""
from conftest import TURKCE_LOG
from test_kurulum import STARTUP, beklenen, hexagon, kurulanlar

DAGITIM = "Çizgi Ağacı"
KALDIRICI = "C:\\Program Files\\Çizgi Ağacı\\kaldir.exe"
KAYIT = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Çizgi Ağacı"


def agac(klasor):
    """Relative path -> bytes, None for a folder."""
    return {str(p.relative_to(klasor)): None if p.is_dir() else p.read_bytes() for p in sorted(klasor.rglob("*"))}


def test_turkce_adli_eklenti_kurulur_guncellenir_kaldirilir(wine):
    startup = hexagon(wine)
    program = [wine.derleme / ("turkce-%d" % n) / "VornikRudir-Kurulum.exe" for n in (1, 2)]
    surumler = [agac(wine.derleme / ("turkce-payload-%d" % n)) for n in (1, 2)]
    d = startup / DAGITIM
    # Earlier releases' folders: "ÇIZGI AĞACı 2025" is "Çizgi Ağacı 2025" to NTFS; "ÇİZGİ AĞACI 2025" is not.
    for ad in ["ÇIZGI AĞACı 2025", "ÇİZGİ AĞACI 2025", "Eğri Çizici"]:
        (startup / ad).mkdir()
        (startup / ad / "eski.arb").write_text(ad)
    # A user's own file beside the release's Şekiller/Işık.bmp, which Unicode's upper case would take for it.
    (d / "Şekiller").mkdir(parents=True)
    (d / "Şekiller" / "ışık.bmp").write_bytes(b"kullanicinin isigi")
    kullanicinin = {"Şekiller/ışık.bmp": b"kullanicinin isigi"}
    try:
        r = wine.kur("/sessiz", program=program[0])
        assert r.kod == 0, r
        assert agac(d) == dict(surumler[0], **kullanicinin)
        assert sorted(p.name for p in startup.iterdir()) == [DAGITIM, "ÇİZGİ AĞACI 2025"]
        log = wine.log(dosya=wine.gecici / TURKCE_LOG)
        assert log[0] == 'başlangıç: dagitim="Çizgi Ağacı" eski="Çizgi Ağacı 2025|Eğri Çizici" surum=1.4.0 ' \
                         'yukseltilmis=false', log
        assert 'eski klasör silindi: "Çizgi Ağacı 2025"' in log and 'eski klasör silindi: "Eğri Çizici"' in log
        assert "kuruldu: %s\\%s" % (STARTUP, DAGITIM) in log
        assert "uygulama kaydı: %s (kaldırıcı: %s)" % (KAYIT, KALDIRICI) in log
        assert "Çizgi Ağacı Eklentisi kuruldu." in r.cikti

        # The update renames Hakkinda.bmp to Hakkında.bmp: the new file under its own name, the old one a
        # leftover of the release before; İşaret.bmp and işaret.bmp are two files.
        (wine.gecici / TURKCE_LOG).unlink()
        r = wine.kur("/sessiz", program=program[1])
        assert r.kod == 0, r
        assert agac(d) == dict(surumler[1], **kullanicinin)
        assert (d / "Hakkında.bmp").read_bytes() == b"BM hakk\xc4\xb1nda 2"
        log = wine.log(dosya=wine.gecici / TURKCE_LOG)
        assert [s for s in log if s.startswith("eski ")] == ["eski dosya silindi: Hakkinda.bmp"], log
        assert wine.unix(KALDIRICI).read_bytes() == program[1].read_bytes()

        r = wine.kur("/kaldir", "/sessiz", program=program[1])
        assert r.kod == 0, r
        # The user's file is not the release's: it stays, and with it its folders.
        assert agac(d) == dict(kullanicinin, **{"Şekiller": None})
        assert sorted(p.name for p in startup.iterdir()) == [DAGITIM, "ÇİZGİ AĞACI 2025"]
        assert "Çizgi Ağacı Eklentisi kaldırıldı." in r.cikti
        assert not wine.unix(KALDIRICI).exists()
    finally:
        wine.komut("reg", "delete", KAYIT, "/f")


def test_surumun_hakkinda_dosyasi_kullanicinin_hakkindasi_degildir(wine, payload):
    """The release's Hakkinda.bmp beside a user's Hakkında.bmp: the release's file is written under its own
    name; the user's is not taken for it, and goes only as what it is, a bitmap the release does not carry."""
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    d.mkdir()
    (d / "Hakkında.bmp").write_bytes(b"kullanicinin hakkinda dosyasi")
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert kurulanlar(d) == beklenen(payload)
    assert [s for s in wine.log() if s.startswith("eski ")] == ["eski dosya silindi: Hakkında.bmp"]


def test_baska_eklentinin_turkce_klasoru_kurulumda_ve_kaldirmada_butun_kalir(wine, payload):
    """Another add-in's folder "Vornık Rudır" is not the distribution folder "Vornik Rudir": nothing in it is
    written or removed, by the installation or by /kaldir."""
    startup = hexagon(wine)
    baska = startup / "Vornık Rudır"
    baska.mkdir()
    icerik = {"Vornık Rudır.arb": b"baska eklentinin projesi", "Vornık Rudır.txt": b"$1 Vornik Rudir",
              "Vornik Rudir.txt": b"baska eklentinin metni", "Menu.bmp": b"BM baska menu"}
    for ad, veri in icerik.items():
        (baska / ad).write_bytes(veri)
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert kurulanlar(baska) == icerik
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)
    assert "kuruldu: %s\\Vornik Rudir" % STARTUP in wine.log()
    assert not [s for s in wine.log() if s.startswith("eski ")]

    r = wine.kur("/kaldir", "/sessiz")
    assert r.kod == 0, r
    assert [p.name for p in startup.iterdir()] == ["Vornık Rudır"]
    assert kurulanlar(baska) == icerik
