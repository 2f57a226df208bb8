#!/usr/bin/env bash
# The Windows stage of the test command: builds velmora-cli.exe and the core tests for
# 64-bit Windows from these sources, runs the tests under Wine and compares the
# command-line tool's output with the Linux build's, byte for byte.
#   scripts/windows.sh [LINUX-VELMORA-CLI]   (default: build/cli/velmora-cli, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=$(nproc)

bash scripts/windows_setup.sh
pugixml_source=$(bash packaging/windows/debian_source.sh pugixml 1.13)

linux_cli=${1:-build/cli/velmora-cli}
if [ ! -x "$linux_cli" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs" --target velmora-cli
fi

echo "=== Windows build ==="
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw64.cmake -DVELMORA_BUILD_GUI=OFF \
  -DVELMORA_PUGIXML_SOURCE="$pugixml_source" >/dev/null
cmake --build build-windows -j"$jobs"
# One file: nothing but Windows' own DLLs may be imported.
imports=$(x86_64-w64-mingw32-objdump -p build-windows/cli/velmora-cli.exe | awk '/DLL Name:/ { print tolower($3) }')
if grep -Eq 'libstdc|libgcc|libwinpthread' <<<"$imports"; then
  echo "velmora-cli.exe needs DLLs that Windows lacks: $imports" >&2
  exit 1
fi
echo "built in $((SECONDS - started)) s"

# Wine in a private prefix, without the .NET and browser prompts; nothing left running.
source scripts/with_display.sh
eval "display_cleanup=$(trap -p EXIT | sed -E "s/^trap -- (.*) EXIT$/\\1/")"
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
end_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap "end_wine; ${display_cleanup:-}" EXIT
timeout 600 wineboot --init || { echo "wineboot --init did not finish within 10 minutes" >&2; exit 1; }
timeout 300 wineserver -w || { echo "Wine's first start did not settle within 5 minutes" >&2; exit 1; }

echo "=== Windows: core and file tests under Wine ==="
timeout 900 wine build-windows/tests/velmora_core_tests.exe --gtest_brief=1

echo "=== Windows: velmora-cli.exe against Linux velmora-cli ==="
timeout 1800 bash packaging/windows/same_cli_output.sh "$linux_cli" build-windows/cli/velmora-cli.exe

echo "the Windows stage took $((SECONDS - started)) s"
