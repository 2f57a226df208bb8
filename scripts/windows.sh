#!/usr/bin/env bash
# The Windows stage of the test command: builds velmora.exe, velmora-cli.exe and the core
# tests for 64-bit Windows from these sources, runs the tests under Wine, compares the
# command-line tool's output with the Linux build's byte for byte, drives the desktop
# program with real keys, and builds, installs and uninstalls the packages in dist/.
#   scripts/windows.sh [LINUX-VELMORA-CLI]   (default: build/cli/velmora-cli, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=$(nproc)

bash scripts/windows_setup.sh
# Built once per version into a cache outside the clone (about 15 minutes on two cores).
wx_started=$SECONDS
wxmsw_prefix=$(bash packaging/windows/build_wxmsw.sh)
echo "wxWidgets for Windows ready in $((SECONDS - wx_started)) s: $wxmsw_prefix"
expat_prefix=$(bash packaging/windows/build_expat.sh)  # the same way

linux_cli=${1:-build/cli/velmora-cli}
if [ ! -x "$linux_cli" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs" --target velmora-cli
fi

echo "=== Windows build ==="
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw64.cmake -DVELMORA_BUILD_GUI=ON \
  -DVELMORA_WXMSW_PREFIX="$wxmsw_prefix" -DVELMORA_EXPAT_PREFIX="$expat_prefix" >/dev/null
cmake --build build-windows -j"$jobs"
app=build-windows/ui/velmora.exe cli=build-windows/cli/velmora-cli.exe
# One file each: nothing but Windows' own DLLs may be imported.
for program in "$app" "$cli"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print tolower($3) }')
  if grep -Eq 'libstdc|libgcc|libwinpthread|wx|expat' <<<"$imports"; then
    echo "$program needs DLLs that Windows lacks: $imports" >&2
    exit 1
  fi
done
# The desktop program carries its icon, version information and manifest (common
# controls 6, per-monitor DPI awareness); resource names and values are UTF-16 text.
resources=$(strings -e l "$app")
for expected in VELMORA FileVersion "Velmora: element sets moved to a delayed launch time"; do
  grep -qxF "$expected" <<<"$resources" || { echo "velmora.exe lacks the resource text '$expected'" >&2; exit 1; }
done
manifest=$(strings "$app")
for expected in Microsoft.Windows.Common-Controls PerMonitorV2; do
  grep -qF "$expected" <<<"$manifest" || { echo "velmora.exe's manifest lacks $expected" >&2; exit 1; }
done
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
timeout 900 bash packaging/windows/wine_run.sh build-windows/tests/velmora_core_tests.exe --gtest_brief=1

echo "=== Windows: velmora-cli.exe against Linux velmora-cli ==="
timeout 1800 bash packaging/windows/same_cli_output.sh "$linux_cli" "$cli"

echo "=== Windows: velmora.exe driven with real keys ==="
timeout 600 bash packaging/windows/desktop_run.sh "$app" "$cli" build-windows/velmora-wine.png
timeout 600 bash packaging/windows/dpi_run.sh "$app"

echo "=== Windows: packages, installed and uninstalled ==="
bash packaging/windows/package.sh build-windows dist
timeout 900 bash packaging/windows/installer_run.sh dist

echo "the Windows stage took $((SECONDS - started)) s"
