#!/usr/bin/env bash
# Runs the fuzz targets for a given time each (they are built by the linux preset).
#   tools/fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, every target (yol ad metin payload anahtar)
# Each starts from its seeds (tests/fuzz/tohumlar/TARGET) and keeps what it finds in
# build/linux/fuzz/korpus/TARGET; an input that fails is written to build/linux/fuzz/bulgular/
# and the script exits non-zero after the other targets have run. Replay one with
#   build/linux/fuzz/TARGET_fuzz build/linux/fuzz/bulgular/<file>
set -euo pipefail
cd "$(dirname "$0")/.."
sure=${1:-60}
shift || true
hedefler=("$@")
((${#hedefler[@]})) || hedefler=(yol ad metin payload anahtar)
derleme=build/linux/fuzz
[ -x "$derleme/yol_fuzz" ] || { cmake --preset linux >/dev/null && cmake --build --preset linux -j2; }
mkdir -p "$derleme/bulgular"
kod=0
for h in "${hedefler[@]}"; do
  korpus="$derleme/korpus/$h"
  mkdir -p "$korpus"
  echo "== $h: $sure s"
  if ! "$derleme/${h}_fuzz" -max_total_time="$sure" -print_final_stats=1 -artifact_prefix="$derleme/bulgular/$h-" \
       "$korpus" "tests/fuzz/tohumlar/$h" 2>"$derleme/$h.log"; then
    echo "FAILED: $h (see $derleme/$h.log)"
    grep -m1 -A3 -E "^(==|[a-zA-Z].*: \")" "$derleme/$h.log" || true
    kod=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss" "$derleme/$h.log" || true
done
exit $kod
