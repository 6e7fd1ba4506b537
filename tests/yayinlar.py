#!/usr/bin/env python3
"""Release builds of the sample payload that several tests share, one folder each
under the test build's `yayinlar/`: built once per test run (the first user builds,
later ones find nothing to do), one build at a time.

    yayinlar.py TEST_BUILD_FOLDER     builds every variant the tests use
"""
import fcntl
import os
import subprocess
import sys
from pathlib import Path

KAYNAK = Path(__file__).resolve().parents[1]
# (version, folder name, settings): the versions the update and MSI tests install, the
# first again in a folder whose path holds a blank, for reproducibility, and a
# Turkish publisher's names.
TURKCE = ("-DKURULUM_SIRKET=Orvant Yazılım", "-DKURULUM_URUN=Vornik Işık")
DEGISKELER = [("1.4.0", "surum-1.4.0", ()), ("1.5.0", "surum-1.5.0", ()), ("1.4.0", "ikinci derleme", ()),
              ("1.4.0", "turkce", TURKCE)]


def yayin_derle(derleme, surum, ad=None, ayarlar=()):
    """The executable of the release of the given version, built in derleme/yayinlar/<ad>
    (with the settings given, when it is first configured); its MSI package lies beside it."""
    kok = Path(derleme) / "yayinlar"
    kok.mkdir(exist_ok=True)
    klasor = kok / (ad or "surum-" + surum)
    ortam = {k: v for k, v in os.environ.items() if not k.startswith("KURULUM_IMZA_")}
    with open(kok / ".kilit", "w") as kilit:
        fcntl.flock(kilit, fcntl.LOCK_EX)
        komutlar = [["cmake", "--build", str(klasor)]]
        if not (klasor / "build.ninja").exists():
            komutlar.insert(0, ["cmake", "-S", str(KAYNAK), "-B", str(klasor), "-G", "Ninja",
                                "-DCMAKE_TOOLCHAIN_FILE=%s/cmake/mingw-w64.cmake" % KAYNAK,
                                "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DKURULUM_SURUM=" + surum,
                                "-DKURULUM_PAYLOAD=%s" % (Path(derleme) / "ornek-payload"), *ayarlar])
        for komut in komutlar:
            r = subprocess.run(komut, capture_output=True, text=True, env=ortam, timeout=1200)
            assert r.returncode == 0, r.stdout[-3000:] + r.stderr[-3000:]
    return klasor / "VornikRudir-Kurulum.exe"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for surum, ad, ayarlar in DEGISKELER:
        print(yayin_derle(sys.argv[1], surum, ad, ayarlar), flush=True)
