#!/usr/bin/env bash
# Unpacks Debian's source of PACKAGE (at VERSION) into the cache once and prints its folder.
# For the Windows stage; needs the deb-src entry that scripts/windows_setup.sh adds.
#   scripts/debian_source.sh PACKAGE VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE VERSION" >&2; exit 2; }
package=$1 version=$2
cache_root=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}
folder=$cache_root/$package-$version-source
if [ -d "$folder" ]; then
  echo "$folder"
  exit 0
fi
mkdir -p "$cache_root"
scratch=$(mktemp -d "$cache_root/.$package-source.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The download and unpacking happen in a scratch folder; only a whole source is kept.
(cd "$scratch" && apt-get source -qq --download-only "$package" >&2 &&
  dpkg-source -x "${package}_${version}"*.dsc source >&2) ||
  { echo "could not fetch Debian's $package $version source (is the deb-src entry there?)" >&2; exit 1; }
mv "$scratch/source" "$folder"
echo "$folder"
