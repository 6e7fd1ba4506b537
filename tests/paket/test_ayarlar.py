"""Settings and payload checked when the build is configured: one-line errors."""
import subprocess
from pathlib import Path

import pytest

KAYNAK = Path(__file__).resolve().parents[2]
IYI = {"KURULUM_DAGITIM": "Vornik Rudir", "KURULUM_URUN": "Vornik Rudir", "KURULUM_SURUM": "1.4.0",
       "KURULUM_YAYIN": "2026-09-29 15:32", "KURULUM_SIRKET": "Orvant"}

DURUMLAR = [
    # variable, value, the rule's words in the error (None: accepted)
    ("KURULUM_DAGITIM", "  Vornik Rudir", None),
    ("KURULUM_DAGITIM", "Vornik.Rudir v2", None),
    ("KURULUM_DAGITIM", "", "must not be empty or blank"),
    ("KURULUM_DAGITIM", "   ", "must not be empty or blank"),
    ("KURULUM_DAGITIM", "Vornik Rudir ", "must not end in a blank or a dot"),
    ("KURULUM_DAGITIM", "Vornik.", "must not end in a blank or a dot"),
    ("KURULUM_DAGITIM", "Vornik:Rudir?", "none of < > :"),
    ("KURULUM_DAGITIM", "a/b", "none of < > :"),
    ("KURULUM_DAGITIM", "a\\b", "none of < > :"),
    ("KURULUM_DAGITIM", "a\tb", "control characters"),
    ("KURULUM_DAGITIM", "con", "device name"),
    ("KURULUM_DAGITIM", "LPT9.txt", "device name"),
    ("KURULUM_DAGITIM", "COM10", None),
    ("KURULUM_URUN", "", None),
    ("KURULUM_URUN", "Vornik  Rudir", None),
    ("KURULUM_URUN", "Vornik|Rudir", "for the log file"),
    # Windows Installer's ProductVersion: major and minor to 255, patch to 65535; one text per version.
    ("KURULUM_SURUM", "255.255.65535", None),
    ("KURULUM_SURUM", "0.0.0", None),
    ("KURULUM_SURUM", "1.10.100", None),
    ("KURULUM_SURUM", "1.300.0", "major and minor 0 to 255"),
    ("KURULUM_SURUM", "256.0.0", "major and minor 0 to 255"),
    ("KURULUM_SURUM", "1.0.65536", "patch 0 to 65535"),
    ("KURULUM_SURUM", "70000.0.1", "major and minor 0 to 255"),
    ("KURULUM_SURUM", "1.05.0", "without leading zeros"),
    ("KURULUM_SURUM", "01.5.0", "without leading zeros"),
    ("KURULUM_SURUM", "1.5.00", "without leading zeros"),
    ("KURULUM_SURUM", "1.4", "major.minor.patch"),
    ("KURULUM_SURUM", "1.4.0-beta", "major.minor.patch"),
    ("KURULUM_SURUM", "000001.0.0", "without leading zeros"),
    # The names the MSI package holds: any letter of Windows-1254, its code page.
    ("KURULUM_SIRKET", "Orvant Yazılım", None),
    ("KURULUM_SIRKET", "Çağrı Öğüt Şirketi İş Ürünleri", None),
    ("KURULUM_SIRKET", "Orvant Yazılım Şirkəti", "holds the letter ə (U+0259), which the code page of the MSI "
                                                 "package's texts, Windows-1254, does not have"),
    ("KURULUM_URUN", "Vornik Işık", None),
    ("KURULUM_URUN", "Vornik Işık ★", "holds the letter ★ (U+2605)"),
    ("KURULUM_DAGITIM", "Vornik Işık", None),
    ("KURULUM_DAGITIM", "Vornik Łuk", "holds the letter Ł (U+0141)"),
    ("KURULUM_YAYIN", "2024-02-29 00:00", None),
    ("KURULUM_YAYIN", "2000-02-29 23:59", None),
    ("KURULUM_YAYIN", "dün", "a real date and time"),
    ("KURULUM_YAYIN", "2023-02-29 10:00", "a real date and time"),
    ("KURULUM_YAYIN", "2100-02-29 10:00", "a real date and time"),
    ("KURULUM_YAYIN", "2026-04-31 10:00", "a real date and time"),
    ("KURULUM_YAYIN", "2026-09-29 24:00", "a real date and time"),
    ("KURULUM_YAYIN", "2026-09-29 15:60", "a real date and time"),
    ("KURULUM_YAYIN", "2026-9-29 15:32", "a real date and time"),
    # Earlier releases' folders: never the distribution folder as Windows names it.
    ("KURULUM_ESKI", "VornikRudir|  Vornik", None),
    ("KURULUM_ESKI", "VornikRudir|vornik rudir", '"vornik rudir" is the distribution folder'),
    ("KURULUM_ESKI", "Vornik Rudir", '"Vornik Rudir" is the distribution folder'),
    ("KURULUM_ESKI", "x|VORNIK RUDIR|y", '"VORNIK RUDIR" is the distribution folder'),
    # ı and İ are letters of their own: another add-in's folders, which NTFS keeps apart.
    ("KURULUM_ESKI", "x|VORNıK RUDıR|y", None),
    ("KURULUM_ESKI", "Vornık Rudır", None),
    ("KURULUM_ESKI", "VORNİK RUDİR", None),
    ("KURULUM_ESKI", "| |Vornik Rudir2", None),
    ("KURULUM_MSI_YUKSELTME_KODU", "5d1e8a43-2b7c-4f19-9a06-c3e7b18f4d52", None),
    ("KURULUM_MSI_YUKSELTME_KODU", "{5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D52}", "a GUID without braces"),
    ("KURULUM_MSI_YUKSELTME_KODU", "5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D5", "a GUID without braces"),
    ("KURULUM_MSI_YUKSELTME_KODU", "5D1E8A43-2B7C-4F19-9A06-C3E7B18F4D5G", "a GUID without braces"),
]


