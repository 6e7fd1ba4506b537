"""A hostile local user racing the installer: a folder swapped for a link to an outside folder again and
again while the installer runs. Whatever the timing, nothing outside changes."""
import subprocess
import time

import pytest

from test_kurulum import hexagon

TURLAR = 6  # rounds of each case: the whole test stays well under a minute


@pytest.fixture(scope="module")
def yarisci(tmp_path_factory):
    kaynak = __file__.replace("test_yaris.py", "yarisci.c")
    program = tmp_path_factory.mktemp("yarisci") / "yarisci"
    subprocess.run(["cc", "-O2", "-o", str(program), kaynak], check=True)
    return program


def goruntu(klasor):
    """Everything below a folder: relative path -> bytes (or None for a folder)."""
    return {str(p.relative_to(klasor)): (None if p.is_dir() else p.read_bytes()) for p in klasor.rglob("*")}


@pytest.mark.parametrize("kaldir", [False, True], ids=["kurulum", "kaldirma"])
@pytest.mark.parametrize("klasor", ["Vornik Rudir", "Vornik Rudir/alt", "VornikRudir/alt"],
                         ids=["dagitim", "payload-alt", "onceki-alt"])
def test_takas_disaridakine_dokunmaz(wine, yarisci, klasor, kaldir):
    program = wine.derleme / "ikiz" / "VornikRudir-Kurulum.exe"
    startup = hexagon(wine)
    disari = wine.klasor("C:\\Disarida\\kanarya")
    for ad in ("Vornik Rudir.arb", "kopya.bmp", "ucuncu.txt", "alt.txt", "alt-b.eng", "degerli.doc"):
        (disari / ad).write_bytes(("dışarıdaki " + ad).encode())
    (disari / "derin").mkdir()
    (disari / "derin" / "ucuncu.txt").write_bytes(b"derindeki")
    once = goruntu(disari)
    isabet = 0
    for tur in range(TURLAR):
        # An installed release (for removing), an earlier release with a subfolder.
        if kaldir:
            assert wine.kur("/sessiz", program=program).kod == 0
        onceki = startup / "VornikRudir" / "alt"
        onceki.mkdir(parents=True, exist_ok=True)
        (onceki / "eski.txt").write_bytes(b"onceki")
        (startup / "Vornik Rudir" / "alt").mkdir(parents=True, exist_ok=True)
        asil = startup / klasor
        tuzak = asil.parent / ".tuzak"
        tuzak.symlink_to(disari)
        dur = wine.calisma / ("dur-%d" % tur)
        yaris = subprocess.Popen([str(yarisci), str(asil), str(tuzak), str(dur)], stdout=subprocess.PIPE)
        time.sleep(0.01 * tur)  # a different moment of the run each round
        r = wine.kur("/sessiz", *(["/kaldir"] if kaldir else []), program=program)
        dur.write_text("")
        takaslar = int(yaris.communicate(timeout=30)[0])
        assert yaris.returncode == 0
        tuzak.unlink()
        assert r.kod in (0, 1), r
        simdi = goruntu(disari)
        isabet += simdi != once
        assert simdi == once, "round %d, %d swaps, exit %d:\n%s" % (tur, takaslar, r.kod, r.cikti)
        subprocess.run(["rm", "-rf", str(startup / "VornikRudir"), str(startup / "Vornik Rudir")], check=True)
    assert isabet == 0
