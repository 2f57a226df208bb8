#!/usr/bin/env bash
# Draws icon 128 (48 by 48: a satellite on its orbit around the Earth) and writes it as
# an XPM that the program compiles in. Run again only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 48x48 xc:'#0b1d3a' \
  -fill none -stroke '#f2c14e' -strokewidth 2 -draw "ellipse 24,26 19,9 0,360" \
  -stroke none -fill '#2e86de' -draw "circle 24,26 24,16" \
  -fill '#27ae60' -draw "ellipse 21,23 5,3 0,360" -draw "ellipse 28,30 3,4 0,360" \
  -fill '#dfe6e9' -draw "rectangle 36,8 40,12" \
  -fill '#74b9ff' -draw "rectangle 30,9 34,11" -draw "rectangle 42,9 46,11" \
  -fill '#e84118' -draw "polygon 3,44 9,38 9,44" \
  -type TrueColor +dither -colors 16 "$work/icon.png"
convert "$work/icon.png" "xpm:$work/icon.xpm"
# ImageMagick writes 16-bit colour channels and a writable array; keep 8 bits and const.
sed -e 's/static const char \*icon\[\]/static const char* const velmora_icon_xpm[]/' \
    -e 's/ c #\(..\)..\(..\)..\(..\)../ c #\1\2\3/' "$work/icon.xpm" > velmora_icon.xpm
