#!/usr/bin/env bash
# Start-up time to the first painted main window, and peak memory, of velmora and of a
# bare wx frame built the same way. Prints the median of RUNS runs of each.
#   tools/startup.sh [RUNS]    (default 15; starts Xvfb when there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TOOLS=ON >/dev/null
cmake --build build-tools -j"$(nproc)" --target velmora_probe bare_frame >/dev/null
source scripts/with_display.sh
export XDG_CONFIG_HOME=$(mktemp -d)   # no settings of the user's are read or written
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
minimum() { sort -n | head -1; }
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
programs=(bare_frame velmora_probe)
declare -A results
for program in "${programs[@]}"; do build-tools/tools/$program >/dev/null 2>&1 || true; done  # warm the caches
# Runs alternate between the programs, so a busy machine slows both alike.
for _ in $(seq "$runs"); do
  for program in "${programs[@]}"; do
    results[$program]+="$(PROBE_START_NS=$(date +%s%N) build-tools/tools/$program 2>/dev/null)"$'\n'
  done
done
for program in "${programs[@]}"; do
  out=${results[$program]}
  echo "$program: first_paint_ms median=$(echo "$out" | value first_paint_ms | median)" \
       "min=$(echo "$out" | value first_paint_ms | minimum)" \
       "peak_kb_at_paint=$(echo "$out" | value peak_kb_at_paint | median)" \
       "peak_kb_after_1s=$(echo "$out" | value peak_kb_after_1s | median)"
done
rm -rf "$XDG_CONFIG_HOME"
