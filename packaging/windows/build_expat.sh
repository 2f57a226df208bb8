#!/usr/bin/env bash
# Builds expat for 64-bit Windows (a static library, MinGW-w64) from Debian's own source
# package into a cache outside the clone, once per version and option set, and prints its
# prefix. As for wxWidgets, the build is moved into place only when it is complete.
set -euo pipefail

expat_version=2.5.0
cache_root=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}

# The library alone, without its tools, examples, tests and manual. Byte positions are
# 64-bit numbers as on Linux: Windows' long, their type otherwise, has 32 bits.
cmake_options=(
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix -DCMAKE_BUILD_TYPE=Release
  -DEXPAT_SHARED_LIBS=OFF -DEXPAT_LARGE_SIZE=ON -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
)
options_hash=$(printf '%s\n' "${cmake_options[@]}" | sha256sum | cut -c1-8)
prefix=$cache_root/expat-win64-$expat_version-$options_hash

if [ -f "$prefix/lib/libexpat.a" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
scratch=$(mktemp -d "$cache_root/.expat-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

source=$(bash "$(dirname "$0")/../../scripts/debian_source.sh" expat "$expat_version")

(
  cmake -S "$source/expat" -B "$scratch/build" -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_options[@]}" \
    >"$scratch/configure.log" 2>&1 ||
    { tail -n 40 "$scratch/configure.log" >&2; echo "expat configure failed (log above)" >&2; exit 1; }
  # Debian's security patches test "XML_DTD == 1", as Debian's own build (autotools)
  # defines it; expat's CMake build defines it empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$scratch/build/expat_config.h"
  cmake --build "$scratch/build" -j"$(nproc)" >"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log" >&2; echo "expat build failed (log above)" >&2; exit 1; }
  # Installed into the scratch folder first; the prefix appears only when all of it is there.
  DESTDIR="$scratch/stage" cmake --install "$scratch/build" >"$scratch/install.log" 2>&1 ||
    { tail -n 40 "$scratch/install.log" >&2; echo "expat install failed (log above)" >&2; exit 1; }
) >&2
mv "$scratch/stage$prefix" "$prefix"
echo "$prefix"
