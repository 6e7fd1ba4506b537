#!/usr/bin/env bash
# Speed and size of the installer, measured under Wine:
#   - the silent install of the sample payload against a no-op Windows program (medians),
#     started the same way (target: at most 1.5 times its wall time);
#   - the executable's size minus the payload's bytes (a guard: at most 160 KB for
#     code and runtime; the two icon groups, about 200 KB of uncompressed
#     bitmaps by themselves, are counted and shown apart);
#   - the installer's check of its own data, timed inside the process by a build that logs
#     it (KURULUM_DENETIM_SURESI), against a first install of the sample payload by that
#     build (target: at most 2 %);
#   - with --buyuk, also a 256 MB payload in 10,000 files: what it adds to a release build
#     (MSI package and summary included) against the sample payload's release build, set
#     against the floor of embedding the same bytes (the build's own assembler source of
#     them through the assembler and the linker alone; target: at most twice the floor),
#     its silent install against Wine's xcopy /E /I /Q of the same folder (target: at
#     most as slow), its check's own time against that install (target: at most 5 %), and
#     the size of an executable whose 10,000 files hold 1,000 contents.
# Ends by printing one Markdown table of what it measured, with the date and the machine; with
# --yaz, also writes that table into docs/olcum.md (between its olcum:tablo marks), replacing the
# one there. Exits non-zero when a target is missed.
#   tools/olcum.sh [--buyuk] [--yaz]
set -euo pipefail
cd "$(dirname "$0")/.."
buyuk_mu=0 yaz=0
for a in "$@"; do
  case "$a" in
    --buyuk) buyuk_mu=1 ;;
    --yaz) yaz=1 ;;
    *) echo "usage: tools/olcum.sh [--buyuk] [--yaz]" >&2; exit 2 ;;
  esac
done
baslangic_yuku=$(cut -d' ' -f1-3 /proc/loadavg)
# The commit measured: the one built now, at the start.
surum=$(git rev-parse --short HEAD 2>/dev/null || echo "an unknown commit")
git diff --quiet HEAD 2>/dev/null || surum="$surum (with uncommitted changes)"
satirlar=()
satir() { satirlar+=("| $1 | $2 | $3 |"); }  # what, target, measured
binlik() { python3 -c "print(f'{$1:,}')"; }  # 129983 -> 129,983
tools/gereksinimler.sh
cmake --preset olcum >/dev/null  # its own build folder, build/olcum
cmake --build --preset olcum >/dev/null
derleme="$PWD/build/olcum"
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
# release); "first install" into a Startup folder emptied before each run, with
# no uninstaller kept from before.
hyperfine --warmup 3 --runs 20 --export-json "$sonuc" -N \
  --command-name "no-op program" "wine $bos hicbirsey" \
  --command-name "silent install" "wine $kurulum /sessiz" \
  --command-name "first install" \
  --prepare "rm -rf '$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup/Vornik Rudir' '$WINEPREFIX/drive_c/Program Files/Vornik Rudir'" \
  "wine $kurulum /sessiz" || {
  echo "A run failed; the end of the installer's log:"
  find "$WINEPREFIX/drive_c/users" -name 'vornik-kurulum-*.log' -exec tail -n 30 {} \;
  exit 1
}
read -r kur hic ilk < <(python3 -c '
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(r["silent install"], r["no-op program"], r["first install"])' "$sonuc")
oran=$(python3 -c "print(round($kur / $hic, 2))")

boyut=$(stat -c %s "$kurulum")
# Each distinct content is embedded once.
payload=$(find "$derleme/ornek-payload" -type f -exec sha256sum {} + | sort | uniq -w 64 | cut -c 67- |
          tr '\n' '\0' | xargs -0 stat -c %s | awk '{s += $1} END {print s}')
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
     "overhead without icons: $ek bytes (guard <= 163840), with icons: $((ek + simgeler)) bytes"
basarisiz=0
kacti=""
python3 -c "import sys; sys.exit(0 if $oran <= 1.5 else 1)" || { echo "MISSED: install time"; basarisiz=1; kacti=" (missed)"; }
satir "Silent install over the same release / no-op program, wall time (medians of 20 runs)" "at most 1.5" \
      "$oran$kacti: $(python3 -c "print(round($kur * 1000, 1))") ms / $(python3 -c "print(round($hic * 1000, 1))") ms"
satir "First installation / no-op program" "(shown)" \
      "$(python3 -c "print(round($ilk / $hic, 2))"): $(python3 -c "print(round($ilk * 1000, 1))") ms"
kacti=""
[ "$ek" -le 163840 ] || { echo "MISSED: size overhead"; basarisiz=1; kacti=" (missed)"; }
satir "Executable size minus payload, without the icons (code and runtime)" \
      "a guard against growth: at most 160 KB (163,840 bytes)" "$(binlik "$ek") bytes$kacti"
satir "The two icon groups" "(counted apart)" "$(binlik "$simgeler") bytes"

calisma="$(mktemp -d /tmp/vornik-buyuk-XXXXXX)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX" "$calisma"' EXIT
derle() {  # payload folder, build folder: a release build that logs its check's own time
  cmake -S . -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DBUILD_TESTING=OFF -DKURULUM_DENETIM_SURESI=ON -DKURULUM_PAYLOAD="$1" >/dev/null
  cmake --build "$2" >/dev/null
}
log() { find "$WINEPREFIX/drive_c/users" -name 'vornik-kurulum-*.log'; }
# The check's own time over the runs since the log was removed: the median, in ms.
denetim() {
  python3 -c '
import re, statistics, sys
s = [int(x) for x in re.findall(r"denetim süresi: (\d+) µs", open(sys.argv[1], encoding="utf-8").read())]
print(statistics.median(s) / 1000)' "$(log)"
}

# The check against a first install of the sample payload, both by the build that logs it.
derle "$derleme/ornek-payload" "$calisma/denetim"
log | xargs -r rm -f
hyperfine --warmup 3 --runs 20 --export-json "$sonuc" -N --command-name "first install" \
  --prepare "rm -rf '$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup/Vornik Rudir' '$WINEPREFIX/drive_c/Program Files/Vornik Rudir'" \
  "wine $calisma/denetim/VornikRudir-Kurulum.exe /sessiz" >/dev/null
ilk=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000)' "$sonuc")
kontrol=$(denetim)
pay=$(python3 -c "print(round(100 * $kontrol / $ilk, 2))")
echo "self-check: $kontrol ms of a first install's $(python3 -c "print(round($ilk))") ms: $pay % (target <= 2)"
kacti=""
python3 -c "import sys; sys.exit(0 if $pay <= 2 else 1)" || { echo "MISSED: self-check time"; basarisiz=1; kacti=" (missed)"; }
satir "The installer's check of its own data / a first installation of the sample payload" "at most 2 %" \
      "$pay %$kacti: $kontrol ms of $(python3 -c "print(round($ilk))") ms"

