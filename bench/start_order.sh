#!/usr/bin/env bash
# Writes cli/start_order.txt: the functions in velmora-cli that a run on one element set
# calls (from a file and from standard input), for the linker to place side by side (cli/CMakeLists.txt says why). Run it again when the
# functions on that path change and compare bench/startup.sh before and after: a name
# the list lacks only starts slower, and a name no longer in the program is passed over.
#   bench/start_order.sh   (needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "bench/start_order.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }

# Built as the Debian package is: with less inlined than in a release build, its list
# also holds every function that the release build calls on the same path.
folder=build-start-order
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_GUI=OFF \
  -DVELMORA_DEBIAN_HARDENING=ON >/dev/null
cmake --build "$folder" -j"$(nproc)" --target velmora-cli >/dev/null
cli=$(realpath "$folder/cli/velmora-cli")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' "ISS (ZARYA)" \
  "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927" \
  "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537" > "$work/iss.tle"
calls() { valgrind --tool=callgrind --demangle=no --callgrind-out-file="$1" "$cli" "${@:2}" >/dev/null 2>&1; }
calls "$work/file.out" --seconds 5400 "$work/iss.tle"
calls "$work/stdin.out" --hours 1 - < "$work/iss.tle"

python3 - "$cli" "$work/file.out" "$work/stdin.out" > cli/start_order.txt <<'EOF'
import re
import sys

# callgrind names an object or function in full once, then by its number alone.
program, names = sys.argv[1], []
for path in sys.argv[2:]:
    objects, functions, current = {}, {}, None
    for line in open(path):
        match = re.match(r'^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$', line.rstrip('\n'))
        if not match:
            continue
        kind, number, name = match.groups()
        table = objects if kind.endswith('ob') else functions
        if name:
            table[number] = name
        if kind == 'ob':
            current = objects[number]
        elif kind == 'fn' and current == program:
            name = functions[number]
            if not name.startswith(('0x', '(')) and name not in names:
                names.append(name)
print('# The functions in velmora-cli that a run on one element set calls: linked side by')
print('# side, they share a few pages of the program instead of touching pages all over it.')
print('# Written by bench/start_order.sh; cli/CMakeLists.txt hands it to the linker.')
print('\n'.join(names))
EOF
echo "cli/start_order.txt: $(grep -vc '^#' cli/start_order.txt) functions"
