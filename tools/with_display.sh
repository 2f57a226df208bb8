# Sourced by the measuring scripts: starts Xvfb on a free display when there is none.
if [ -z "${DISPLAY:-}" ]; then
  for display in $(seq 81 89); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  measuring_xvfb=$!
  trap 'kill $measuring_xvfb 2>/dev/null || true' EXIT
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
