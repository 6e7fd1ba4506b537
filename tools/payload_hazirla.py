#!/usr/bin/env python3
"""Fills the payload folder from the add-in's distribution folder, before a release build.

Every file of the distribution folder is copied in (subfolders too); files and
folders that the distribution no longer has are removed, except the placeholder
.gitkeep, which stays as it is. What Windows and macOS drop into folders by
themselves is left out, and named: it would be installed on every machine
(Thumbs.db, ehthumbs.db, desktop.ini, .DS_Store, ._* files, Office's ~$ lock
files, and folders such as __MACOSX and $RECYCLE.BIN). Stops, changing nothing,
when the distribution folder is missing or holds no add-in project (*.arb) at its
top, or when it holds names that Windows takes for one (letters compared through
Windows' upper-case table, as tools/ad_kurali.py does: "Menu.bmp" and "menu.BMP",
not "Hakkinda.bmp" and "Hakkında.bmp"), of which only one could be installed. Prints each file copied and removed, and the files and
bytes the payload holds.
"""
import argparse
import filecmp
import os
import shutil
import sys

import ad_kurali

YER_TUTUCU = ".gitkeep"
# Names compared without regard to case, as Windows does.
SISTEM_DOSYALARI = {"thumbs.db", "ehthumbs.db", "ehthumbs_vista.db", "desktop.ini", ".ds_store"}
SISTEM_ON_EKLERI = ("~$", "._")  # Office's lock files; macOS's AppleDouble files on foreign disks
SISTEM_KLASORLERI = {"__macosx", ".spotlight-v100", ".trashes", ".fseventsd", ".temporaryitems", "$recycle.bin",
                     "system volume information"}


def sistemin(ad, klasor):
    """True for what the system, not the add-in's makers, put into the folder."""
    kucuk = ad.lower()
    if klasor:
        return kucuk in SISTEM_KLASORLERI
    return kucuk in SISTEM_DOSYALARI or ad.startswith(SISTEM_ON_EKLERI)


def basamakli(sayi):
    return "{:,}".format(sayi)


def main():
    ayrac = argparse.ArgumentParser(prog="payload_hazirla.py", description=__doc__,
                                    formatter_class=argparse.RawDescriptionHelpFormatter,
                                    epilog="Example: tools/payload_hazirla.py /path/to/distribution")
    ayrac.add_argument("kaynak", metavar="DISTRIBUTION_FOLDER", help="the add-in's distribution files")
    ayrac.add_argument("hedef", metavar="PAYLOAD_FOLDER", nargs="?",
                       default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "payload")),
                       help="the folder the build embeds (default: the repository's payload/)")
    secenekler = ayrac.parse_args()
    kaynak, hedef = secenekler.kaynak, secenekler.hedef
    if not os.path.isdir(kaynak):
        sys.exit("payload_hazirla: distribution folder not found: %s" % kaynak)

    # What will be there: relative path -> is a folder. Left out: relative paths.
    istenen, disarida = {}, []
    for klasor, altlar, dosyalar in os.walk(kaynak):
        goreli = os.path.relpath(klasor, kaynak)
        for ad in list(altlar):
            yol = os.path.normpath(os.path.join(goreli, ad))
            if sistemin(ad, True):
                disarida.append(yol + os.sep)
                altlar.remove(ad)  # not walked into
            else:
                istenen[yol] = True
        for ad in dosyalar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            if sistemin(ad, False):
                disarida.append(yol)
            elif yol != YER_TUTUCU:
                istenen[yol] = False
    if not any(not klasor and os.sep not in yol and yol.lower().endswith(".arb") for yol, klasor in istenen.items()):
        sys.exit("payload_hazirla: no add-in project (*.arb) in %s" % kaynak)
    try:
        tablo = ad_kurali.windows_table()
    except ad_kurali.TableError as e:
        sys.exit("payload_hazirla: %s" % e)
    cakisanlar = ad_kurali.collisions(sorted(istenen), tablo)
    if cakisanlar:
        sys.exit("payload_hazirla: names Windows takes for one (letters compared without regard to case) in %s: %s"
                 % (kaynak, "; ".join("%s and %s" % c for c in cakisanlar)))

    os.makedirs(hedef, exist_ok=True)
    fazlalar = []
    for klasor, altlar, dosyalar in os.walk(hedef):
        goreli = os.path.relpath(klasor, hedef)
        for ad in altlar + dosyalar:
            yol = os.path.normpath(os.path.join(goreli, ad))
            tam = os.path.join(hedef, yol)
            klasor_mu = os.path.isdir(tam) and not os.path.islink(tam)
            if yol != YER_TUTUCU and istenen.get(yol) != klasor_mu:
                fazlalar.append((yol, klasor_mu))
    # A folder's contents sort after it: in reverse they go first, and the folder is empty in its turn.
    kaldirilan = 0
    for yol, klasor_mu in sorted(fazlalar, reverse=True):
        if klasor_mu:
            os.rmdir(os.path.join(hedef, yol))
            print("payload_hazirla: removed %s%s" % (yol, os.sep))
        else:
            os.remove(os.path.join(hedef, yol))
            kaldirilan += 1
            print("payload_hazirla: removed %s" % yol)

    kopyalanan = 0
    for yol, klasor in sorted(istenen.items()):
        hedef_yol = os.path.join(hedef, yol)
        if klasor:
            os.makedirs(hedef_yol, exist_ok=True)
            continue
        kaynak_dosya = os.path.join(kaynak, yol)
        if not (os.path.isfile(hedef_yol) and filecmp.cmp(kaynak_dosya, hedef_yol, shallow=False)):
            shutil.copyfile(kaynak_dosya, hedef_yol)
            kopyalanan += 1
            print("payload_hazirla: copied %s (%s bytes)" % (yol, basamakli(os.path.getsize(hedef_yol))))

    if disarida:
        print("payload_hazirla: left out what Windows or macOS made in the folders, not the add-in's "
              "(it would be installed on every machine): %s" % ", ".join(sorted(disarida)))
    dosya_yollari = [yol for yol, klasor in istenen.items() if not klasor]
    baytlar = sum(os.path.getsize(os.path.join(hedef, yol)) for yol in dosya_yollari)
    print("payload_hazirla: %s holds %s files, %s bytes (%d copied, %d removed, %d unchanged)" % (
        hedef, basamakli(len(dosya_yollari)), basamakli(baytlar), kopyalanan, kaldirilan,
        len(dosya_yollari) - kopyalanan))


if __name__ == "__main__":
    main()
