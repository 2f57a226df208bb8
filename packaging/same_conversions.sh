#!/usr/bin/env bash
# Shows that two builds of velmora-cli convert byte for byte alike: the package's
# hardened build against the normal one. Hardening must not touch the arithmetic
# (-ffp-contract=off stays), so any difference in a digit is a fault.
#   packaging/same_conversions.sh NORMAL-VELMORA-CLI OTHER-VELMORA-CLI
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 NORMAL-VELMORA-CLI OTHER-VELMORA-CLI" >&2; exit 2; }
normal=$1 other=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/same_output.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A catalog whose epochs and RAANs cover every year, day and angle: many last digits
# to round, year roll-overs both ways, angles that wrap past 0 and 360.
/usr/bin/python3 - "$work/catalog.tle" <<'PY'
import random, sys
rng = random.Random(15)
with open(sys.argv[1], "w", newline="") as out:
    for number in range(3000):
        year = rng.randrange(100)
        day = rng.choice([rng.uniform(1, 367), rng.uniform(1, 1.01), rng.uniform(365.99, 366.99999999)])
        raan = rng.choice([rng.uniform(0, 360), rng.uniform(0, 0.01), rng.uniform(359.99, 359.9999)])
        end = rng.choice(["\n", "\r\n"])
        out.write(f"SAT {number}{end}")
        out.write(f"1 {number:05d}U 98067A   {year:02d}{day:012.8f}  .00020137  00000-0  16538-3 0  9993{end}")
        out.write(f"2 {number:05d}  51.6416 {raan:8.4f} 0006703 130.5360 325.0288 15.72125391563537\n")
PY

# Time changes: small, negative, at the 32-bit spin limits, and a move to an instant.
changes=(
  "--hours 1 --minutes 30"
  "--seconds 1"
  "--hours -10000 --minutes 10000 --seconds -10000"
  "--hours 10000 --minutes -59 --seconds 59"
  "--now 2026-12-16T01:02:03Z"
)
inputs=("$work/catalog.tle" "$here"/../fuzz/corpus/*)
for input in "${inputs[@]}"; do
  for change in "${changes[@]}"; do
    for mode in "" "--json" "--all" "--all --json"; do
      # shellcheck disable=SC2086  # the options are words on purpose
      same_output "$work" "$normal" "$other" $change $mode "$input"
    done
  done
done
echo "the two builds gave the same bytes in $compared conversions"
