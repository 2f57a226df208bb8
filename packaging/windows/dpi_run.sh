#!/usr/bin/env bash
# velmora.exe on a screen of 96 and of 192 dots per inch: the clock bar's digits must be
# twice as tall on the second, as every other part of the window is (its sizes are given
# in pixels of a 96 DPI screen and scaled to the screen's). Measured in screenshots: the
# height of the dark pixels in a band of the clock field that holds no other text.
# Needs DISPLAY and WINEPREFIX (windows.sh sets both); leaves the prefix at 96 DPI.
#   packaging/windows/dpi_run.sh VELMORA.EXE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 VELMORA.EXE" >&2; exit 2; }
app=$1
work=$(mktemp -d)
program=""
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  set_dpi 96
  rm -rf "$work"
}
trap finish EXIT

window_named() { xdotool search --onlyvisible --name "$1" | tail -n 1; }

# The height in pixels of the clock's digits at DPI dots per inch.
clock_digit_height() {
  local dpi=$1 shot=$work/window-$1.png main="" deadline
  set_dpi "$dpi"
  wine "$app" &
  program=$!
  deadline=$((SECONDS + 120))
  until main=$(window_named '^Velmora$') && [ -n "$main" ]; do
    [ $SECONDS -lt $deadline ] || { echo "dpi_run: no window titled Velmora at $dpi DPI" >&2; exit 1; }
    sleep 0.2
  done
  sleep 2  # the first tick of the clock replaces its placeholder
  local x y width height
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  x=$X y=$Y width=$WIDTH
  import -window root -crop "${width}x${HEIGHT}+${x}+${y}" +repage "$shot"
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=""
  wineserver -k 2>/dev/null || true
  # Right of the menu titles and above the first group box, in proportion to the window's
  # width (which follows the DPI): only the clock's digits are dark there.
  height=$(convert "$shot" -crop "$((width * 35 / 100))x$((width * 95 / 1000))+$((width * 15 / 100))+0" +repage \
    -colorspace gray -threshold 40% -negate -trim -format '%h' info: 2>/dev/null)
  echo "${height:-0}"
}

normal=$(clock_digit_height 96)
doubled=$(clock_digit_height 192)
echo "clock digits: $normal px at 96 DPI, $doubled px at 192 DPI"
[ "$normal" -ge 10 ] || { echo "dpi_run: found no clock digits at 96 DPI" >&2; exit 1; }
# Twice as tall, give or take the rounding of the font's size to whole pixels.
if [ $((doubled * 10)) -lt $((normal * 18)) ] || [ $((doubled * 10)) -gt $((normal * 22)) ]; then
  echo "dpi_run: the clock does not follow the screen's DPI" >&2
  exit 1
fi