@pytest.mark.parametrize("degisken,deger,kural", DURUMLAR)
def test_ayar_kurallari(degisken, deger, kural, tmp_path):
    ayarlari_denetle(IYI, degisken, deger, kural, tmp_path)


@pytest.mark.parametrize("eski,kural", [
    ("ÇIZGI AĞACı", '"ÇIZGI AĞACı" is the distribution folder'),
    ("Çizgi|çizgi ağacı", '"çizgi ağacı" is the distribution folder'),
    ("ÇİZGİ AĞACI|Çizgi Ağaci|Cizgi Agaci", None),
])
def test_turkce_dagitim_adi(eski, kural, tmp_path):
    turkce = dict(IYI, KURULUM_DAGITIM="Çizgi Ağacı", KURULUM_URUN="Çizgi Ağacı Eklentisi")
    ayarlari_denetle(turkce, "KURULUM_ESKI", eski, kural, tmp_path)


def ayarlari_denetle(ayarlar, degisken, deger, kural, tmp_path):
    # Set in a script, as an initial cache would: -D on the command line drops trailing blanks.
    betik = tmp_path / "denetle.cmake"
    betik.write_text("".join("set(%s [=[%s]=])\n" % kv for kv in dict(ayarlar, **{degisken: deger}).items())
                     + "include([=[%s]=])\n" % (KAYNAK / "cmake" / "ayar_denetimi.cmake"), encoding="utf-8")
    r = subprocess.run(["cmake", "-P", str(betik)], capture_output=True, text=True)
    if kural is None:
        assert r.returncode == 0, r.stderr
        return
    assert r.returncode != 0
    satir = [s for s in r.stderr.splitlines() if s.startswith("   " + degisken)]
    assert len(satir) == 1, r.stderr
    assert satir[0].startswith('   %s "%s": ' % (degisken, deger)) and kural in satir[0], satir[0]


def yapilandir(klasor, *ayarlar):
    return subprocess.run(["cmake", "-S", str(KAYNAK), "-B", str(klasor), "-G", "Ninja",
                           "-DCMAKE_TOOLCHAIN_FILE=%s" % (KAYNAK / "cmake" / "mingw-w64.cmake"), "-DBUILD_TESTING=OFF",
                           *ayarlar], capture_output=True, text=True)


def test_yapilandirma_ayari_ve_projesiz_payloadi_reddeder(tmp_path):
    payload = tmp_path / "payload"
    payload.mkdir()
    (payload / ".gitkeep").write_text("yer tutucu")
    (payload / "Vornik Rudir.txt").write_text("metin")
    r = yapilandir(tmp_path / "d1", "-DKURULUM_PAYLOAD=%s" % payload)
    assert r.returncode != 0
    assert 'KURULUM_PAYLOAD "%s": holds no add-in project (*.arb)' % payload in r.stderr
    assert "tools/payload_hazirla.py" in r.stderr
    r = yapilandir(tmp_path / "d2", "-DKURULUM_PAYLOAD=%s" % payload, "-DKURULUM_SURUM=70000.0.1")
    assert ('   KURULUM_SURUM "70000.0.1": must be major.minor.patch: major and minor 0 to 255, patch 0 to 65535, '
            'without leading zeros') in r.stderr.splitlines()
    # The option that once let it through is no longer read.
    r = yapilandir(tmp_path / "d3", "-DKURULUM_PAYLOAD=%s" % payload, "-DKURULUM_PROJESIZ_PAYLOAD=ON")
    assert r.returncode != 0 and "holds no add-in project (*.arb)" in r.stderr
    assert "KURULUM_PROJESIZ_PAYLOAD is no longer read" in r.stderr
    # With a project, in any letter case: it configures.
    (payload / "Vornik Rudir.ARB").write_bytes(b"proje")
    assert yapilandir(tmp_path / "d4", "-DKURULUM_PAYLOAD=%s" % payload).returncode == 0
