#!/usr/bin/env bash
# Builds the Debian packages velmora-cli and velmora with CPack and prints their paths.
#   scripts/package.sh [BUILD-FOLDER [CMAKE-ARGUMENTS...]]
# The folder (default build-package) is configured for the package build: Debian's
# hardening flags, no tests. Extra arguments go to cmake (a compiler launcher, say).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-package}
shift || true
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_DEBIAN_HARDENING=ON "$@" >/dev/null
cmake --build "$folder" -j"$(nproc)" >/dev/null
rm -f "$folder"/*.deb
(cd "$folder" && cpack -G DEB >/dev/null)
ls "$folder"/*.deb
