# Sourced by the test command and the measuring tools: when there is no display, starts
# Xvfb on a free one, exports DISPLAY, and stops the server when the script exits.
if [ -z "${DISPLAY:-}" ]; then
  for display in $(seq 91 99); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  velmora_xvfb=$!
  trap 'kill $velmora_xvfb 2>/dev/null || true' EXIT
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
