#!/usr/bin/env python3
"""Fills the payload folder from the add-in's distribution folder, before a build.

Usage: payload_hazirla.py DISTRIBUTION_FOLDER [PAYLOAD_FOLDER]

PAYLOAD_FOLDER defaults to the repository's payload/. Every file of the
distribution folder is copied in (subfolders too); files and folders that the
distribution no longer has are removed, except the placeholder .gitkeep, which
stays as it is. Stops, changing nothing, when the distribution folder is missing
or holds no add-in project file (*.arb) at its top level.
"""
import filecmp
import os
import shutil
import sys

YER_TUTUCU = ".gitkeep"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip().splitlines()[2])
    kaynak = sys.argv[1]
    hedef = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(__file__), "..", "payload")
    if not os.path.isdir(kaynak):
        sys.exit("payload_hazirla: distribution folder not found: %s" % kaynak)
    if not any(ad.lower().endswith(".arb") and os.path.isfile(os.path.join(kaynak, ad)) for ad in os.listdir(kaynak)):
        sys.exit("payload_hazirla: no add-in project (*.arb) in %s" % kaynak)
    os.makedirs(hedef, exist_ok=True)

    istenen = set()
    for klasor, altlar, dosyalar in os.walk(kaynak):
        goreli = os.path.relpath(klasor, kaynak)
        for ad in altlar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            istenen.add(yol)
            os.makedirs(os.path.join(hedef, yol), exist_ok=True)
        for ad in dosyalar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            if yol == YER_TUTUCU:
                continue
            istenen.add(yol)
            kaynak_dosya, hedef_dosya = os.path.join(kaynak, yol), os.path.join(hedef, yol)
            if not (os.path.isfile(hedef_dosya) and filecmp.cmp(kaynak_dosya, hedef_dosya, shallow=False)):
                shutil.copyfile(kaynak_dosya, hedef_dosya)

    # Deepest first, so that folders are empty when their turn comes.
    for klasor, altlar, dosyalar in os.walk(hedef, topdown=False):
        goreli = os.path.relpath(klasor, hedef)
        for ad in dosyalar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            if yol != YER_TUTUCU and yol not in istenen:
                os.remove(os.path.join(hedef, yol))
        for ad in altlar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            if yol not in istenen:
                tam = os.path.join(hedef, yol)
                if os.path.islink(tam):
                    os.remove(tam)
                else:
                    shutil.rmtree(tam)


if __name__ == "__main__":
    main()
