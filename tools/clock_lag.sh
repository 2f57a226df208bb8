#!/usr/bin/env bash
# Measures the clock bar's lag behind true UTC and its skipped or repeated seconds.
#   tools/clock_lag.sh [SECONDS]    (default 130; starts Xvfb when there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TOOLS=ON >/dev/null
cmake --build build-tools -j"$(nproc)" --target clock_lag >/dev/null
source scripts/with_display.sh
build-tools/tools/clock_lag "${1:-130}"
