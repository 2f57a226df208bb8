#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it for the given number of seconds (default 60) from the corpus in
# fuzz/corpus. New inputs go to a scratch folder, so the corpus in the repository stays
# small; a crash leaves its input as build-fuzz/crash-* and fails the script.
#   scripts/fuzz.sh [SECONDS] [more libFuzzer options, e.g. -runs=10000000]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target velmora_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp fuzz/corpus/* "$work/corpus/"
echo "=== fuzzing for ${seconds} s ==="
log="$work/fuzz.log"
if ! build-fuzz/fuzz/velmora_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$PWD/build-fuzz/" "$@" "$work/corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzzing found a failure; its input is in build-fuzz/" >&2
  exit 1
fi
grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
