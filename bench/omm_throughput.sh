#!/usr/bin/env bash
# Throughput of velmora-cli on a mean-elements catalog (OMM, JSON as the public catalogs
# publish it), all measured in the same run against:
#   - the floor: bench/omm_json_floor.cpp reads the file, checks it with RapidJSON's SAX
#     reader and writes its bytes out, with the guard rail on the ratio of wall times;
#   - the same sets as an element-set catalog (--all).
#   bench/omm_throughput.sh [RECORDS] [RUNS]     (defaults: 30000 records, 15 runs)
# Builds a release velmora-cli in build-throughput unless VELMORA_CLI names one, and the
# floor with the flags of that release build. Prints the median wall and CPU times.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-30000}
runs=${2:-15}

source bench/release_cli.sh
source bench/one_cpu.sh
source bench/median.sh
source bench/guard_rail.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -O3 -DNDEBUG -std=c++20 bench/omm_json_floor.cpp -o "$work/floor"

# The same sets twice: a JSON array of records with four-space indents and numbers as
# numbers, and the element sets with a title line each.
/usr/bin/python3 - "$records" "$work/catalog.json" "$work/catalog.tle" <<'PY'
import datetime, json, random, sys
count, json_path, tle_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
random.seed(7)
records, sets = [], []
for n in range(count):
    day = random.randint(1, 365)
    microseconds = random.randint(0, 86399999999) // 864 * 864  # 8 decimals of a day exactly
    epoch = datetime.datetime(2024, 1, 1) + datetime.timedelta(days=day - 1, microseconds=microseconds)
    raan = "%.4f" % random.uniform(0, 359.9999)
    records.append('{\n    "OBJECT_NAME": "SATELLITE %d",\n    "OBJECT_ID": "1998-067A",\n'
                   '    "EPOCH": "%s",\n    "MEAN_MOTION": 15.72125391,\n    "ECCENTRICITY": 0.0006703,\n'
                   '    "INCLINATION": 51.6416,\n    "RA_OF_ASC_NODE": %s,\n    "ARG_OF_PERICENTER": 130.536,\n'
                   '    "MEAN_ANOMALY": 325.0288,\n    "EPHEMERIS_TYPE": 0,\n    "CLASSIFICATION_TYPE": "U",\n'
                   '    "NORAD_CAT_ID": %d,\n    "ELEMENT_SET_NO": 999,\n    "REV_AT_EPOCH": 56353,\n'
                   '    "BSTAR": 0.00016538,\n    "MEAN_MOTION_DOT": 0.00020137,\n    "MEAN_MOTION_DDOT": 0\n}'
                   % (n, epoch.strftime("%Y-%m-%dT%H:%M:%S.%f"), raan, n))
    fraction = microseconds / 86400e6
    sets.append("SATELLITE %d\n1 %05dU 98067A   24%012.8f  .00020137  00000-0  16538-3 0  9993\n"
                "2 %05d  51.6416 %8s 0006703 130.5360 325.0288 15.72125391563537\n"
                % (n, n % 100000, day + fraction, n % 100000, raan))
open(json_path, "w").write("[" + ",".join(records) + "]\n")
open(tle_path, "w").write("".join(sets))
PY
echo "catalog: $records records; JSON $(stat -c %s "$work/catalog.json") bytes, TLE $(stat -c %s "$work/catalog.tle") bytes"

cat "$work/catalog.json" "$work/catalog.tle" >/dev/null  # in the page cache for every contender
declare -A wall cpu
while read -r name w c; do
  wall[$name]=$w
  cpu[$name]=$c
done < <(medians "json=$cli --hours 1 --minutes 30 $work/catalog.json" \
                 "floor=$work/floor $work/catalog.json" \
                 "tle=$cli --all --hours 1 --minutes 30 $work/catalog.tle")

printf '%-40s wall %8.4f s  cpu %8.4f s\n' "OMM JSON (velmora-cli)" "${wall[json]}" "${cpu[json]}"
printf '%-40s wall %8.4f s  cpu %8.4f s\n' "floor: read, RapidJSON SAX check, write" "${wall[floor]}" "${cpu[floor]}"
printf '%-40s wall %8.4f s  cpu %8.4f s\n' "the same sets as element sets (--all)" "${wall[tle]}" "${cpu[tle]}"
floor_ratio=$(ratio "${wall[json]}" "${wall[floor]}")
printf 'OMM JSON / floor:        %5.2f x wall, %5.2f x cpu\n' "$floor_ratio" "$(ratio "${cpu[json]}" "${cpu[floor]}")"
printf 'OMM JSON / element sets: %5.2f x wall, %5.2f x cpu\n' \
  "$(ratio "${wall[json]}" "${wall[tle]}")" "$(ratio "${cpu[json]}" "${cpu[tle]}")"
guard_rail "the JSON catalog, x the floor's wall time:" "$(printf '%.2f' "$floor_ratio")" at-most 1.5
