#!/usr/bin/env bash
# Builds the core's suites with emscripten in BUILD_FOLDER and runs them under Node.js;
# skipped (status 77) where em++ or node is missing.
#   tests/emscripten/run.sh BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
for tool in em++ emcmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: no $tool here; install Debian's emscripten and nodejs to build the core for the browser"
    exit 77
  fi
done
# Emscripten's own JavaScript tools need Debian's Node.js modules whichever node comes first.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$build"
quietly() {  # COMMAND...: its output only when it fails
  "$@" > "$build/last_step.log" 2>&1 || { cat "$build/last_step.log"; exit 1; }
}
[ -f "$build/CMakeCache.txt" ] || quietly emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
quietly cmake --build "$build" -j2
node "$build/velmora_core_tests.js"
