#!/usr/bin/env bash
# velmora-cli's start-up: one element set moved as a process, against a small C program
# that reads, shifts and writes the same set (bench/startup_peer.c). The two run in
# turn in one loop (bench/startup_timer.c), so a machine that gets busier slows both
# alike; printed are the median wall and processor times of each, their ratios, and the
# guard rail on the ratio of processor times: a run takes a few milliseconds, and on a
# shared machine its wall time is mostly the others' work.
#   bench/startup.sh [RUNS]   (default 51, at least 30)
# Builds a release velmora-cli in build-throughput unless VELMORA_CLI names one.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-51}
if [ "$runs" -lt 30 ]; then
  echo "at least 30 runs: a median of fewer says little on a shared machine" >&2
  exit 2
fi

source bench/release_cli.sh
source bench/one_cpu.sh
source bench/guard_rail.sh
cli=$(realpath "$cli")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/startup_peer" bench/startup_peer.c -lm
cc -O2 -o "$work/startup_timer" bench/startup_timer.c
set_file=$work/iss.tle
printf '%s\n' "ISS (ZARYA)" \
  "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927" \
  "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537" > "$set_file"
# Both move the set by the same 5400 s; each is checked once before it is timed.
"$cli" --seconds 5400 "$set_file" | grep -q " 270.0243 "
"$work/startup_peer" 5400 "$set_file" | grep -q " 270.0243 "

echo "one set moved by 5400 s, $runs runs of each, in turn"
"$work/startup_timer" "$runs" "$cli" --seconds 5400 "$set_file" -- "$work/startup_peer" 5400 "$set_file" |
  tee "$work/times.txt"
guard_rail "one set as a process, x the C program's processor time:" \
  "$(awk '$1 == "ratio" { print $5 }' "$work/times.txt")" at-most 1.3
