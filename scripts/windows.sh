#!/usr/bin/env bash
# The Windows stage of the test command: builds velmora.exe and velmora-cli.exe for
# 64-bit Windows from these sources, runs the core tests, the command-line comparison
# with Linux and the desktop program under Wine, and builds and tries the packages.
#   scripts/windows.sh [LINUX-VELMORA-CLI]   (default: build/cli/velmora-cli, built if missing)
# wxWidgets for Windows is built once into ${VELMORA_CACHE:-~/.cache/velmora} and reused.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
jobs=$(nproc)

bash scripts/windows_setup.sh
wx_prefix=$(bash packaging/windows/build_wxmsw.sh)
pugixml_source=$(bash packaging/windows/debian_source.sh pugixml 1.13)
echo "wxWidgets for Windows: $wx_prefix ($((SECONDS - started)) s into the stage)"

linux_cli=${1:-build/cli/velmora-cli}
if [ ! -x "$linux_cli" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$jobs" --target velmora-cli
fi

echo "=== Windows build ==="
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw64.cmake \
  -DwxWidgets_CONFIG_EXECUTABLE="$wx_prefix/bin/wx-config" \
  -DVELMORA_PUGIXML_SOURCE="$pugixml_source" >/dev/null
cmake --build build-windows -j"$jobs"
for program in build-windows/ui/velmora.exe build-windows/cli/velmora-cli.exe; do
  # One file each: nothing but Windows' own DLLs may be imported.
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print tolower($3) }')
  if grep -Eq 'libstdc|libgcc|libwinpthread|wx' <<<"$imports"; then
    echo "$program needs DLLs that Windows lacks: $imports" >&2
    exit 1
  fi
done
echo "built in $((SECONDS - started)) s"

# Wine in a private prefix, without the .NET and browser prompts; nothing left running.
source scripts/with_display.sh
eval "display_cleanup=$(trap -p EXIT | sed -E "s/^trap -- (.*) EXIT$/\1/")"
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
end_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap "end_wine; ${display_cleanup:-}" EXIT
timeout 600 wineboot --init || { echo "wineboot --init did not finish within 10 minutes" >&2; exit 1; }
timeout 120 wineserver -w || true

echo "=== Windows: core and file tests under Wine ==="
timeout 900 wine build-windows/tests/velmora_core_tests.exe --gtest_brief=1

echo "=== Windows: velmora-cli.exe against Linux velmora-cli ==="
bash packaging/windows/same_cli_output.sh "$linux_cli" build-windows/cli/velmora-cli.exe

echo "=== Windows: velmora.exe under Wine ==="
bash packaging/windows/desktop_run.sh build-windows/ui/velmora.exe build-windows/cli/velmora-cli.exe

echo "=== Windows: packages ==="
bash packaging/windows/package.sh build-windows dist
bash packaging/windows/installer_run.sh dist

echo "the Windows stage took $((SECONDS - started)) s"
