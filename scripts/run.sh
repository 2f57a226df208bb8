#!/usr/bin/env bash
# Installs what building and running need, builds the two programs (not the tests) and
# starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target velmora velmora-cli
exec build/ui/velmora "$@"
