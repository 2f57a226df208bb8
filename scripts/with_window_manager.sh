#!/usr/bin/env bash
# Runs a command on a private virtual display managed by openbox, as a user's desktop
# is: windows get a frame, the window manager places and focuses them. Usage:
#   scripts/with_window_manager.sh COMMAND [ARGUMENT...]
# Exits with the command's status; the display and the window manager end with it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

command -v openbox >/dev/null || { echo "with_window_manager.sh: openbox is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
# A display of our own, whatever the caller has: the window manager must not take over
# the caller's windows, nor theirs be managed here.
unset DISPLAY
# shellcheck source=scripts/with_display.sh
source "$here/with_display.sh"

wm_log=$(mktemp)
# No session, no autostart, no menu: only the window manager, with its stock theme.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$wm_log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; wait $wm 2>/dev/null || true; rm -f "$wm_log"; kill $velmora_xvfb 2>/dev/null || true; rm -f "$velmora_xvfb_log" "$velmora_display_number_file"' EXIT

# A window manager announces itself on the root window once it manages the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "with_window_manager.sh: openbox ended at start:" >&2; cat "$wm_log" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  { echo "with_window_manager.sh: openbox did not manage the display within 10 s" >&2; exit 1; }

status=0
"$@" || status=$?
exit $status
