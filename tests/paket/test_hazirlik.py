"""The preparation step that fills payload/ from the add-in's distribution folder."""
import subprocess
import sys
from pathlib import Path

BETIK = Path(__file__).resolve().parents[2] / "tools" / "payload_hazirla.py"


def hazirla(kaynak, hedef):
    return subprocess.run([sys.executable, BETIK, kaynak, hedef], capture_output=True, text=True)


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
    r = hazirla(kaynak, hedef)
    assert r.returncode == 0, r.stderr
    assert agac(hedef) == {".gitkeep": b"yer tutucu", "Vornik Rudir.arb": b"yeni proje",
                           "Vornik Rudir.txt": b"$1", "alt": None, "alt/Ikon.bmp": b"BM"}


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
