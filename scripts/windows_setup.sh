#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests need, after what
# scripts/setup.sh installs (with the deb-src entry for wxWidgets' source). Safe to run
# again: it only installs what is missing.
set -euo pipefail
bash "$(dirname "$0")/setup.sh"

packages=(
  g++-mingw-w64-x86-64-posix  # the cross-compiler; the posix thread model gives std::thread
  binutils-mingw-w64-x86-64   # windres, for the icon, version information and manifest
  wine wine64                 # runs the tests and the programs
  nsis                        # the installer
  zip                         # the portable archive
  xdotool                     # drives the desktop program under the virtual display
  dpkg-dev                    # apt-get source unpacks with dpkg-source
  libgtest-dev libgmock-dev   # GoogleTest's sources, built again for Windows
  imagemagick                 # the icon file, made from the program's own picture
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update -qq
  echo "Installing: ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
