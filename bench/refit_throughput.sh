#!/usr/bin/env bash
# What --refit costs velmora-cli, as ratios of medians measured in the same run (the
# machine is shared, so only ratios are compared):
#   1. NEAR near-Earth sets: velmora-cli --refit against velmora-cli; a near-Earth set
#      costs only the deep-space test of its line 2 (target: at most 3 x the plain shift).
#   2. DEEP deep-space sets (geostationary, transfer and Molniya orbits): the same two,
#      and the difference per set, which is the refit's own (target: under 5 ms a set).
#   bench/refit_throughput.sh [NEAR] [DEEP] [RUNS]   (defaults: 30000 500 7)
# Builds a release velmora-cli in build-throughput unless VELMORA_CLI names one.
set -euo pipefail
cd "$(dirname "$0")/.."
near=${1:-30000}
deep=${2:-500}
runs=${3:-7}
python=/usr/bin/python3

source bench/release_cli.sh
source bench/one_cpu.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# KIND COUNT PATH: titled sets with LF line ends, their elements spread over the kind's range.
generate() {
  "$python" - "$1" "$2" "$3" <<'PY'
import random, sys
kind, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
random.seed(11)
# inclination range, eccentricity range, mean motion range (rev/day) of each kind
kinds = {
    "near": [((0, 99), (0, 0.02), (11.0, 16.4))],
    "deep": [((0, 0.1), (0, 0.0005), (1.0026, 1.0028)),   # geostationary
             ((5, 52), (0.70, 0.74), (2.2, 2.45)),        # transfer to geostationary
             ((62, 64), (0.70, 0.74), (2.005, 2.007))],   # Molniya
}[kind]
with open(path, "w") as out:
    for n in range(count):
        (i0, i1), (e0, e1), (n0, n1) = random.choice(kinds)
        out.write("SATELLITE %d\n" % n)
        out.write("1 %05dU 24001A   24%012.8f  .00000123  00000-0  12345-3 0  9990\n"
                  % (n % 100000, random.uniform(1, 366)))
        out.write("2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f  1230\n"
                  % (n % 100000, random.uniform(i0, i1), random.uniform(0, 359.9999),
                     int(random.uniform(e0, e1) * 1e7), random.uniform(0, 359.9999),
                     random.uniform(0, 359.9999), random.uniform(n0, n1)))
PY
}

source bench/median.sh

for kind in near deep; do
  count=$near label="near-Earth"
  [ "$kind" = deep ] && count=$deep label="deep-space"
  catalog=$work/$kind.tle
  generate "$kind" "$count" "$catalog"
  cat "$catalog" >/dev/null  # in the page cache for both
  plain=$(median "$cli" --hours 1 --minutes 30 "$catalog")
  refit=$(median "$cli" --refit --hours 1 --minutes 30 "$catalog")
  echo "$label catalog: $count sets"
  printf '  velmora-cli          %8.4f s\n' "$plain"
  printf '  velmora-cli --refit  %8.4f s   %6.2f x the plain shift\n' "$refit" "$(ratio "$refit" "$plain")"
  if [ "$kind" = deep ]; then
    printf '  the refit of one set: %.3f ms\n' "$(awk -v a="$refit" -v b="$plain" -v n="$count" \
                                                 'BEGIN { print (a - b) * 1000 / n }')"
  fi
done
