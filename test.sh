#!/usr/bin/env bash
# Every test: the portable core natively, then the real executable under Wine.
set -euo pipefail
cd "$(dirname "$0")"
SECONDS=0
tools/gereksinimler.sh
paketler=$SECONDS
cmake --preset linux
cmake --build --preset linux
ctest --preset linux
# The test installers in their own build folder (build/windows-test), never the release's.
cmake --preset windows-test
cmake --build --preset windows-test
ctest --preset windows-test
sure=$((SECONDS - paketler))
echo "./test.sh: every test passed in $((sure / 60)) min $((sure % 60)) s on $(nproc) cores" \
     "(installing packages took $paketler s more)"
