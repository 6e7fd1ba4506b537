#!/usr/bin/python3
"""The release's outputs from the executable the linker made, all from this build or
none: the executable (signed, when the settings sign), then the MSI package built
from it (signed too).

    yayinla.py SETTINGS.json

SETTINGS.json (written by CMake when configuring): "imzasiz", the executable the
linker made; "program" and "msi", the output paths; "wxs", "simge", "yayin", what tools/msi_uret.py is given; "sertifika",
"anahtar" and "imza_secenekleri", what tools/imzala.sh is given (no certificate:
not signed).

Every output is removed first, and again when any step fails, so that a release
folder never holds an executable and an MSI package of different builds. A failing
step's own last line (its cause) is the last line printed.
"""
import json
import os
import shutil
import subprocess
import sys

ARACLAR = os.path.dirname(os.path.abspath(__file__))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        ayar = json.load(f)
    ciktilar = [ayar["program"], ayar["msi"]]
    imzasiz = ayar["imzasiz"]

    def hepsini_sil():
        for yol in ciktilar:
            if os.path.lexists(yol):
                os.remove(yol)

    def adim(*komut):
        if subprocess.run(komut).returncode != 0:
            hepsini_sil()
            sys.exit(1)

    def imzala(dosya):
        if ayar["sertifika"] or ayar["anahtar"]:
            adim(os.path.join(ARACLAR, "imzala.sh"), *ayar["imza_secenekleri"], dosya, ayar["sertifika"],
                 ayar["anahtar"])

    hepsini_sil()
    gecici = ayar["program"] + ".yeni"
    shutil.copyfile(imzasiz, gecici)
    shutil.copymode(imzasiz, gecici)
    os.replace(gecici, ayar["program"])
    imzala(ayar["program"])
    adim(sys.executable, os.path.join(ARACLAR, "msi_uret.py"), ayar["wxs"], ayar["program"], ayar["simge"],
         ayar["yayin"], ayar["msi"])
    imzala(ayar["msi"])


if __name__ == "__main__":
    main()
