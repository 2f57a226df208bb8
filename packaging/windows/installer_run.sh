#!/usr/bin/env bash
# Installs velmora-<version>-setup.exe from DIST silently under Wine (WINEPREFIX set up
# by windows.sh), runs the installed velmora-cli.exe, uninstalls silently and checks that
# nothing is left: no folder, no Start-menu entry, no registry key.
#   packaging/windows/installer_run.sh DIST
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIST" >&2; exit 2; }
setup=$(ls "$1"/velmora-*-setup.exe)
version=$(basename "$setup" | sed 's/^velmora-\(.*\)-setup\.exe$/\1/')

unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_value() { wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
registry_has() { wine reg query "$1" >/dev/null 2>&1; }

local_appdata=$(windows_value '%LOCALAPPDATA%')
install_dir=$(unix_path "$local_appdata\\Programs\\Velmora")
start_menu=$(unix_path "$(windows_value '%APPDATA%')\\Microsoft\\Windows\\Start Menu\\Programs")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'

timeout 300 wine "$setup" /S || { echo "the silent installation failed or took over 5 minutes" >&2; exit 1; }
for file in velmora.exe velmora-cli.exe README.txt LICENSE.txt uninstall.exe; do
  [ -f "$install_dir/$file" ] || { echo "the installer did not put $file into $install_dir" >&2; exit 1; }
done
[ -f "$start_menu/Velmora.lnk" ] || { echo "the installer made no Start-menu entry" >&2; exit 1; }
registry_has "$uninstall_key" || { echo "the installer did not register its uninstaller" >&2; exit 1; }
registry_has 'HKCU\Software\Classes\.tle' || { echo "the installer did not associate .tle files" >&2; exit 1; }
reported=$(timeout 60 wine "$install_dir/velmora-cli.exe" --version | tr -d '\r')
grep -q "$version" <<<"$reported" || { echo "the installed velmora-cli.exe reports '$reported'" >&2; exit 1; }

# An NSIS uninstaller copies itself to a temporary folder, starts the copy and returns
# at once (so that it can remove itself); the run is over when every process of this
# Wine prefix has ended.
timeout 300 wine "$install_dir/uninstall.exe" /S || { echo "the silent uninstallation failed to start" >&2; exit 1; }
timeout 300 wineserver -w || { echo "the uninstaller did not finish within 5 minutes" >&2; exit 1; }
[ ! -e "$install_dir" ] || { echo "the uninstaller left $install_dir:" $(ls -A "$install_dir") >&2; exit 1; }
[ ! -e "$start_menu/Velmora.lnk" ] || { echo "the uninstaller left the Start-menu entry" >&2; exit 1; }
for key in "$uninstall_key" 'HKCU\Software\Classes\.tle' 'HKCU\Software\Classes\Velmora.ElementSet'; do
  ! registry_has "$key" || { echo "the uninstaller left $key in the registry" >&2; exit 1; }
done
echo "installed, ran '$reported', uninstalled: nothing left behind"
