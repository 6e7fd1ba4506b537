#!/usr/bin/env bash
# Every test: the portable core natively, then the real executable under Wine.
set -euo pipefail
cd "$(dirname "$0")"
tools/gereksinimler.sh
cmake --preset linux
cmake --build --preset linux
ctest --preset linux
cmake --preset windows -DKURULUM_PROJESIZ_PAYLOAD=ON  # the sample payload is embedded by the tests
cmake --build --preset windows
ctest --preset windows
