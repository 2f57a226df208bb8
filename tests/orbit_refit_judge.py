#!/usr/bin/python3
"""Judges a refitted element set with python3-sgp4, which shares no code with velmora.

    orbit_refit_judge.py LINE1 LINE2 SHIFT_SECONDS WRITTEN1 WRITTEN2
prints how far (metres) the written set lies at its epoch from where the delayed launch
releases the satellite: the original set's state at its own epoch, turned about the z
axis with the Earth through the delay.

    orbit_refit_judge.py --table PROGRAM
runs PROGRAM (tests/orbit_refit_print.cpp), judges every case it prints and fails when
one lies farther than 100 m, or one arc-second as seen from the Earth's centre.

    orbit_refit_judge.py --cli VELMORA_CLI PROGRAM
judges velmora-cli --refit the same way on the sets and delays that PROGRAM --sets
prints: as a catalog, where line 1 must stay as the plain shift writes it but for a drag
term rescaled so that SGP4's first day's decay is the original's, and a changed line must
carry a checksum that agrees with its digits; and as a mean-elements message in each
form, read back with readers that share no code with velmora-cli (sgp4.omm, Python's
json, a few lines for KVN), where only EPOCH, the six mean elements, BSTAR (rescaled as
in a catalog) and the element-set lines may change, the fitted values keep the decimals
they were written with, and the element-set lines carry them rounded to the element
set's decimals.
"""

import datetime
import decimal
import io
import json
import math
import subprocess
import sys

from sgp4 import omm
from sgp4.api import WGS72
from sgp4.earth_gravity import wgs72
from sgp4.io import twoline2rv
from sgp4.model import Satrec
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


def record_state_at_epoch(fields):
    satellite = Satrec()
    omm.initialize(satellite, fields)
    error, position, _ = satellite.sgp4_tsince(0.0)
    if error:
        raise ValueError("the record does not propagate at its epoch: error %d" % error)
    return position


def drag_decay(satellite, without_drag):
    """SGP4's loss of mean semi-major axis (km) over the first day that the drag term makes."""
    loss = []
    for s in (satellite, without_drag):
        s.sgp4_tsince(0.0)
        start = s.am
        s.sgp4_tsince(1440.0)
        loss.append((start - s.am) * s.radiusearthkm)
    return loss[0] - loss[1]


def set_decay(line1, line2):
    return drag_decay(Satrec.twoline2rv(line1, line2, WGS72),
                      Satrec.twoline2rv(line1[:53] + " 00000-0" + line1[61:], line2, WGS72))


def record_decay(fields):
    with_drag, without = Satrec(), Satrec()
    omm.initialize(with_drag, fields)
    omm.initialize(without, dict(fields, BSTAR="0"))
    return drag_decay(with_drag, without)


def decay_kept(decay, original):
    # Five digits of the drag term move the decay by up to 5e-5 of itself.
    return abs(decay - original) <= 1e-4 * abs(original) + 1e-6


def distance_from_target(original, shift_seconds, written):
    """Distance (m) of the written position from the original turned with the Earth, and
    the target's distance from the Earth's centre (m)."""
    x, y, z = original
    turn = math.radians(math.fmod(shift_seconds * EARTH_DEGREES_PER_SECOND, 360.0))
    target = (x * math.cos(turn) - y * math.sin(turn), x * math.sin(turn) + y * math.cos(turn), z)
    return math.dist(target, written) * 1000.0, math.hypot(*target) * 1000.0


def judge(line1, line2, shift_seconds, written1, written2):
    """Distance from the target (m) and the target's distance from the Earth's centre (m)."""
    return distance_from_target(state_at_epoch(line1, line2), shift_seconds, state_at_epoch(written1, written2))


def within_tolerance(distance, radius):
    return distance <= max(TOLERANCE_M, radius * ARC_SECOND)


