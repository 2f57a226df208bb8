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
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=ON "$@" >/dev/null
  cmake --build "$folder" -j"$jobs"
  ctest --test-dir "$folder" --output-on-failure -j"$jobs"
}

run_suite "normal build" build
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite "AddressSanitizer + UndefinedBehaviorSanitizer" build-sanitize -DVELMORA_SANITIZE=ON

# A minute of fuzzing the element-set text, the conversion and the catalog routes.
bash scripts/fuzz.sh 60

# The Debian packages, built with Debian's hardening flags in a folder of their own: their
# control data and files, lintian (no error or warning may remain), the desktop entry,
# and the packaged velmora-cli converting byte for byte as the normal build does.
echo "=== Debian packages ==="
package_list=$(bash scripts/package.sh build-package)
mapfile -t debs <<<"$package_list"
declare -A expected=(
  [velmora-cli]="./usr/bin/velmora-cli ./usr/share/man/man1/velmora-cli.1.gz
                 ./usr/share/bash-completion/completions/velmora-cli
                 ./usr/share/doc/velmora-cli/copyright ./usr/share/doc/velmora-cli/changelog.gz"
  [velmora]="./usr/bin/velmora ./usr/share/applications/velmora.desktop
             ./usr/share/metainfo/invalid.velmora.velmora.metainfo.xml
             ./usr/share/icons/hicolor/48x48/apps/velmora.png ./usr/share/man/man1/velmora.1.gz
             ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz"
)
declare -A deb_of=()
for deb in "${debs[@]}"; do
  package=$(dpkg-deb --field "$deb" Package)
  deb_of[$package]=$deb
  dpkg-deb --info "$deb"
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  for path in ${expected[$package]}; do
    grep -q " $path\$" <<<"$contents" || { echo "$package lacks $path" >&2; exit 1; }
  done
done
for package in "${!expected[@]}"; do
  [ -n "${deb_of[$package]:-}" ] || { echo "no $package package was built" >&2; exit 1; }
done
# A server installs the command-line tool without any graphical toolkit.
cli_depends=$(dpkg-deb --field "${deb_of[velmora-cli]}" Depends)
grep -q libc6 <<<"$cli_depends" || { echo "velmora-cli declares no runtime dependencies" >&2; exit 1; }
if grep -Eqi 'wx|gtk' <<<"$cli_depends"; then
  echo "velmora-cli depends on a toolkit: $cli_depends" >&2
  exit 1
fi
# Informational tags are shown too; none is suppressed.
lintian --fail-on error,warning --display-info "${debs[@]}"
validation=$(desktop-file-validate packaging/velmora.desktop 2>&1)
[ -z "$validation" ] || { echo "desktop-file-validate: $validation" >&2; exit 1; }
scratch=$(mktemp -d)
dpkg -x "${deb_of[velmora-cli]}" "$scratch"
"$scratch/usr/bin/velmora-cli" --version
bash packaging/same_conversions.sh build/cli/velmora-cli "$scratch/usr/bin/velmora-cli"
bash scripts/check_completion.sh "$scratch/usr/share/bash-completion/completions/velmora-cli"
rm -rf "$scratch"
# The software-centre metadata, alone and as installed beside the desktop entry and icon
# (warnings fail; the only note left is that the .invalid id may not be reverse DNS).
appstreamcli validate --no-net packaging/velmora.metainfo.xml
scratch=$(mktemp -d)
dpkg -x "${deb_of[velmora]}" "$scratch"
appstreamcli validate-tree --no-net "$scratch"
rm -rf "$scratch"

# velmora-cli and the core for 64-bit Windows, tested under Wine against the normal build.
echo "=== Windows ==="
bash scripts/windows.sh build/cli/velmora-cli
