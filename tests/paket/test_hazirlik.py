"""The preparation step that fills payload/ from the add-in's distribution folder."""
import subprocess
import sys
from pathlib import Path

BETIK = Path(__file__).resolve().parents[2] / "tools" / "payload_hazirla.py"


def hazirla(*argumanlar):
    return subprocess.run([sys.executable, BETIK, *map(str, argumanlar)], capture_output=True, text=True)


def agac(klasor):
    return {str(p.relative_to(klasor)): p.read_bytes() if p.is_file() else None for p in sorted(klasor.rglob("*"))}


def test_doldurur_yer_tutucuyu_korur_eskileri_siler(tmp_path):
    kaynak, hedef = tmp_path / "dagitim", tmp_path / "payload"
    (kaynak / "alt").mkdir(parents=True)
    (kaynak / "Vornik Rudir.arb").write_bytes(b"yeni proje")
    (kaynak / "Vornik Rudir.txt").write_bytes(b"$1")
    (kaynak / "alt" / "Ikon.bmp").write_bytes(b"BM")
    (kaynak / ".gitkeep").write_text("kaynağınki")
    (hedef / "eski-alt").mkdir(parents=True)
    (hedef / ".gitkeep").write_text("yer tutucu")
    (hedef / "Vornik Rudir.arb").write_bytes(b"eski proje")
    (hedef / "Kaldirilan.bmp").write_bytes(b"eski")
    (hedef / "eski-alt" / "x.txt").write_bytes(b"eski")
    (hedef / "Vornik Rudir.txt").write_bytes(b"$1")
    r = hazirla(kaynak, hedef)
    assert r.returncode == 0, r.stderr
    assert agac(hedef) == {".gitkeep": b"yer tutucu", "Vornik Rudir.arb": b"yeni proje",
                           "Vornik Rudir.txt": b"$1", "alt": None, "alt/Ikon.bmp": b"BM"}
    assert r.stdout.splitlines() == [
        "payload_hazirla: removed eski-alt/x.txt",
        "payload_hazirla: removed eski-alt/",
        "payload_hazirla: removed Kaldirilan.bmp",
        "payload_hazirla: copied Vornik Rudir.arb (10 bytes)",
        "payload_hazirla: copied alt/Ikon.bmp (2 bytes)",
        "payload_hazirla: %s holds 3 files, 14 bytes (2 copied, 2 removed, 1 unchanged)" % hedef]


def test_windows_ve_macosun_biraktiklari_kurulmaz(tmp_path):
    """Thumbs.db and the like would be installed on every machine, and a lock file is no add-in project."""
    kaynak, hedef = tmp_path / "dagitim", tmp_path / "payload"
    birakilanlar = ["Thumbs.db", "desktop.ini", "alt/THUMBS.DB", "alt/Desktop.ini", ".DS_Store", "alt/._Ikon.bmp",
                    "~$Vornik Rudir.arb", "alt/ehthumbs.db", "__MACOSX/Vornik Rudir.arb", "$RECYCLE.BIN/x.bmp"]
    for yol in ["Vornik Rudir.arb", "alt/Ikon.bmp"] + birakilanlar:
        (kaynak / yol).parent.mkdir(parents=True, exist_ok=True)
        (kaynak / yol).write_bytes(b"12345")
    hedef.mkdir()
    (hedef / "Thumbs.db").write_bytes(b"an earlier run's")
    r = hazirla(kaynak, hedef)
    assert r.returncode == 0, r.stderr
    assert agac(hedef) == {"Vornik Rudir.arb": b"12345", "alt": None, "alt/Ikon.bmp": b"12345"}
    disarida = [s for s in r.stdout.splitlines() if "left out" in s]
    adlar = sorted({"__MACOSX/", "$RECYCLE.BIN/"} | {y for y in birakilanlar if not y.startswith(("__", "$"))})
    assert len(disarida) == 1 and "would be installed on every machine" in disarida[0]
    assert disarida[0].endswith(": " + ", ".join(adlar)), disarida[0]
    assert "removed Thumbs.db" in r.stdout
    assert r.stdout.splitlines()[-1].endswith("holds 2 files, 10 bytes (2 copied, 1 removed, 0 unchanged)")

    # Only a lock file at the top: no project.
    (kaynak / "Vornik Rudir.arb").unlink()
    r = hazirla(kaynak, hedef)
    assert r.returncode != 0 and "no add-in project (*.arb)" in r.stderr


