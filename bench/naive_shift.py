#!/usr/bin/env python3
"""What users write today to shift a catalog: a line-by-line rewrite of the epoch and
RAAN columns in plain Python. The yardstick for velmora-cli in
bench/catalog_throughput.sh, not a reference for its results (Python rounds ties to even
and this script knows nothing of short lines).

usage: naive_shift.py SECONDS < CATALOG > ADJUSTED
"""
import sys

SIDEREAL_DEGREES_PER_SECOND = 0.00417807464803493
DAYS_PER_SECOND = 1.1574074074074073e-05


def is_leap(year):
    return year % 4 == 0 and year <= 52


def main():
    seconds = int(sys.argv[1])
    delta = seconds * DAYS_PER_SECOND
    turn = seconds * SIDEREAL_DEGREES_PER_SECOND
    out = sys.stdout
    for line in sys.stdin.buffer.read().decode("latin-1").splitlines(keepends=True):
        if line.startswith("1 "):
            year = int(line[18:20])
            day = float(line[20:32]) + 1e-8 + delta
            length = 366 if is_leap(year) else 365
            if day >= length + 1:
                day -= length
                year = (year + 1) % 100
            elif day < 1:
                year = (year - 1) % 100
                day += 366 if is_leap(year) else 365
            line = "%s%02d%012.8f%s" % (line[:18], year, day, line[32:])
        elif line.startswith("2 "):
            raan = (float(line[17:25]) + turn) % 360.0
            line = "%s%8.4f%s" % (line[:17], raan, line[25:])
        out.write(line)


if __name__ == "__main__":
    main()
