#!/usr/bin/env bash
# How long velmora lingers after File > Exit, after each kind of session: a plain start,
# the About box, a load through the open dialog, and a load and a save through both file
# dialogs. For RUNS runs of each it prints the median and the largest time, in ms, from
# the main window's going (as the X server reports it) to the end of the process, and
# from sending the Exit key to the end (which includes starting xdotool). The plain start
# is the baseline.
#   tools/exit_time.sh [RUNS]    (default 5; starts Xvfb when there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
cmake -S . -B build-tools -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TOOLS=ON >/dev/null
cmake --build build-tools -j"$(nproc)" --target velmora >/dev/null
source scripts/with_display.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' RETURN EXIT
# The program's settings and the desktop's recent-files list stay in the scratch folder.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data GSETTINGS_BACKEND=memory
input=$work/iss.tle
printf 'ISS (ZARYA)\n%s\n%s\n' \
  '1 25544U 98067A   08123.45678901  .00020137  00000-0  16538-3 0  9993' \
  '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537' >"$input"

# Waits (up to 20 s) until the command succeeds.
wait_for() { for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
windows_of() { xdotool search --onlyvisible --pid "$1" --name "${2:-.}" 2>/dev/null; }
more_than_one_window() { [ "$(windows_of "$1" | wc -l)" -gt 1 ]; }
only_one_window() { [ "$(windows_of "$1" | wc -l)" -eq 1 ]; }
keys() { xdotool key --delay 40 "$@"; }
# Types a path into the file dialog that shows and confirms it until the dialog goes.
answer_dialog() {
  local pid=$1 path=$2
  wait_for more_than_one_window "$pid"
  keys ctrl+a
  xdotool type --delay 10 "$path"
  for _ in $(seq 20); do only_one_window "$pid" && return 0; keys Return; sleep 0.3; done
  return 1
}

run_case() {
  local case=$1 pid window start end
  build-tools/ui/velmora &
  pid=$!
  wait_for windows_of "$pid" '^Velmora$'
  window=$(windows_of "$pid" '^Velmora$' | head -1)
  xdotool windowfocus --sync "$window"
  case $case in
    about) keys alt+a Return; wait_for more_than_one_window "$pid"; keys Return; wait_for only_one_window "$pid" ;;
    open) keys ctrl+o; answer_dialog "$pid" "$input" ;;
    save) keys ctrl+o; answer_dialog "$pid" "$input"
          xdotool windowfocus --sync "$window"; keys ctrl+s; answer_dialog "$pid" "$work/out-$RANDOM.tce" ;;
  esac
  xdotool windowfocus --sync "$window"
  keys alt+f
  # Notes the moment the X server unmaps or destroys the main window.
  rm -f "$work/gone"
  timeout 30 xev -id "$window" -event structure | while read -r line; do
    case $line in *UnmapNotify* | *DestroyNotify*) date +%s%N >"$work/gone"; break ;; esac
  done >/dev/null &
  local watcher=$!
  sleep 0.2  # xev has to be listening before the window goes
  start=$(date +%s%N)
  xdotool key --delay 0 x
  wait "$pid" || true
  end=$(date +%s%N)
  wait_for test -s "$work/gone" || date +%s%N >"$work/gone"
  kill "$watcher" 2>/dev/null || true
  echo "$(((end - $(cat "$work/gone")) / 1000000)) $(((end - start) / 1000000))"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for case in plain about open save; do
  results=$(for _ in $(seq "$runs"); do run_case "$case"; done)
  echo "$case: window_gone_to_end_ms median=$(echo "$results" | cut -d' ' -f1 | median)" \
       "max=$(echo "$results" | cut -d' ' -f1 | sort -n | tail -1)" \
       "exit_key_to_end_ms median=$(echo "$results" | cut -d' ' -f2 | median)" \
       "max=$(echo "$results" | cut -d' ' -f2 | sort -n | tail -1)"
done
