#!/usr/bin/env bash
# Throughput and memory of velmora-cli on generated catalogs of element sets, against the
# I/O floor (cat FILE > /dev/null) and a plain Python rewrite (bench/naive_shift.py), all
# measured in the same run:
#   1. SETS sets from a file: median wall and processor times of velmora-cli, cat and
#      Python run in turn, sets per second and the ratios, and the guard rail on the sets
#      per second of processor time.
#   2. PIPE_SETS sets from a pipe: sets per second and the peak resident memory of
#      velmora-cli from /usr/bin/time -v.
#   bench/catalog_throughput.sh [SETS] [RUNS] [PIPE_SETS]   (defaults: 100000 7 1000000)
# Builds a release velmora-cli in build-throughput unless VELMORA_CLI names one.
set -euo pipefail
cd "$(dirname "$0")/.."
sets=${1:-100000}
runs=${2:-7}
pipe_sets=${3:-1000000}
python=/usr/bin/python3

source bench/release_cli.sh
source bench/guard_rail.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sets like those of a public catalog: a title, CR LF or LF line ends, epochs across the
# year, RAANs all round.
generate() {  # COUNT PATH
  "$python" - "$1" "$2" <<'PY'
import random, sys
count, path = int(sys.argv[1]), sys.argv[2]
random.seed(7)
with open(path, "w", newline="") as out:
    for n in range(count):
        end = "\r\n" if n % 2 else "\n"
        year = random.choice([7, 8, 23, 24, 99])
        out.write("SATELLITE %-14d%s" % (n, end))
        out.write("1 %05dU 98067A   %02d%012.8f  .00020137  00000-0  16538-3 0  999%d%s"
                  % (n % 100000, year, random.uniform(1, 366), n % 10, end))
        out.write("2 %05d  51.6416 %8.4f 0006703 130.5360 325.0288 15.72125391563537%s"
                  % (n % 100000, random.uniform(0, 359.9999), end))
PY
}

source bench/median.sh
report() { printf '%-34s %8.4f s  %12.0f sets/s\n' "$1" "$2" "$(ratio "$3" "$2")"; }

catalog=$work/catalog.tle
generate "$sets" "$catalog"
echo "catalog: $sets sets, $(stat -c %s "$catalog") bytes"
cat "$catalog" >/dev/null  # in the page cache for every contender
declare -A wall cpu
while read -r name w c; do
  wall[$name]=$w
  cpu[$name]=$c
done < <(medians "velmora=$cli --hours 1 --minutes 30 $catalog" "cat=cat $catalog" \
                 "python=sh -c '$python bench/naive_shift.py 5400 < $catalog'")
printf '%-34s wall %8.4f s  processor %8.4f s\n' "velmora-cli" "${wall[velmora]}" "${cpu[velmora]}" \
  "cat FILE > /dev/null" "${wall[cat]}" "${cpu[cat]}" "python3 bench/naive_shift.py" "${wall[python]}" "${cpu[python]}"
printf 'velmora-cli:          %12.0f sets/s of wall time, %12.0f of processor time\n' \
  "$(ratio "$sets" "${wall[velmora]}")" "$(ratio "$sets" "${cpu[velmora]}")"
printf 'velmora-cli / cat:    %6.1f x the I/O floor\n' "$(ratio "${wall[velmora]}" "${wall[cat]}")"
printf 'python / velmora-cli: %6.1f x faster than the Python script\n' "$(ratio "${wall[python]}" "${wall[velmora]}")"

large=$work/large.tle
generate "$pipe_sets" "$large"
echo
echo "from a pipe: $pipe_sets sets, $(stat -c %s "$large") bytes"
cat "$large" >/dev/null
start=${EPOCHREALTIME/,/.}
cat "$large" | /usr/bin/time -v -o "$work/time.txt" "$cli" --hours 1 --minutes 30 - >/dev/null
end=${EPOCHREALTIME/,/.}
piped=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
rss_kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
report "cat FILE | velmora-cli -" "$piped" "$pipe_sets"
printf 'peak resident memory: %d KiB (%.1f MiB)\n' "$rss_kib" "$(ratio "$rss_kib" 1024)"

echo
# Processor time: on a shared machine the others' work stretches wall time, not this.
guard_rail "element sets from a file, a second of processor time:" "$(printf '%.0f' "$(ratio "$sets" "${cpu[velmora]}")")" \
  at-least 2000000
