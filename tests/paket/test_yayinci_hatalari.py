"""A publisher's mistakes, made as a publisher makes them: each ends the build with one line that names the cause,
and leaves the release folder without an executable and an MSI package of different builds. A setting refused when
configuring is refused before anything is written."""
import os
import subprocess
from pathlib import Path

import pytest

KAYNAK = Path(__file__).resolve().parents[2]
PROGRAM, MSI = "VornikRudir-Kurulum.exe", "VornikRudir-Kurulum.msi"
PIN = "Gizli-Pin-2291"


def calistir(komut, ortam=None):
    temiz = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
    return subprocess.run([str(k) for k in komut], capture_output=True, text=True, env=dict(temiz, **(ortam or {})))


def yapilandir(klasor, payload, *ayarlar):
    return calistir(["cmake", "-S", KAYNAK, "-B", klasor, "-G", "Ninja",
                     "-DCMAKE_TOOLCHAIN_FILE=%s" % (KAYNAK / "cmake" / "mingw-w64.cmake"),
                     "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DKURULUM_SURUM=1.6.0", "-DKURULUM_YAYIN=2027-03-01 09:00",
                     "-DKURULUM_PAYLOAD=%s" % payload, *ayarlar])


def hata_satiri(cikti):
    """The first line of the failure's own words: past ninja's progress and its echo of the failed command, and
    CMake's header of an error."""
    satirlar = cikti.splitlines()
    if any(s.startswith("FAILED: ") for s in satirlar):
        satirlar = satirlar[next(i for i, s in enumerate(satirlar) if s.startswith("FAILED: ")) + 2:]
    for s in satirlar:
        if s.strip() and not s.startswith(("CMake Error at", "[", "-- ")):
            return s.strip()
    return None


@pytest.fixture(scope="module")
def payload(tmp_path_factory):
    klasor = tmp_path_factory.mktemp("dagitim") / "payload"
    (klasor / "Makrolar").mkdir(parents=True)
    (klasor / "Vornik Işık.arb").write_bytes(b"proje-8812")
    (klasor / "Makrolar" / "Çizim Şablonu.txt").write_bytes("Açıklama: ölçü ğ".encode("cp1254"))
    return klasor


YOK = "/yok/Orvant Dağıtım"

YAPILANDIRMA = [
    # settings, the first line of the error
    (["-DKURULUM_SIRKET=Orvant Yazılım Şirkəti"],
     'KURULUM_SIRKET "Orvant Yazılım Şirkəti": holds the letter ə (U+0259), which the code page of the MSI '
     "package's texts, Windows-1254, does not have"),
    (["-DKURULUM_URUN=Vornik Işık ★"],
     'KURULUM_URUN "Vornik Işık ★": holds the letter ★ (U+2605), which the code page of the MSI package\'s texts, '
     "Windows-1254, does not have"),
    (["-DKURULUM_IMZA_PAROLA=" + PIN],
     "KURULUM_IMZA_PAROLA (its value not repeated): a password or PIN is never a setting, as the cache would keep "
     "it; give it in the environment variable KURULUM_IMZA_PAROLA when building (the entry was removed from the "
     "cache)"),
    (["-DKURULUM_SURUM=1.300.0"],
     'KURULUM_SURUM "1.300.0": must be major.minor.patch: major and minor 0 to 255, patch 0 to 65535, without '
     "leading zeros"),
    (["-DKURULUM_SURUM=1.05.0"],
     'KURULUM_SURUM "1.05.0": must be major.minor.patch: major and minor 0 to 255, patch 0 to 65535, without '
     "leading zeros"),
    (["-DKURULUM_PAYLOAD=" + YOK],
     'KURULUM_PAYLOAD "%s": no such folder; name the folder the add-in\'s distribution files are in, filled with '
     "tools/payload_hazirla.py /path/to/distribution" % YOK),
]


@pytest.mark.parametrize("ayarlar,hata", YAPILANDIRMA,
                         ids=["sirket-1254-disi", "urun-1254-disi", "parola-ayar", "surum-300", "surum-basta-sifir",
                              "payload-yok"])
def test_yapilandirmada_reddedilir_hicbir_sey_yazilmadan(tmp_path, payload, ayarlar, hata):
    klasor = tmp_path / "yayin"
    r = yapilandir(klasor, payload, *ayarlar)
    assert r.returncode != 0
    assert hata_satiri(r.stderr) == hata, r.stderr
    assert not (klasor / "uretilen").exists() and not (klasor / PROGRAM).exists() and not (klasor / MSI).exists()
    assert PIN not in (klasor / "CMakeCache.txt").read_text()


@pytest.fixture(scope="module")
def yayin(tmp_path_factory, payload):
    """A release folder built once with Turkish names; each case below breaks it, then builds it whole again."""
    klasor = tmp_path_factory.mktemp("yayin") / "derleme"
    r = yapilandir(klasor, payload, "-DKURULUM_SIRKET=Orvant Yazılım", "-DKURULUM_URUN=Vornik Işık")
    assert r.returncode == 0, r.stdout + r.stderr
    return klasor


def msibuild_bozuk(tmp_path, payload):
    """An MSI step that fails: msibuild stops (a full disk, say) after the executable is linked."""
    bin_ = tmp_path / "bin"
    bin_.mkdir()
    (bin_ / "msibuild").write_text("#!/bin/sh\necho 'msibuild: write error: No space left on device' >&2\nexit 1\n")
    (bin_ / "msibuild").chmod(0o755)
    (payload / "Makrolar" / "yeni.txt").write_bytes(b"yeniden-baglanir")
    return {"PATH": "%s:%s" % (bin_, os.environ["PATH"])}, lambda: (payload / "Makrolar" / "yeni.txt").unlink()


def proje_gitti(tmp_path, payload):
    """The add-in project leaves the payload between two builds."""
    proje = payload / "Vornik Işık.arb"
    proje.rename(tmp_path / proje.name)
    return {}, lambda: (tmp_path / proje.name).rename(proje)


DERLEME = [
    (msibuild_bozuk, "msi_uret.py: msibuild -i failed: msibuild: write error: No space left on device"),
    (proje_gitti, None),
]


@pytest.mark.parametrize("boz,hata", DERLEME, ids=["msi-adimi", "payload-projesi"])
def test_derlemede_basarisizlik_iki_ciktiyi_da_kaldirir(tmp_path, payload, yayin, boz, hata):
    iyi = calistir(["cmake", "--build", yayin])
    assert iyi.returncode == 0, iyi.stdout + iyi.stderr
    assert (yayin / PROGRAM).exists() and (yayin / MSI).exists()
    ortam, onar = boz(tmp_path, payload)
    try:
        r = calistir(["cmake", "--build", yayin], ortam)
    finally:
        onar()
    assert r.returncode != 0
    beklenen = hata or ('KURULUM_PAYLOAD "%s": holds no add-in project (*.arb) at its top; fill it first with '
                        "tools/payload_hazirla.py /path/to/distribution (an installer without the add-in is built "
                        "only by the presets windows-test and dene)" % payload)
    assert hata_satiri(r.stdout + r.stderr) == beklenen, r.stdout + r.stderr
    assert not (yayin / PROGRAM).exists() and not (yayin / MSI).exists()
    # Mended, the next build makes both again.
    r = calistir(["cmake", "--build", yayin])
    assert r.returncode == 0, r.stdout + r.stderr
    assert (yayin / PROGRAM).exists() and (yayin / MSI).exists()
