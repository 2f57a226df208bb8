#!/usr/bin/env bash
# Builds the Debian package of Velmora with CPack and prints its path.
#   scripts/package.sh [BUILD-FOLDER]
# With a folder that is already built (as scripts/test.sh passes its normal build), the
# package is made from it; otherwise a fresh release build is configured there
# (default build-package).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-package}
if [ ! -f "$folder/CMakeCache.txt" ]; then
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$folder" -j"$(nproc)" >/dev/null
rm -f "$folder"/velmora_*.deb
(cd "$folder" && cpack -G DEB >/dev/null)
ls "$folder"/velmora_*.deb
