#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora need, and a
# deb-src entry: the build compiles pugixml from Debian's source package (omm/CMakeLists.txt
# says why). Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  lld                         # links velmora-cli with the functions a start calls side by side
  libwxgtk3.2-dev             # the desktop program's toolkit
  libgtk-3-dev                # the toolkit's own menu shortcuts, which the main window takes off
  nlohmann-json3-dev          # velmora-cli's --json output
  rapidjson-dev               # reading OMM JSON: a fast SAX parser that tells where each value lies
  python3-sgp4                # the tests read velmora-cli's OMM output with an independent reader
  python3-scipy               # the numerical judge of --refit integrates the delayed launch (tests/refit_truth.py)
  libgtest-dev libgmock-dev   # the tests
  libbenchmark-dev            # the benchmarks
  fonts-liberation            # metric-compatible stand-in for Arial, the form's font
  xvfb xauth xdotool x11-utils x11-apps imagemagick  # the desktop tests under a virtual display
  openbox                     # the desktop tests under a window manager, as users run the program
  clang libclang-rt-dev       # the fuzzer (libFuzzer)
  dpkg-dev file               # building and checking the .deb; apt-get source unpacks with it
  lintian                     # the packages against Debian's policy
  desktop-file-utils          # desktop-file-validate for the desktop entry
  appstream                   # appstreamcli validate for the software-centre metadata
  bash-completion             # checking velmora-cli's completion as bash runs it
  python3                     # the desktop icon as a PNG, the throughput benchmark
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
