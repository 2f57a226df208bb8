#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: once in a normal build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. Starts a virtual display for
# the desktop tests when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
source scripts/with_display.sh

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

# The Debian package, made from the normal build: its control data, the files it
# installs, and velmora-cli run from a scratch root it was unpacked into.
echo "=== Debian package ==="
deb=$(bash scripts/package.sh build)
dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
expected=(./usr/bin/velmora-cli ./usr/share/applications/velmora.desktop
          ./usr/share/icons/hicolor/48x48/apps/velmora.png ./usr/share/man/man1/velmora-cli.1)
[ -x build/ui/velmora ] && expected+=(./usr/bin/velmora)
for path in "${expected[@]}"; do
  grep -q " $path\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q libc6 || { echo "the package declares no runtime dependencies" >&2; exit 1; }
scratch=$(mktemp -d)
dpkg -x "$deb" "$scratch"
"$scratch/usr/bin/velmora-cli" --version
rm -rf "$scratch"
