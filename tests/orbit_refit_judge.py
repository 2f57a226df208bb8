#!/usr/bin/python3
"""Judges a refitted element set with python3-sgp4, which shares no code with velmora.

    orbit_refit_judge.py LINE1 LINE2 SHIFT_SECONDS WRITTEN1 WRITTEN2
prints how far (metres) the written set lies at its epoch from where the delayed launch
releases the satellite: the original set's state at its own epoch, turned about the z
axis with the Earth through the delay.

    orbit_refit_judge.py --table PROGRAM
runs PROGRAM (tests/orbit_refit_print.cpp), judges every case it prints and fails when
one lies farther than 100 m, or one arc-second as seen from the Earth's centre.
"""

import math
import subprocess
import sys

from sgp4.earth_gravity import wgs72
from sgp4.io import twoline2rv
from sgp4.propagation import sgp4

EARTH_DEGREES_PER_SECOND = 0.00417807464803493
TOLERANCE_M = 100.0
ARC_SECOND = math.radians(1.0 / 3600.0)


def state_at_epoch(line1, line2):
    satellite = twoline2rv(line1, line2, wgs72, opsmode="i")
    position, velocity = sgp4(satellite, 0.0)
    if satellite.error:
        raise ValueError("the set does not propagate at its epoch: error %d" % satellite.error)
    return position


def judge(line1, line2, shift_seconds, written1, written2):
    """Distance from the target (m) and the target's distance from the Earth's centre (m)."""
    x, y, z = state_at_epoch(line1, line2)
    turn = math.radians(math.fmod(shift_seconds * EARTH_DEGREES_PER_SECOND, 360.0))
    target = (x * math.cos(turn) - y * math.sin(turn), x * math.sin(turn) + y * math.cos(turn), z)
    written = state_at_epoch(written1, written2)
    distance_km = math.dist(target, written)
    return distance_km * 1000.0, math.hypot(*target) * 1000.0


def judge_table(program):
    lines = subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines()
    passed = failed = 0
    for start in range(0, len(lines), 6):
        title, line1, line2, shift, written1, written2 = lines[start:start + 6]
        distance, radius = judge(line1, line2, int(shift), written1, written2)
        tolerance = max(TOLERANCE_M, radius * ARC_SECOND)
        ok = distance <= tolerance
        passed += ok
        failed += not ok
        print("%s %s: %.1f m (tolerance %.0f m)" % ("ok  " if ok else "FAIL", title.lstrip("# "), distance, tolerance))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "--table":
        return judge_table(argv[2])
    if len(argv) == 6:
        distance, _ = judge(argv[1], argv[2], int(argv[3]), argv[4], argv[5])
        print("%.3f" % distance)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