class Verdicts:
    """Counts and prints what was judged."""

    def __init__(self):
        self.passed = self.failed = 0

    def check(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL " + what)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 and self.passed > 0 else 1


def run_cli(cli, arguments, text):
    run = subprocess.run([cli] + arguments + ["-"], input=text.encode(), capture_output=True)
    if run.returncode != 0 or run.stderr:
        raise RuntimeError("velmora-cli %s: exit %d: %s" % (" ".join(arguments), run.returncode, run.stderr.decode()))
    return run.stdout.decode()


def checksum(line):
    return str(sum(1 if c == "-" else int(c) for c in line[:68] if c.isdigit() or c == "-") % 10)


def judge_catalog(cli, sets, delays, verdicts):
    catalog = "".join("%s\n%s\n%s\n" % s for s in sets)
    for delay in delays:
        option = ["--seconds", str(delay)]
        refit = run_cli(cli, ["--refit"] + option, catalog).splitlines()
        plain = run_cli(cli, option, catalog).splitlines()
        for n, (name, line1, line2) in enumerate(sets):
            title, written1, written2 = refit[3 * n:3 * n + 3]
            what = "catalog, %s, %d s" % (name, delay)
            distance, radius = judge(line1, line2, delay, written1, written2)
            verdicts.check(within_tolerance(distance, radius), "%s: %.1f m from the target" % (what, distance))
            plain1 = plain[3 * n + 1]
            verdicts.check(title == name and same_but_drag(written1, plain1), "%s: title or line 1 changed" % what)
            verdicts.check(written2[68] == checksum(written2), "%s: checksum of %s" % (what, written2))
            verdicts.check(written1 == plain1 or written1[68] == checksum(written1), "%s: checksum of %s"
                           % (what, written1))
            verdicts.check(decay_kept(set_decay(written1, written2), set_decay(line1, line2)),
                           "%s: the first day's decay is not the original's" % what)


def same_but_drag(line1, plain1):
    """Line 1 as the plain shift wrote it, but for the drag term (columns 54-61) and column 69."""
    return len(line1) == len(plain1) and line1[:53] == plain1[:53] and line1[61:68] == plain1[61:68]


# The mean elements that the refit rewrites, with the decimals an element set gives them,
# and their columns on line 2 (1-based, inclusive).
FITTED = [("INCLINATION", 4, 9, 16), ("RA_OF_ASC_NODE", 4, 18, 25), ("ECCENTRICITY", 7, 27, 33),
          ("ARG_OF_PERICENTER", 4, 35, 42), ("MEAN_ANOMALY", 4, 44, 51), ("MEAN_MOTION", 8, 53, 63)]
CHANGED = {"EPOCH", "BSTAR", "TLE_LINE1", "TLE_LINE2"} | {name for name, _, _, _ in FITTED}
ORDER = ["OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
         "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
         "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT", "TLE_LINE1", "TLE_LINE2"]
EPOCH_FORMAT = "%Y-%m-%dT%H:%M:%S.%f"


def record_of(name, line1, line2, extra_zeros, leading_zero):
    """The set as a record, the mean elements with `extra_zeros` more decimals."""
    year = int(line1[18:20])
    year += 2000 if year < 57 else 1900
    epoch = datetime.datetime(year, 1, 1) + datetime.timedelta(days=float(line1[20:32]) - 1)
    drag = line1[53:61]
    fields = {
        "OBJECT_NAME": name, "OBJECT_ID": "20%s-%s" % (line1[9:11], line1[11:17].strip()),
        "EPOCH": epoch.strftime(EPOCH_FORMAT), "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": line1[7],
        "NORAD_CAT_ID": str(int(line1[2:7])), "ELEMENT_SET_NO": str(int(line1[64:68])),
        "REV_AT_EPOCH": str(int(line2[63:68])),
        "BSTAR": repr(float("%s.%se%s" % (drag[0].strip(), drag[1:6], drag[6:8]))),
        "MEAN_MOTION_DOT": repr(float(line1[33:43])), "MEAN_MOTION_DDOT": "0", "TLE_LINE1": line1, "TLE_LINE2": line2,
    }
    for field, _, first, last in FITTED:
        text = line2[first - 1:last].strip()
        if field == "ECCENTRICITY":
            text = ("0." if leading_zero else ".") + text
        fields[field] = text + "0" * extra_zeros
    return fields


def write_json(records):
    # Numbers as JSON numbers written as they are; the texts quoted.
    texts = ("OBJECT_NAME", "OBJECT_ID", "EPOCH", "CLASSIFICATION_TYPE", "TLE_LINE1", "TLE_LINE2")
    return "[\n" + ",\n".join("  {" + ", ".join('"%s": %s' % (k, json.dumps(r[k]) if k in texts else r[k])
                                                   for k in ORDER) + "}" for r in records) + "\n]\n"


def write_csv(records):
    quoted = lambda value: '"%s"' % value if "," in value else value
    return "".join(",".join(map(quoted, row)) + "\r\n" for row in [ORDER] + [[r[k] for k in ORDER] for r in records])


def write_xml(records):
    blocks = (["OBJECT_NAME", "OBJECT_ID"], ORDER[2:9], ORDER[9:])
    text = '<?xml version="1.0" encoding="UTF-8"?>\n<ndm>\n'
    for r in records:
        parts = ["".join("<%s>%s</%s>" % (k, r[k], k) for k in keys) for keys in blocks]
        text += ('<omm id="CCSDS_OMM_VERS" version="2.0"><header/><body><segment><metadata>%s</metadata>'
                 '<data><meanElements>%s</meanElements><tleParameters>%s</tleParameters></data>'
                 '</segment></body></omm>\n' % tuple(parts))
    return text + "</ndm>\n"


def write_kvn(records):
    units = {"INCLINATION": " [deg]", "RA_OF_ASC_NODE": " [deg]", "ARG_OF_PERICENTER": " [deg]",
             "MEAN_ANOMALY": " [deg]", "MEAN_MOTION": " [rev/day]"}
    return "".join("CCSDS_OMM_VERS = 2.0\n" + "".join("%s = %s%s\n" % (k, r[k], units.get(k, "")) for k in ORDER)
                   + "\n" for r in records)


def read_kvn(text):
    records = []
    for line in text.splitlines():
        if not line.strip():
            continue
        key, value = (part.strip() for part in line.split("=", 1))
        if key == "CCSDS_OMM_VERS":
            records.append({})
        else:
            records[-1][key] = value.split(" [")[0]
    return records


FORMS = {  # form: writer, reader, extra decimals of the mean elements, eccentricity with its 0
    "json": (write_json, lambda text: json.loads(text, parse_float=str, parse_int=str), 3, True),
    "csv": (write_csv, lambda text: list(omm.parse_csv(io.StringIO(text))), 0, False),
    "xml": (write_xml, lambda text: list(omm.parse_xml(io.StringIO(text))), 0, False),
    "kvn": (write_kvn, read_kvn, 0, False),
}


def decimals(text):
    return len(text.split(".")[1]) if "." in text else 0


def rounded(text, places):
    """The decimal text rounded half away from zero to `places` decimals."""
    quantum = decimal.Decimal(1).scaleb(-places)
    return decimal.Decimal(text).quantize(quantum, rounding=decimal.ROUND_HALF_UP)


def significant(text, digits):
    """The decimal text rounded half away from zero to `digits` significant digits."""
    value = decimal.Decimal(text)
    quantum = decimal.Decimal(1).scaleb(value.adjusted() - digits + 1)
    return value.quantize(quantum, rounding=decimal.ROUND_HALF_UP)


def significant_digits(text):
    mantissa = text.lower().split("e")[0].lstrip("+-").replace(".", "").lstrip("0")
    return len(mantissa)


def judge_record(original, plain, written, delay, what, verdicts):
    distance, radius = distance_from_target(record_state_at_epoch(original), delay, record_state_at_epoch(written))
    verdicts.check(within_tolerance(distance, radius), "%s: %.1f m from the target" % (what, distance))
    moved = datetime.datetime.strptime(original["EPOCH"], EPOCH_FORMAT) + datetime.timedelta(seconds=delay)
    verdicts.check(written["EPOCH"] == moved.strftime(EPOCH_FORMAT), "%s: EPOCH %s" % (what, written["EPOCH"]))
    unchanged = {k: v for k, v in original.items() if k not in CHANGED}
    verdicts.check({k: v for k, v in written.items() if k not in CHANGED} == unchanged, "%s: other fields" % what)
    line1 = written["TLE_LINE1"]
    verdicts.check(same_but_drag(line1, plain["TLE_LINE1"]), "%s: TLE_LINE1 is not the plain shift's" % what)
    verdicts.check(decay_kept(record_decay(written), record_decay(original)),
                   "%s: the first day's decay is not the original's" % what)
    if written["BSTAR"] != original["BSTAR"]:
        verdicts.check(line1[68] == checksum(line1), "%s: checksum of %s" % (what, line1))
        drag = line1[53:61]
        in_line = decimal.Decimal("%s.%se%d" % (drag[0].strip(), drag[1:6], int(drag[6:8])))
        verdicts.check(in_line == significant(written["BSTAR"], 5),
                       "%s: TLE_LINE1 has BSTAR %s for %s" % (what, in_line, written["BSTAR"]))
        verdicts.check(significant_digits(written["BSTAR"]) == max(significant_digits(original["BSTAR"]), 5),
                       "%s: BSTAR %s has not the digits of %s" % (what, written["BSTAR"], original["BSTAR"]))
    line2 = written["TLE_LINE2"]
    verdicts.check(line2[68] == checksum(line2), "%s: checksum of %s" % (what, line2))
    for field, places, first, last in FITTED:
        value = written[field]
        verdicts.check(decimals(value) == max(decimals(original[field]), places),
                       "%s: %s %s has not the decimals of %s" % (what, field, value, original[field]))
        in_line = decimal.Decimal(line2[first - 1:last].strip() if field != "ECCENTRICITY"
                                  else "0." + line2[first - 1:last])
        expected = rounded(value, places) % 360 if places == 4 and field != "INCLINATION" else rounded(value, places)
        verdicts.check(in_line == expected, "%s: TLE_LINE2 has %s %s for %s" % (what, field, in_line, value))


def judge_messages(cli, sets, delays, verdicts):
    for form, (write, read, extra_zeros, leading_zero) in FORMS.items():
        records = [record_of(name, line1, line2, extra_zeros, leading_zero) for name, line1, line2 in sets]
        text = write(records)
        originals = read(text)
        for delay in delays:
            option = ["--seconds", str(delay)]
            written = read(run_cli(cli, ["--refit"] + option, text))
            plain = read(run_cli(cli, option, text))
            verdicts.check(len(written) == len(records), "%s, %d s: %d records" % (form, delay, len(written)))
            for original, shifted, refit in zip(originals, plain, written):
                judge_record(original, shifted, refit, delay, "%s, %s, %d s" % (form, original["OBJECT_NAME"], delay),
                             verdicts)


def judge_cli(cli, program):
    lines = subprocess.run([program, "--sets"], check=True, capture_output=True, text=True).stdout.splitlines()
    delays = [int(d) for d in lines[0].split(":")[1].split()]
    sets = [tuple(lines[n:n + 3]) for n in range(1, len(lines), 3)]
    verdicts = Verdicts()
    judge_catalog(cli, sets, delays, verdicts)
    judge_messages(cli, sets, delays, verdicts)
    return verdicts.finish()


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
    if len(argv) == 4 and argv[1] == "--cli":
        return judge_cli(argv[2], argv[3])
    if len(argv) == 6:
        distance, _ = judge(argv[1], argv[2], int(argv[3]), argv[4], argv[5])
        print("%.3f" % distance)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
