#!/usr/bin/env bash
# Speed and size of the installer, measured under Wine:
#   - the silent install of the sample payload against a no-op Windows program (medians),
#     started the same way (target: at most 1.5 times its wall time);
#   - the executable's size minus the payload's bytes (target: at most 200 KB for
#     code and runtime; the two icon groups, about 200 KB of uncompressed
#     bitmaps by themselves, are counted and shown apart);
#   - with --buyuk, also the build of a 256 MB payload in 10,000 files.
# Exits non-zero when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/gereksinimler.sh
cmake --preset windows -DKURULUM_PROJESIZ_PAYLOAD=ON >/dev/null
cmake --build --preset windows >/dev/null
derleme="$PWD/build/windows"
kurulum="$derleme/ornek/VornikRudir-Kurulum.exe"
bos="$derleme/tests/yardimci.exe"

export WINEPREFIX="$(mktemp -d /tmp/vornik-olcum-XXXXXX)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1 </dev/null
wineserver -p 2>/dev/null || true  # keep the server between runs, as a running Windows would
wine reg add 'HKLM\SOFTWARE\Hexagon\ALPHACAM\ALPHACAM\LICOMDIR' /ve /d 'C:\ALPHACAM' /f >/dev/null 2>&1 </dev/null
mkdir -p "$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup"

sonuc="$(mktemp)"
# "silent install" runs over the previous run's files (an update to the same
# release); "first install" into a Startup folder emptied before each run.
hyperfine --warmup 3 --runs 20 --export-json "$sonuc" -N \
  --command-name "no-op program" "wine $bos hicbirsey" \
  --command-name "silent install" "wine $kurulum /sessiz" \
  --command-name "first install" --prepare "rm -rf '$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup/Vornik Rudir'" \
  "wine $kurulum /sessiz"
read -r kur hic ilk < <(python3 -c '
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(r["silent install"], r["no-op program"], r["first install"])' "$sonuc")
oran=$(python3 -c "print(round($kur / $hic, 2))")

boyut=$(stat -c %s "$kurulum")
payload=$(find "$derleme/ornek-payload" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
simgeler=$(/usr/bin/python3 -c '
import sys, pefile
pe = pefile.PE(sys.argv[1], fast_load=True)
pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
print(sum(d.data.struct.Size for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id in (3, 14)
          for i in t.directory.entries for d in i.directory.entries))' "$kurulum")
ek=$((boyut - payload - simgeler))
echo
echo "install: $(python3 -c "print(round($kur * 1000))") ms, no-op: $(python3 -c "print(round($hic * 1000))") ms, ratio $oran (target <= 1.5)"
echo "first install: $(python3 -c "print(round($ilk * 1000))") ms, ratio $(python3 -c "print(round($ilk / $hic, 2))") (shown, no target)"
echo "executable: $boyut bytes, payload: $payload bytes, icons: $simgeler bytes," \
     "overhead without icons: $ek bytes (target <= 204800), with icons: $((ek + simgeler)) bytes"
basarisiz=0
python3 -c "import sys; sys.exit(0 if $oran <= 1.5 else 1)" || { echo "MISSED: install time"; basarisiz=1; }
[ "$ek" -le 204800 ] || { echo "MISSED: size overhead"; basarisiz=1; }

if [ "${1:-}" = "--buyuk" ]; then
  buyuk="$(mktemp -d /tmp/vornik-buyuk-XXXXXX)"
  python3 - "$buyuk/payload" <<'PY'
import os, sys
root = sys.argv[1]
block = os.urandom(1 << 20)
for i in range(10000):
    folder = os.path.join(root, "d%03d" % (i // 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.bmp" % i), "wb") as f:
        size = 256 * 1024 * 1024 // 10000
        f.write((block * 2)[i % 1000:i % 1000 + size])
PY
  baslangic=$(date +%s.%N)
  cmake -S . -B "$buyuk/derleme" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DBUILD_TESTING=OFF -DKURULUM_PAYLOAD="$buyuk/payload" >/dev/null
  cmake --build "$buyuk/derleme" >/dev/null
  bitis=$(date +%s.%N)
  echo "256 MB / 10,000-file payload: built in $(python3 -c "print(round($bitis - $baslangic, 1))") s," \
       "executable $(stat -c %s "$buyuk/derleme/VornikRudir-Kurulum.exe") bytes"
  rm -rf "$buyuk"
fi
exit $basarisiz