if [ "$buyuk_mu" = 1 ]; then
  # 256 MB in 10,000 files, each file's bytes its own; then 10,000 files drawn
  # from 1,000 distinct contents, which the executable stores once each.
  buyuk="$calisma"
  zaman() { date +%s.%N; }
  python3 tools/buyuk_payload.py "$buyuk/payload" 10000 268435456
  # Release builds, each in a fresh folder: the sample payload, then the large one.
  a=$(zaman); derle "$derleme/ornek-payload" "$buyuk/derleme-ornek"; b=$(zaman)
  derle "$buyuk/payload" "$buyuk/derleme"; c=$(zaman)
  # The floor: the same bytes through the assembler and the linker alone.
  kaynak_s=$(find "$buyuk/derleme/uretilen" -name payload_veri.S)
  echo 'int main(void) { return 0; }' > "$buyuk/bos.c"
  x86_64-w64-mingw32-gcc -c -o "$buyuk/bos.o" "$buyuk/bos.c"
  d=$(zaman)
  x86_64-w64-mingw32-as -o "$buyuk/payload_veri.o" "$kaynak_s"
  x86_64-w64-mingw32-gcc -o "$buyuk/taban.exe" "$buyuk/bos.o" "$buyuk/payload_veri.o"
  e=$(zaman)
  read -r ornek_s buyuk_s ek taban kat < <(python3 -c "
o, y, t = $b - $a, $c - $b, $e - $d
print(round(o, 1), round(y, 1), round(y - o, 1), round(t, 1), round((y - o) / t, 2))")
  echo "256 MB / 10,000-file payload: release build $buyuk_s s, the sample payload's $ornek_s s:" \
       "the payload adds $ek s; floor (assembler and linker alone) $taban s; $kat times the floor (target <= 2)," \
       "executable $(stat -c %s "$buyuk/derleme/VornikRudir-Kurulum.exe") bytes," \
       "MSI $(stat -c %s "$buyuk/derleme/VornikRudir-Kurulum.msi") bytes"
  kacti=""
  python3 -c "import sys; sys.exit(0 if $kat <= 2 else 1)" || { echo "MISSED: large build time"; basarisiz=1; kacti=" (missed)"; }
  satir "What a 256 MB, 10,000-file payload adds to a release build (executable, MSI package, summary) / the floor of embedding its bytes (assembler and linker alone)" \
        "at most 2" "$kat$kacti: $ek s / $taban s (the release build $buyuk_s s, the sample payload's $ornek_s s)"

  # The silent install against Wine's own xcopy of the same folder, both into an
  # empty folder on drive C: and started the same way.
  cp -r "$buyuk/payload" "$WINEPREFIX/drive_c/buyuk-kaynak"
  cp "$buyuk/derleme/VornikRudir-Kurulum.exe" "$WINEPREFIX/drive_c/buyuk-kurulum.exe"
  hedef="$WINEPREFIX/drive_c/ALPHACAM/LICOMDIR/VBMacros/Startup/Vornik Rudir"
  log | xargs -r rm -f
  hyperfine --warmup 1 --runs 5 --export-json "$sonuc" -N \
    --command-name "silent install" --prepare "rm -rf '$hedef'" "wine C:\\buyuk-kurulum.exe /sessiz" \
    --command-name "xcopy" --prepare "rm -rf '$WINEPREFIX/drive_c/buyuk-kopya'" \
    "wine xcopy /E /I /Q C:\\buyuk-kaynak C:\\buyuk-kopya"
  read -r kur kopya < <(python3 -c '
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print(r["silent install"], r["xcopy"])' "$sonuc")
  echo "256 MB / 10,000 files: silent install $(python3 -c "print(round($kur, 2))") s," \
       "xcopy /E /I /Q $(python3 -c "print(round($kopya, 2))") s (target: install <= xcopy)"
  kacti=""
  python3 -c "import sys; sys.exit(0 if $kur <= $kopya else 1)" || { echo "MISSED: large install time"; basarisiz=1; kacti=" (missed)"; }
  satir "Its silent install / Wine's xcopy /E /I /Q of the same folder (medians of 5 runs)" "at most 1" \
        "$(python3 -c "print(round($kur / $kopya, 2))")$kacti: $(python3 -c "print(round($kur, 2))") s / $(python3 -c "print(round($kopya, 2))") s"
  kontrol=$(denetim)
  pay=$(python3 -c "print(round(100 * $kontrol / ($kur * 1000), 2))")
  echo "256 MB / 10,000 files: self-check $kontrol ms of the silent install: $pay % (target <= 5)"
  kacti=""
  python3 -c "import sys; sys.exit(0 if $pay <= 5 else 1)" || { echo "MISSED: large self-check time"; basarisiz=1; kacti=" (missed)"; }
  satir "The installer's check of its own data / that silent install" "at most 5 %" \
        "$pay %$kacti: $kontrol ms of $(python3 -c "print(round($kur, 2))") s"

  python3 tools/buyuk_payload.py "$buyuk/payload-1000" 10000 268435456 1000
  derle "$buyuk/payload-1000" "$buyuk/derleme-1000"
  tekil=$(stat -c %s "$buyuk/derleme-1000/VornikRudir-Kurulum.exe")
  diskte=$(du -sb "$buyuk/payload-1000" | cut -f1)
  echo "10,000 files from 1,000 distinct contents: executable $tekil bytes (payload $diskte bytes on disk)"
  satir "10,000 files drawn from 1,000 distinct contents" "(shown)" \
        "a $(binlik "$tekil")-byte executable for $(binlik "$diskte") payload bytes"
fi

tablo="$(
  echo "Measured on $(date -u '+%Y-%m-%d') by \`tools/olcum.sh$([ "$buyuk_mu" = 1 ] && echo ' --buyuk')\` at $surum on" \
       "$(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), Debian $(cat /etc/debian_version)," \
       "$(wine --version 2>/dev/null | head -n 1), load average $baslangic_yuku at the start" \
       "and $(cut -d' ' -f1-3 /proc/loadavg) at the end:"
  echo
  echo "| What | Target | Measured |"
  echo "|---|---|---|"
  printf '%s\n' "${satirlar[@]}"
)"
echo
echo "$tablo"
if [ "$yaz" = 1 ]; then
  python3 - "$tablo" docs/olcum.md <<'PY'
import re, sys
tablo, yol = sys.argv[1], sys.argv[2]
metin = open(yol, encoding="utf-8").read()
yeni, n = re.subn(r"(<!-- olcum:tablo -->\n).*?(\n<!-- /olcum:tablo -->)", lambda m: m.group(1) + tablo + m.group(2),
                  metin, flags=re.S)
if n != 1:
    sys.exit("%s: no olcum:tablo marks" % yol)
open(yol, "w", encoding="utf-8").write(yeni)
print("written into", yol)
PY
fi
exit $basarisiz
