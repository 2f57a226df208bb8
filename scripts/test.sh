#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Starts a virtual display for
# the desktop tests when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for display in $(seq 91 99); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
  done
  Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

run_suite() {  # name, build folder, extra cmake arguments...
  local name=$1 folder=$2
  shift 2
  echo "=== $name ==="
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$folder" -j"$jobs"
  ctest --test-dir "$folder" --output-on-failure -j"$jobs"
}

run_suite "normal build" build
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" build-sanitize -DVELMORA_SANITIZE=ON

# A minute of fuzzing the element-set text, the conversion and the catalog routes.
bash scripts/fuzz.sh 60