def test_yardim(tmp_path):
    r = hazirla("--help")
    assert r.returncode == 0 and r.stdout.startswith("usage: payload_hazirla.py") and "Thumbs.db" in r.stdout
    assert not (tmp_path / "--help").exists() and r.stderr == ""


def test_eksik_kaynakta_net_hata_ve_degisiklik_yok(tmp_path):
    hedef = tmp_path / "payload"
    hedef.mkdir()
    (hedef / "Vornik Rudir.arb").write_bytes(b"dokunulmamali")
    projesiz = tmp_path / "projesiz"
    (projesiz / "alt").mkdir(parents=True)
    (projesiz / "alt" / "gizli.arb").write_bytes(b"alt klasorde")
    (projesiz / "Vornik Rudir.txt").write_bytes(b"$1")
    for kaynak, neden in [(tmp_path / "yok", "distribution folder not found"),
                          (projesiz, "no add-in project (*.arb)")]:
        r = hazirla(kaynak, hedef)
        assert r.returncode != 0
        assert neden in r.stderr and str(kaynak) in r.stderr
        assert agac(hedef) == {"Vornik Rudir.arb": b"dokunulmamali"}


def test_windowsun_tek_sandigi_adlar_reddedilir_hicbir_sey_degismez(tmp_path):
    """Two names Windows takes for one (letter case through Windows' table: i is I, ı and İ are letters of their
    own): only one could be installed. Refused when the payload is prepared, and again when it is embedded."""
    kaynak, hedef = tmp_path / "dagitim", tmp_path / "payload"
    for yol in ["Vornik Rudir.arb", "Menu.bmp", "menu.BMP", "alt/Ikon.bmp", "ALT/x.txt", "Dosya.txt", "dosya.txt ",
                "İkon.bmp", "ıkon.bmp", "ikon.bmp", "Ağaç Şekli.bmp", "AĞAÇ ŞEKLI.BMP"]:
        (kaynak / yol).parent.mkdir(parents=True, exist_ok=True)
        (kaynak / yol).write_bytes(b"x")
    hedef.mkdir()
    (hedef / "onceki.txt").write_bytes(b"kalir")
    r = hazirla(kaynak, hedef)
    assert r.returncode != 0
    assert agac(hedef) == {"onceki.txt": b"kalir"}
    satir = r.stderr.strip()
    assert satir.startswith("payload_hazirla: names Windows takes for one"), satir
    ciftler = set(satir.split(": ", 2)[2].split("; "))
    assert ciftler == {"Menu.bmp and menu.BMP", "ALT and alt", "AĞAÇ ŞEKLI.BMP and Ağaç Şekli.bmp"}, ciftler

    # The build's own step, on a folder filled some other way.
    gomme = Path(__file__).resolve().parents[2] / "tools" / "payload_uret.py"
    r = subprocess.run([sys.executable, gomme, kaynak, tmp_path / "v.S", tmp_path / "d.cpp", tmp_path / "p.d",
                        tmp_path / "ayarlar.hex"], capture_output=True, text=True)
    assert r.returncode != 0
    assert "names Windows takes for one" in r.stderr and "Menu.bmp and menu.BMP" in r.stderr, r.stderr
    assert not (tmp_path / "d.cpp").exists()


def test_windowsun_ayri_tuttugu_turkce_adlar_hazirlanir(tmp_path):
    """What NTFS keeps apart is two files: Hakkinda.bmp beside Hakkında.bmp, ikon, ıkon and İkon."""
    kaynak, hedef = tmp_path / "dağıtım", tmp_path / "payload"
    adlar = ["Vornık Rudır.arb", "Hakkinda.bmp", "Hakkında.bmp", "Şekiller/ikon.bmp", "Şekiller/ıkon.bmp",
             "Şekiller/İkon.bmp", "Ölçüler/çizgi ağırlığı.txt"]
    for yol in adlar:
        (kaynak / yol).parent.mkdir(parents=True, exist_ok=True)
        (kaynak / yol).write_bytes(yol.encode())
    r = hazirla(kaynak, hedef)
    assert r.returncode == 0, r.stderr
    assert {k: v for k, v in agac(hedef).items() if v is not None} == {y: y.encode() for y in adlar}
    gomme = Path(__file__).resolve().parents[2] / "tools" / "payload_uret.py"
    (tmp_path / "ayarlar.hex").write_text("\n" * 6)
    r = subprocess.run([sys.executable, gomme, hedef, tmp_path / "v.S", tmp_path / "d.cpp", tmp_path / "p.d",
                        tmp_path / "ayarlar.hex"], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert "Hakk\\304\\261nda.bmp" in (tmp_path / "d.cpp").read_text()
