#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests need, after what
# scripts/setup.sh installs, and a deb-src entry: wxWidgets and expat for Windows are
# built from Debian's source packages (scripts/debian_source.sh). Safe to run again: it
# only calls apt-get when something is missing.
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

# A deb-src entry with the address and suite of the first Debian source already configured.
source_list=/etc/apt/sources.list.d/velmora-deb-src.sources
refresh=false
if [ ! -f "$source_list" ]; then
  entry=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  suite=$(awk '/^Suites:/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$entry" ] && [ -f /etc/apt/sources.list ]; then
    read -r entry suite < <(awk '$1 == "deb" && $2 !~ /^\[/ { print $2, $3; exit }' /etc/apt/sources.list)
  fi
  [ -n "$entry" ] && [ -n "$suite" ] ||
    { echo "found no Debian apt source to make a deb-src entry from" >&2; exit 1; }
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$entry" "$suite" | $sudo tee "$source_list" >/dev/null
  refresh=true
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || $refresh; then
  apt_get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
