"""Windows' upper-case table as the build, the configure check and the payload preparation make it
(tools/ad_kurali.py): read from a volume that mkntfs formats, refused unless its md5 is that table's."""
import hashlib
import os
import subprocess
import sys
from pathlib import Path

import pytest

ARACLAR = Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(ARACLAR))
import ad_kurali  # noqa: E402

WINDOWS_MD5 = "7ff498a44e45e77374cc7c962b1b92f2"


@pytest.fixture(scope="module")
def tablo():
    return ad_kurali.windows_table()


def test_tablo_mkntfsin_yazdigi_windows_tablosu_uyarilar_gosterilmez(tmp_path):
    cikti = tmp_path / "tablo.bin"
    r = subprocess.run([sys.executable, ARACLAR / "ad_kurali.py", "table", cikti], capture_output=True, text=True)
    assert r.returncode == 0 and r.stderr == "" and r.stdout == "", r.stderr
    veri = cikti.read_bytes()
    assert len(veri) == 131072 and hashlib.md5(veri).hexdigest() == WINDOWS_MD5


@pytest.mark.parametrize("a, b, ayni", [
    ("Hakkinda.bmp", "HAKKINDA.BMP", True),
    ("Hakkinda.bmp", "Hakkında.bmp", False),
    ("Hakkında.bmp", "HAKKıNDA.BMP", True),
    ("İkon.bmp", "ikon.bmp", False),
    ("Vornik Rudir", "Vornık Rudır", False),
    ("Şekil Ağacı", "ŞEKİL AĞACı", False),
    ("Şekil Ağacı", "şekil ağacı", True),
    ("Çizgi Ölçüsü", "ÇIZGI ÖLÇÜSÜ", True),
    ("σ", "Σ", True),
    ("ς", "Σ", False),
    ("ſ", "S", False),
    ("\u00B5", "\u039C", False),
    ("ǅ", "Ǆ", False),
    ("ⴀ", "Ⴀ", True),
    ("ა", "Ა", False),
    ("ꭰ", "Ꭰ", False),
    ("ß", "ẞ", False),
    ("\U00010428", "\U00010400", False),
])
def test_adlar_windowsun_tablosuyla(tablo, a, b, ayni):
    assert (ad_kurali.key(a, tablo) == ad_kurali.key(b, tablo)) == ayni
    assert bool(ad_kurali.collisions([a, b], tablo)) == ayni


def sahte_ntfscat(klasor, veri):
    """A folder for PATH whose ntfscat prints these bytes in place of the volume's table."""
    klasor.mkdir()
    (klasor / "veri.bin").write_bytes(veri)
    betik = klasor / "ntfscat"
    betik.write_text("#!/bin/sh\nexec cat '%s'\n" % (klasor / "veri.bin"))
    betik.chmod(0o755)
    return {**os.environ, "PATH": "%s:%s" % (klasor, os.environ["PATH"])}


def unicode_kurali_tablosu(tablo):
    """The table with Unicode's answer for ı: its upper case I."""
    t = list(tablo)
    t[0x131] = 0x49
    return b"".join(u.to_bytes(2, "little") for u in t)


def test_baska_baytlar_reddedilir_ne_geldigi_soylenir(tmp_path, tablo):
    """The build's generator, the configure check's and the preparation's: each refuses a table that is not
    Windows' and names what it got; the build writes no output."""
    for ad, veri in [("unicode", unicode_kurali_tablosu(tablo)), ("kisa", b"\x00" * 1000)]:
        ortam = sahte_ntfscat(tmp_path / ad, veri)
        beklenen = "is %s bytes, md5 %s; Windows' upper-case table is 131,072 bytes, md5 %s" % (
            "{:,}".format(len(veri)), hashlib.md5(veri).hexdigest(), WINDOWS_MD5)
        cikti = tmp_path / (ad + ".inc")
        kaynak = tmp_path / (ad + "-dagitim")
        kaynak.mkdir()
        (kaynak / "Vornik Rudir.arb").write_bytes(b"ARB")
        for komut in ([ARACLAR / "unicode_uret.py", "/usr/share/unicode", cikti],
                      [ARACLAR / "ad_kurali.py", "same", "Vornik Rudir", "Vornık Rudır"],
                      [ARACLAR / "payload_hazirla.py", kaynak, tmp_path / (ad + "-payload")]):
            r = subprocess.run([sys.executable, *komut], capture_output=True, text=True, env=ortam)
            assert r.returncode != 0 and beklenen in r.stderr, (komut, r.stderr)
        assert not cikti.exists()
        assert not (tmp_path / (ad + "-payload")).exists()


def test_mkntfs_basarisizsa_ciktisi_gosterilir(tmp_path):
    klasor = tmp_path / "sahte"
    klasor.mkdir()
    (klasor / "mkntfs").write_text("#!/bin/sh\necho 'disk geometrisi okunamadı' >&2\nexit 3\n")
    (klasor / "mkntfs").chmod(0o755)
    ortam = {**os.environ, "PATH": "%s:%s" % (klasor, os.environ["PATH"])}
    r = subprocess.run([sys.executable, ARACLAR / "ad_kurali.py", "table", tmp_path / "t.bin"],
                       capture_output=True, text=True, env=ortam)
    assert r.returncode != 0
    assert "mkntfs -F -f -q" in r.stderr and "failed (3): disk geometrisi okunamadı" in r.stderr, r.stderr
    assert not (tmp_path / "t.bin").exists()
