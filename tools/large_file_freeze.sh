#!/usr/bin/env bash
# How long the desktop program's window freezes with the largest file its form takes
# (1 MiB less one byte: the worked example followed by more element sets), against the
# worked example alone. Each run starts freeze_probe with the file on the command line,
# presses the conversion button PRESSES times, loads the file again through Ctrl+O and
# the open dialog, and exits; the probe reports the longest time its event loop did not
# answer after each action (the Open command in two: until its dialog shows, which is
# the toolkit's and as slow for any file, and the load after a file is chosen). The two files alternate run by run, so a busy machine slows
# both alike. Prints, per action and file, the largest and the median over RUNS runs of
# the longest freeze in ms, and the ratio of the large file's largest to the small one's.
#   tools/large_file_freeze.sh [RUNS] [PRESSES]    (default 5 and 3; starts Xvfb when
#                                                    there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
presses=${2:-3}
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TOOLS=ON >/dev/null
cmake --build build-tools -j"$(nproc)" --target freeze_probe >/dev/null
source scripts/with_display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' RETURN EXIT
# The program's settings and the desktop's recent-files list stay in the scratch folder.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data GSETTINGS_BACKEND=memory

worked_example=$'ISS (ZARYA)\r\n1 25544U 98067A   08123.45678901  .00020137  00000-0  16538-3 0  9993\r\n2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n'
printf '%s' "$worked_example" >"$work/small.tle"
# The form refuses files of 1 MiB and more; this is the largest it loads.
largest_loaded=$((1024 * 1024 - 1))
# The Open command loads a second file of each size, so that nothing of the first load
# can be reused.
printf 'SECOND %s' "$worked_example" >"$work/small-second.tle"
/usr/bin/python3 - "$work" "$largest_loaded" "$worked_example" <<'EOF'
import sys
work, size, first = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode()
for name, filler in (("large", b"FILLER"), ("large-second", b"SECOND")):
    text = bytearray(first)
    number = 0
    while len(text) < size:
        number += 1
        text += b"%s %05d\r\n" % (filler, number) + first[first.index(b"\n") + 1:]
    open(f"{work}/{name}.tle", "wb").write(text[:size])
EOF

# Waits (up to 20 s) until the command succeeds.
wait_for() { for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
windows_of() { xdotool search --onlyvisible --pid "$1" --name "${2:-.}" 2>/dev/null; }
more_than_one_window() { [ "$(windows_of "$1" | wc -l)" -gt 1 ]; }
only_one_window() { [ "$(windows_of "$1" | wc -l)" -eq 1 ]; }
keys() { xdotool key --delay 40 "$@"; }
# Time for what an action started to finish (load, conversion, the first display of a
# long text) before the next action; a freeze longer than this would still be seen.
settle() { sleep 1.5; }
# Types a path into the file dialog that shows and confirms it until the dialog goes.
answer_dialog() {
  local pid=$1 path=$2
  wait_for more_than_one_window "$pid"
  keys ctrl+a
  xdotool type --delay 10 "$path"
  # A Return that reached the form after the dialog had gone would press the button.
  for _ in $(seq 5); do
    keys Return
    for _ in $(seq 60); do only_one_window "$pid" && return 0; sleep 0.05; done
  done
  return 1
}

run_case() {
  local file=$1 pid window
  build-tools/tools/freeze_probe "$file" >"$work/out" 2>/dev/null &
  pid=$!
  wait_for windows_of "$pid" '^Velmora$'
  window=$(windows_of "$pid" '^Velmora$' | head -1)
  settle
  xdotool windowfocus --sync "$window"
  # The keyboard starts on the form's first tab stop, the conversion button.
  for _ in $(seq "$presses"); do keys space; settle; done
  keys ctrl+o
  answer_dialog "$pid" "${file%.tle}-second.tle"
  settle
  xdotool windowfocus --sync "$window"
  keys alt+f x
  wait "$pid" || true
  cat "$work/out"
}

declare -A results
for _ in $(seq "$runs"); do
  for file in small large; do results[$file]+="$(run_case "$work/$file.tle")"$'\n'; done
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
longest_of() { echo "${results[$1]}" | sed -n "s/^freeze action=$2 count=\([0-9]*\) longest_ms=\([0-9.]*\)$/\1 \2/p"; }
for action in start convert open_dialog open_load; do
  for file in small large; do
    values=$(longest_of "$file" "$action")
    # Every run has to have done every action, or its figures mean nothing.
    expected=$([ "$action" = convert ] && echo "$presses" || echo 1)
    if [ "$(echo "$values" | awk -v n="$expected" '$1 == n' | wc -l)" -ne "$runs" ]; then
      echo "$action ($file): not every run did it $expected time(s); figures left out" >&2
      continue
    fi
    declare "max_$file=$(echo "$values" | cut -d' ' -f2 | sort -n | tail -1)"
    declare "median_$file=$(echo "$values" | cut -d' ' -f2 | median)"
  done
  echo "$action: longest_freeze_ms small max=${max_small:-?} median=${median_small:-?}" \
       "large max=${max_large:-?} median=${median_large:-?}" \
       "ratio_of_max=$(awk -v a="${max_large:-0}" -v b="${max_small:-0}" 'BEGIN {print (b > 0 ? sprintf("%.2f", a / b) : "?")}')"
  unset max_small median_small max_large median_large
done
