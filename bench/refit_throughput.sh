#!/usr/bin/env bash
# What --refit costs velmora-cli, measured in the same run (the machine is shared, so
# only ratios and one catalog's time are compared):
#   1. NEAR near-Earth sets: velmora-cli --refit against velmora-cli; a near-Earth set
#      costs only the deep-space test of its line 2 (guard rail: at most 3 x the plain shift).
#   2. DEEP deep-space sets of every orbit class (tests/refit_sets.py): the same two, and
#      the time per set, which is the refit's own (guard rail: a few hundred sets in a few
#      seconds).
#   bench/refit_throughput.sh [NEAR] [DEEP] [RUNS]   (defaults: 30000 300 7)
# Builds a release velmora-cli in build-throughput unless VELMORA_CLI names one.
set -euo pipefail
cd "$(dirname "$0")/.."
near=${1:-30000}
deep=${2:-300}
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
if kind == "deep":
    sys.path.insert(0, "tests")
    import refit_sets
    with open(path, "w") as out:
        for _, title, line1, line2, _ in refit_sets.draw(count, 11):
            out.write("%s\n%s\n%s\n" % (title, line1, line2))
    sys.exit(0)
kinds = {
    "near": [((0, 99), (0, 0.02), (11.0, 16.4))],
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
quiet() { "$@" 2>/dev/null; }  # a deep-space catalog has sets the refit warns about

for kind in near deep; do
  count=$near label="near-Earth"
  [ "$kind" = deep ] && count=$deep label="deep-space"
  catalog=$work/$kind.tle
  generate "$kind" "$count" "$catalog"
  cat "$catalog" >/dev/null  # in the page cache for both
  plain=$(median quiet "$cli" --hours 1 --minutes 30 "$catalog")
  refit=$(median quiet "$cli" --refit --hours 1 --minutes 30 "$catalog")
  echo "$label catalog: $count sets"
  printf '  velmora-cli          %8.4f s\n' "$plain"
  printf '  velmora-cli --refit  %8.4f s   %6.2f x the plain shift\n' "$refit" "$(ratio "$refit" "$plain")"
  if [ "$kind" = deep ]; then
    printf '  the refit of one set: %.2f ms\n' "$(awk -v a="$refit" -v b="$plain" -v n="$count" \
                                                 'BEGIN { print (a - b) * 1000 / n }')"
  fi
done
