#!/usr/bin/env bash
# velmora.exe under Wine, driven with real keys through the X server as a user would:
# a set named on the command line is loaded and converted, typed hours and the button
# convert it again, Ctrl+S saves it through
# Windows' own save dialog, the bytes equal velmora-cli.exe --form's, File > Exit ends
# the program with status 0, and the registry then holds the file in the recent list.
# Every wait polls with a deadline. Needs DISPLAY and WINEPREFIX (windows.sh sets both).
#   packaging/windows/desktop_run.sh VELMORA.EXE VELMORA-CLI.EXE [SCREENSHOT.png]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 VELMORA.EXE VELMORA-CLI.EXE [SCREENSHOT.png]" >&2; exit 2; }
app=$1 cli=$2 screenshot=${3:-}
work=$(mktemp -d)
program=""
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Waits until the command succeeds, polling every tenth of a second: WAIT SECONDS WHAT COMMAND...
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    if [ $SECONDS -ge $deadline ]; then
      echo "desktop_run: $what did not happen within $seconds s" >&2
      exit 1
    fi
    sleep 0.1
  done
}
window_named() { xdotool search --onlyvisible --name "$1" | tail -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
non_empty() { [ -s "$1" ]; }

# The worked example: the International Space Station's set of 2008, day 264.
input=$work/iss.tle
printf '%s\r\n' "ISS (ZARYA)" \
  "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927" \
  "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537" >"$input"
input_windows=$(wine winepath -w "$input" 2>/dev/null | tr -d '\r')
saved=$work/adjusted.tce

# Switches start with "/" or "-" on Windows: "/nologo" is taken as one (and means nothing
# here), so the file after it is the one loaded.
wine "$app" /nologo "$input_windows" &
program=$!
wait_for 120 "the window titled Velmora" has_window '^Velmora$'
main=$(window_named '^Velmora$')
# Ctrl+S until the save dialog shows: a window that has just appeared may not take keys yet.
dialog_shown() {
  focus "$main"
  xdotool key --delay 40 ctrl+s
  local deadline=$((SECONDS + 3))
  while [ $SECONDS -lt $deadline ]; do
    dialog=$(xdotool search --onlyvisible --name '^Save' | tail -n 1)
    [ -n "$dialog" ] && return 0
    sleep 0.1
  done
  return 1
}
dialog_gone() { [ -z "$(xdotool search --onlyvisible --name '^Save')" ]; }
# The first dialog only shows that the window takes keys; Escape closes it unused.
dialog=""
wait_for 60 "the save dialog" dialog_shown
focus "$dialog"
xdotool key --delay 40 Escape
wait_for 30 "the save dialog to close after Escape" dialog_gone

# Two hours typed into the Hours field and the button pressed, by keys alone (Wine's
# controls are not X windows, so there is nothing for the mouse to aim at). The form starts
# with the focus on the button; the tab order then passes the adjusted set and Minutes.
hours=2
focus "$main"
xdotool key --delay 80 Tab Tab Tab
xdotool type --delay 40 "$hours"
xdotool key --delay 80 shift+Tab shift+Tab shift+Tab space

dialog=""
wait_for 60 "the save dialog" dialog_shown
focus "$dialog"
xdotool key --delay 40 ctrl+a
xdotool type --delay 20 "$(wine winepath -w "$saved" 2>/dev/null | tr -d '\r')"
xdotool key --delay 40 Return
wait_for 30 "the save of $saved" non_empty "$saved"

wine "$cli" --form --hours "$hours" -o "$work/expected.tce" "$input_windows"
cmp "$saved" "$work/expected.tce" ||
  { echo "velmora.exe saved other bytes than velmora-cli.exe --form --hours $hours" >&2; exit 1; }
! cmp -s "$saved" "$input" || { echo "velmora.exe saved the set unchanged: the typed hours did not convert" >&2; exit 1; }
# The picture for the documentation: the window after the conversion.
if [ -n "$screenshot" ]; then
  import -window root -crop "$(xdotool getwindowgeometry --shell "$main" |
    awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { v[$1] = $2 } END { printf "%dx%d+%d+%d", v["WIDTH"], v["HEIGHT"], v["X"], v["Y"] }')" \
    +repage "$screenshot"
fi

# File > Exit: the program ends at once, with success.
focus "$main"
xdotool key --delay 80 alt+f x
exited() { ! kill -0 "$program" 2>/dev/null; }
wait_for 30 "the end of velmora.exe after File > Exit" exited
wait "$program" && status=0 || status=$?
program=""
[ "$status" -eq 0 ] || { echo "velmora.exe ended with status $status after File > Exit" >&2; exit 1; }

settings='HKCU\Software\Local AppWizard-Generated Applications\Quen\Recent File List'
recent=$(wine reg query "$settings" /v File1 2>/dev/null | tr -d '\r')
grep -qF "$input_windows" <<<"$recent" ||
  { echo "the registry's recent-file list lacks $input_windows: $recent" >&2; exit 1; }
echo "velmora.exe loaded, converted and saved the set as velmora-cli.exe does, and exited with 0"
