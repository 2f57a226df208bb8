#!/usr/bin/env bash
# Start-up time to the first painted main window, and peak memory, of velmora and of a
# bare wx frame built the same way. Prints the median of RUNS runs of each.
#   tools/startup.sh [RUNS]    (default 15; starts Xvfb when there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TOOLS=ON >/dev/null
cmake --build build-tools -j"$(nproc)" --target velmora_probe bare_frame >/dev/null
source tools/with_display.sh
export XDG_CONFIG_HOME=$(mktemp -d)   # no settings of the user's are read or written
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
for program in bare_frame velmora_probe; do
  build-tools/tools/$program >/dev/null 2>&1 || true   # warm the font and icon caches
  out=$(for _ in $(seq "$runs"); do PROBE_START_NS=$(date +%s%N) build-tools/tools/$program 2>/dev/null; done)
  echo "$program: first_paint_ms=$(echo "$out" | value first_paint_ms | median)" \
       "peak_kb_at_paint=$(echo "$out" | value peak_kb_at_paint | median)" \
       "peak_kb_after_1s=$(echo "$out" | value peak_kb_after_1s | median)"
done
rm -rf "$XDG_CONFIG_HOME"
