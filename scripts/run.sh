#!/usr/bin/env bash
# Installs what is needed, builds Velmora and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/ui/velmora ]; then
  exec build/ui/velmora "$@"
fi
exec build/cli/velmora-cli --help
