#!/usr/bin/env python3
"""Writes the program's XPM icon as a PNG for the desktop's icon theme.

usage: xpm_to_png.py ICON.xpm ICON.png

Reads the XPM subset the icon uses (one or more characters per pixel, colours as #RRGGBB,
#RRRRGGGGBBBB or None) and writes an 8-bit RGBA PNG with nothing but the standard library.
"""
import re
import struct
import sys
import zlib


def read_xpm(path):
    with open(path, encoding="ascii") as xpm:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', xpm.read())
    width, height, colours, chars = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, colour_fields = line[:chars], line[chars:].split()
        value = colour_fields[colour_fields.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            digits = value.lstrip("#")
            step = len(digits) // 3
            palette[key] = tuple(int(digits[i * step:i * step + 2], 16) for i in range(3)) + (255,)
    rows = []
    for line in strings[1 + colours:1 + colours + height]:
        rows.append([palette[line[x * chars:(x + 1) * chars]] for x in range(width)])
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_png(sys.argv[2], *read_xpm(sys.argv[1]))
