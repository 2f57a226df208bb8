#!/usr/bin/env bash
# Builds wxWidgets for 64-bit Windows (static, MinGW-w64) from Debian's own source package
# into a cache outside the clone, once per version and option set, and prints its prefix.
# The build happens in a scratch folder and is moved into place only when complete, so an
# interrupted build is never mistaken for a finished one.
set -euo pipefail

wx_version=3.2.2
cache_root=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}

# Debian's source drops the bundled image, compression and XML libraries, and Velmora
# uses none of them; the parts left out below are ones it does not use either, which
# keeps the build to minutes.
configure_options=(
  --host=x86_64-w64-mingw32 --with-msw --disable-shared
  --without-libpng --without-libjpeg --without-libtiff --without-zlib --without-expat
  --without-regex --without-liblzma --without-opengl --without-libcurl
  --disable-webview --disable-mediactrl --disable-stc --disable-richtext --disable-propgrid
  --disable-ribbon --disable-aui --disable-xrc --disable-html --disable-htmlhelp
  --disable-webrequest --disable-sound --disable-svg --disable-debug_info
)
options_hash=$(printf '%s\n' "${configure_options[@]}" | sha256sum | cut -c1-8)
prefix=$cache_root/wxmsw-$wx_version-$options_hash

if [ -x "$prefix/bin/wx-config" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
scratch=$(mktemp -d "$cache_root/.wxmsw-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

source=$(bash "$(dirname "$0")/../../scripts/debian_source.sh" wxwidgets3.2 "$wx_version")

mkdir "$scratch/build"
(
  cd "$scratch/build"
  "$source/configure" --prefix="$prefix" "${configure_options[@]}" >configure.log 2>&1 ||
    { tail -n 40 configure.log >&2; echo "wxMSW configure failed (log above)" >&2; exit 1; }
  make -j"$(nproc)" >make.log 2>&1 ||
    { tail -n 40 make.log >&2; echo "wxMSW build failed (log above)" >&2; exit 1; }
  # Installed into the scratch folder first; the prefix appears only when all of it is there.
  make install DESTDIR="$scratch/stage" >install.log 2>&1 ||
    { tail -n 40 install.log >&2; echo "wxMSW install failed (log above)" >&2; exit 1; }
) >&2
mv "$scratch/stage$prefix" "$prefix"
echo "$prefix"
