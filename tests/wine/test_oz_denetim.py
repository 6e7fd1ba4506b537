"""A damaged copy of the test build: one bit flipped in an embedded file's bytes or in a path of
its index, found in the executable by searching for them. It installs nothing, removes nothing,
says so and ends with 1620; the intact build installs as before."""
import shutil

import pytest

HKLM = "HKLM\\SOFTWARE\\Hexagon\\ALPHACAM\\ALPHACAM\\LICOMDIR"
STARTUP = "C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"
KALDIRMA = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vornik Rudir"
MESAJ = "Kurulum dosyası bozuk: %s.\n\nYeniden indirin."
ICERIK = "dosya içerikleri: sağlama değeri tutmuyor"
DIZIN = "dizin ve ayarlar: sağlama değeri tutmuyor"


def bozuk_kopya(wine, payload, tmp_path, bozulma):
    """A copy of the test build with one bit flipped: in the middle of the add-in project's bytes,
    or in the index's path of "Vornik Rudir.txt" (which would then be written as "Vornik Rudir.tyt")."""
    veri = bytearray(wine.kurulum.read_bytes())
    if bozulma == "icerik":
        arb = payload["Vornik Rudir.arb"]
        yer = veri.find(arb)
        assert yer > 0 and veri.find(arb, yer + 1) < 0
        veri[yer + len(arb) // 2] ^= 0x01
    else:
        yol = b"payload/Vornik Rudir.txt\0"
        yer = veri.find(yol)
        assert yer > 0 and veri.find(yol, yer + 1) < 0
        veri[yer + len("payload/Vornik Rudir.t")] ^= 0x01
    kopya = tmp_path / "VornikRudir-Kurulum.exe"
    kopya.write_bytes(bytes(veri))
    return kopya


def kurulanlar(klasor):
    return {p.name: p.read_bytes() for p in klasor.iterdir()} if klasor.exists() else None


def durum(wine, startup):
    """What a run may change: the Startup folder, the kept uninstaller, the Apps & Features entry."""
    return (sorted(p.relative_to(startup).as_posix() for p in startup.rglob("*")),
            {p.name: p.read_bytes() for p in startup.rglob("*") if p.is_file()},
            kurulanlar(wine.unix("C:\\Program Files\\Vornik Rudir")), wine.kayit_degerleri(KALDIRMA))


@pytest.mark.parametrize("bozulma, denetim", [("icerik", ICERIK), ("yol", DIZIN)])
@pytest.mark.parametrize("onceden", ["bos", "kurulu"])
def test_bozuk_kopya_sessizce_1620_ile_hicbir_sey_yazmaz(wine, payload, tmp_path, bozulma, denetim, onceden):
    wine.kayit(HKLM, "C:\\ALPHACAM")
    startup = wine.klasor(STARTUP)
    if onceden == "kurulu":
        assert wine.kur("/sessiz").kod == 0
        assert kurulanlar(startup / "Vornik Rudir")["Vornik Rudir.txt"] == payload["Vornik Rudir.txt"]
        wine.log_dosyasi().unlink()
    once = durum(wine, startup)
    r = wine.kur("/sessiz", program=bozuk_kopya(wine, payload, tmp_path, bozulma), ortam={})
    assert r.kod == 1620, r
    assert wine.log(hepsi=True)[2:] == ["MESAJ: " + (MESAJ % denetim).split("\n")[0], "", "Yeniden indirin.",
                                        "neden: kurulum dosyası bozuk: " + denetim, "çıkış kodu: 1620"], r
    assert durum(wine, startup) == once


def test_bozuk_kopyanin_kutusu(wine, payload, tmp_path):
    wine.kayit(HKLM, "C:\\ALPHACAM")
    startup = wine.klasor(STARTUP)
    surec = wine.baslat(program=bozuk_kopya(wine, payload, tmp_path, "icerik"), ortam={}, iz=True)
    pencere = wine.kutu_bekle(surec)
    assert pencere, wine.bitir(surec, 5)
    wine.ekran_goruntusu(tmp_path / "bozuk.png")
    assert wine.kutu_metinleri(surec) == [MESAJ % ICERIK]
    wine.tusla(pencere, "Return")
    assert wine.bitir(surec).kod == 1620
    assert list(startup.iterdir()) == []
    assert wine.kayit_degerleri(KALDIRMA) is None


def test_saglam_kopya_kurar(wine, payload, tmp_path):
    """The same bytes copied elsewhere: the check reads the image, not the path it came from."""
    wine.kayit(HKLM, "C:\\ALPHACAM")
    startup = wine.klasor(STARTUP)
    kopya = tmp_path / "VornikRudir-Kurulum.exe"
    shutil.copy(wine.kurulum, kopya)
    r = wine.kur("/sessiz", program=kopya)
    assert r.kod == 0, r
    assert kurulanlar(startup / "Vornik Rudir") == {a: v for a, v in payload.items() if a != ".gitkeep"}
