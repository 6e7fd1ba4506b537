"""Removing earlier releases' folders and leftover add-in files."""
import os

import pytest

from test_kurulum import STARTUP, hexagon, kurulanlar, beklenen


def test_eski_klasorler_windowsun_ad_kuraliyla_ve_baglar_izlenmeden(wine, payload):
    startup = hexagon(wine)
    disarida = wine.klasor("C:\\Disarida\\korunan")
    (disarida / "degerli.txt").write_text("silinmemeli")
    for ad in ["VornikRudir", "  Vornik", "Vornik", "vornikRUDIR"]:
        (startup / ad / "alt").mkdir(parents=True)
        (startup / ad / "alt" / "eski.arb").write_text(ad)
    salt_okunur = startup / "  Vornik" / "alt" / "salt-okunur.txt"
    salt_okunur.write_text("x")
    salt_okunur.chmod(0o444)
    bos = wine.klasor("C:\\Disarida\\bos")
    # Links to folders outside: Wine shows them as reparse points and, unlike
    # Windows, cannot remove them as themselves; what they point to must survive.
    os.symlink(disarida, startup / "VornikRudir" / "alt" / "bag")
    os.symlink(bos, startup / "VornikRudir" / "bag-bos")
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    # "vornikRUDIR" is "VornikRudir" to Windows: it goes too (Wine's Unix folder can hold both).
    assert sorted(p.name for p in startup.iterdir()) == ["Vornik", "Vornik Rudir", "VornikRudir"]
    assert sorted(str(p.relative_to(startup)) for p in (startup / "VornikRudir").rglob("*")) == [
        "VornikRudir/alt", "VornikRudir/alt/bag", "VornikRudir/bag-bos"]
    assert sorted(p.name for p in disarida.iterdir()) == ["degerli.txt"]
    assert (disarida / "degerli.txt").read_text() == "silinmemeli"
    assert bos.is_dir()
    bag = STARTUP + "\\VornikRudir\\bag-bos"
    neden = wine.sistem_mesaji(4390) or "winapi error #4390"  # the link itself could not be had
    # The two folders of the name "VornikRudir" in the order the listing gives them.
    assert sorted(wine.log()[2:4]) == ['eski klasör silindi: "VornikRudir"',
                                       'eski klasör silinemedi "VornikRudir": remove %s: %s' % (bag, neden)]
    assert wine.log()[4] == 'eski klasör silindi: "  Vornik"'
    assert "kuruldu: " + STARTUP + "\\Vornik Rudir" in wine.log()


def test_artik_dosyalar_buyuk_harfli_uzantilarla(wine, payload):
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    (d / "alt").mkdir(parents=True)
    for ad in ["ESKI.TXT", "Simge.BMP", "notlar.doc", "Vornik Rudir.arb", "alt/ic.txt"]:
        (d / ad).write_text("eski")
    (d / "Vornik Rudir.txt").write_bytes(b"daha uzun eski icerik " * 1000)  # cut to the new length
    assert wine.kur("/sessiz").kod == 0
    assert (d / "Vornik Rudir.txt").read_bytes() == payload["Vornik Rudir.txt"]
    assert sorted(p.name for p in d.iterdir()) == sorted(list(beklenen(payload)) + ["alt", "notlar.doc"])
    assert (d / "alt" / "ic.txt").exists()
    assert (d / "Vornik Rudir.arb").read_bytes() == payload["Vornik Rudir.arb"]
    assert wine.log()[2:4] == ["eski dosya silindi: ESKI.TXT", "eski dosya silindi: Simge.BMP"]


@pytest.mark.parametrize("ad,eski", [("vornik rudir.ARB", False), ("VORNIK RUDIR.ARB", True), ("hakkinda.bmp", True)])
def test_baska_harfli_surum_dosyasi_surumunkidir_silinmez(wine, payload, ad, eski):
    """A release's file copied in by hand under another letter case: Windows takes it for the release's file.
    It stays with the same bytes, is replaced (under its own name) with others, and is never removed as a
    leftover: afterwards the folder holds one file of each of the release's names."""
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    d.mkdir()
    surumdeki = next(n for n in payload if n.lower() == ad.lower())
    (d / ad).write_bytes(b"eski surumun baytlari" if eski else payload[surumdeki])
    once = os.stat(d / ad)
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert not [s for s in wine.log() if s.startswith("eski dosya silindi")]
    ozgun = {n: v for n, v in beklenen(payload).items() if n != surumdeki}
    assert kurulanlar(d) == dict(ozgun, **{ad: payload[surumdeki]})
    if not eski:
        assert os.stat(d / ad).st_ino == once.st_ino and os.stat(d / ad).st_mtime_ns == once.st_mtime_ns


def test_acik_dosyali_eski_klasor_loglanir_kurulum_surer(wine, arac, payload):
    startup = hexagon(wine)
    eski = startup / "VornikRudir"
    eski.mkdir()
    acik = eski / "acik.arb"
    acik.write_text("kullanımda")
    arac("tutucu.exe", wine.windows(acik))
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    yol = STARTUP + "\\VornikRudir\\acik.arb"
    assert wine.log()[2] == 'eski klasör silinemedi "VornikRudir": remove %s: %s' % (yol, wine.sistem_mesaji(32))
    assert acik.exists()
    assert kurulanlar(startup / "Vornik Rudir") == beklenen(payload)


def test_salt_okunur_ikinci_ad_silinmez_disaridakinin_niteligi_degismez(wine, payload):
    """A leftover name that is a second name of a read-only file elsewhere: removing it must not clear the
    other file's read-only attribute, which both names share. A read-only leftover of its own goes."""
    startup = hexagon(wine)
    d = startup / "Vornik Rudir"
    d.mkdir()
    disarida = wine.klasor("C:\\Disarida") / "salt-okunur.bmp"
    disarida.write_bytes(b"dokunulmaz")
    disarida.chmod(0o444)
    os.link(disarida, d / "Eski.bmp")
    kendi = d / "Kendi.txt"
    kendi.write_bytes(b"eski surumun")
    kendi.chmod(0o444)
    r = wine.kur("/sessiz")
    assert r.kod == 0, r
    assert disarida.read_bytes() == b"dokunulmaz"
    assert disarida.stat().st_mode & 0o222 == 0, oct(disarida.stat().st_mode)
    assert not kendi.exists()
    assert "eski dosya silindi: Kendi.txt" in wine.log()
    assert "eski dosya silindi: Eski.bmp" not in wine.log()
