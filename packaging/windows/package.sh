#!/usr/bin/env bash
# Builds the Windows packages from a Windows build folder into DIST:
#   velmora-<version>-win64.zip    both programs, README and licence, to unpack anywhere
#   velmora-<version>-setup.exe    the NSIS installer (velmora.nsi)
#   packaging/windows/package.sh BUILD-WINDOWS DIST
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD-WINDOWS DIST" >&2; exit 2; }
build=$1 dist=$2
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[ -n "$version" ] || { echo "no version found in CMakeLists.txt" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stage=$work/velmora-$version-win64
mkdir -p "$stage" "$dist"
# Without their debugging symbols the programs are a fraction of the size.
for program in "$build/ui/velmora.exe" "$build/cli/velmora-cli.exe"; do
  x86_64-w64-mingw32-strip -o "$stage/$(basename "$program")" "$program"
done
# Text files with Windows line ends, so Notepad of any age shows them.
sed 's/$/\r/' "$here/../../README.md" >"$stage/README.txt"
# The programs link expat statically, and its licence asks for its notice in every copy.
expat_version=$(sed -n 's/^expat_version=//p' "$here/build_expat.sh")
expat_source=$(bash "$here/../../scripts/debian_source.sh" expat "$expat_version")
{
  cat "$here/../../LICENSE"
  printf '\n\nvelmora.exe and velmora-cli.exe contain expat %s, under this licence:\n\n' "$expat_version"
  cat "$expat_source/expat/COPYING"
} | sed 's/$/\r/' >"$stage/LICENSE.txt"

zip_file=$dist/velmora-$version-win64.zip
rm -f "$zip_file"
(cd "$work" && zip -q -r -X "velmora-$version-win64.zip" "velmora-$version-win64")
mv "$work/velmora-$version-win64.zip" "$zip_file"

setup=$dist/velmora-$version-setup.exe
makensis -V2 -WX -DVERSION="$version" -DSOURCE="$stage" -DOUTFILE="$work/velmora-$version-setup.exe" "$here/velmora.nsi"
mv "$work/velmora-$version-setup.exe" "$setup"
ls -l "$zip_file" "$setup"
