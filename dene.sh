#!/usr/bin/env bash
# Builds the installer with a sample payload and runs it under Wine against a
# simulated Alphacam installation; prints the log and the files installed.
set -euo pipefail
cd "$(dirname "$0")"
# Wine needs a UTF-8 locale for non-ASCII file names ("Vornik Rudir.arb" is fine, its payload's may not be).
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *UTF-8* | *utf8* | *UTF8* | *utf-8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
tools/gereksinimler.sh
# Its own build folder (build/dene): the release's, build/windows, is never touched.
cmake --preset dene >/dev/null
cmake --build --preset dene
kurulum="$PWD/build/dene/ornek/VornikRudir-Kurulum.exe"

export WINEPREFIX="$(mktemp -d /tmp/vornik-dene-XXXXXX)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
echo "Preparing a Wine prefix in $WINEPREFIX ..."
wineboot -i >/dev/null 2>&1 </dev/null

# A Hexagon Alphacam whose LICOMDIR the registry records, with an earlier release installed.
startup="$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup"
mkdir -p "$startup/VornikRudir" "$startup/Vornik Rudir"
echo eski > "$startup/VornikRudir/VornikRudir.arb"
echo artik > "$startup/Vornik Rudir/Kaldirilan.txt"
wine reg add 'HKLM\SOFTWARE\Hexagon\ALPHACAM\ALPHACAM\LICOMDIR' /ve /d 'C:\ALPHACAM' /f >/dev/null 2>&1 </dev/null

echo
echo "Built with the sample payload: $kurulum"
echo "== wine $kurulum /sessiz"
set +e
wine "$kurulum" /sessiz >"$WINEPREFIX/cikti.txt" 2>/dev/null </dev/null
kod=$?
set -e
echo "exit code: $kod"
echo
gecici="$(wine cmd /c echo %TEMP% 2>/dev/null </dev/null | tr -d '\r')"
echo "== log: $gecici\\vornik-kurulum-Vornik_Rudir.log"
cat "$(winepath -u "$gecici" 2>/dev/null)/vornik-kurulum-Vornik_Rudir.log"
echo
echo "== C:\\ALPHACAM\\LICOMDIR\\VBMacros\\Startup"
(cd "$startup" && find . -type f -printf '%10s  %p\n' | sort -k2)
