#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora need. Safe to
# run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev             # the desktop program's toolkit
  libgtk-3-dev                # the toolkit's own menu shortcuts, which the main window takes off
  nlohmann-json3-dev          # velmora-cli's --json output
  rapidjson-dev               # reading OMM JSON: a fast SAX parser that tells where each value lies
  libexpat1-dev               # reading OMM XML: a conforming parser that tells where each value lies
  python3-sgp4                # the tests read velmora-cli's OMM output with an independent reader
  libgtest-dev libgmock-dev   # the tests
  libbenchmark-dev            # the benchmarks
  fonts-liberation            # metric-compatible stand-in for Arial, the form's font
  xvfb xauth xdotool x11-utils x11-apps imagemagick  # the desktop tests under a virtual display
  openbox                     # the desktop tests under a window manager, as users run the program
  clang libclang-rt-dev       # the fuzzer (libFuzzer)
  dpkg-dev file               # building and checking the .deb
  lintian                     # the packages against Debian's policy
  desktop-file-utils          # desktop-file-validate for the desktop entry
  appstream                   # appstreamcli validate for the software-centre metadata
  bash-completion             # checking velmora-cli's completion as bash runs it
  python3                     # the desktop icon as a PNG, the throughput benchmark
  emscripten nodejs           # the core built for the browser and its tests run under Node.js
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
