#!/usr/bin/python3
"""A differential sweep of velmora-cli --refit, judged by python3-sgp4, which shares no
code with velmora.

    refit_sweep.py VELMORA_CLI [--sets N] [--seed S] [--record FILE]

draws N random deep-space element sets of every orbit class with random delays of
either sign (refit_sets.py), moves them with and without --refit, one catalog per delay,
and judges every set as written:
  - it lies no farther from the target than the plain shift does (the target: the
    original set's state at its own epoch turned about the z axis with the Earth through
    the delay), and within 100 m or one arc-second of it, or else it is warned about;
  - a warning comes exactly with a set beyond that bound, and --json's distances are
    the ones measured here;
  - it propagates through its first day as the original does, in the same branch of
    the model (deep space, the same resonance); where the original meets the Earth at a
    perigee, it may meet it at that same perigee;
  - SGP4's decay of its mean semi-major axis over the first day is the original's;
  - line 1 is the plain shift's but for the drag term and its checksum, line 2's
    changes lie in its six mean elements and its checksum, and both checksums agree.
Prints each fault, then per class the plain shift's and the written sets' distances.
--record writes the cases and distances as JSON for bench/refit_figures.py.
"""

import argparse
import collections
import json
import math
import re
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refit_sets  # noqa: E402

import numpy  # noqa: E402
from scipy.optimize import least_squares  # noqa: E402
from sgp4.api import Satrec, WGS72  # noqa: E402

EARTH_DEGREES_PER_SECOND = 0.00417807464803493
TOLERANCE_M = 100.0
ARC_SECOND = math.radians(1.0 / 3600.0)
FIRST_DAY_MIN = 1440.0
CHECK_STEP_MIN = 2.0
FINE_STEP_MIN = 0.1
DECAYED = 6  # python3-sgp4's error: the position lies inside the Earth
# Two propagators of the same model agree to well under a millimetre, except near a
# perigee deep in an orbit of eccentricity 0.97, where the position moves fast.
AGREEMENT_M = 0.01
# The drag term has five digits: its rounding moves the decay by up to 5e-5 of itself.
DECAY_RELATIVE = 1e-3
DECAY_ABSOLUTE_M = 0.5
# The printed digits are judged over max(1 day, 3 orbits) against this judge's own unrounded
# fit: the written set strays from the turned original's course no more than twice as far,
# give or take twice the bound where the course lies farthest (what rounding alone can cost).
WINDOW_ORBITS = 3.0
DRIFT_STEPS = 48
MOST_DRIFT_RATIO = 2.0


def satellite(line1, line2):
    return Satrec.twoline2rv(line1, line2, WGS72)


def position_at_epoch(line1, line2):
    error, position, _ = satellite(line1, line2).sgp4_tsince(0.0)
    return None if error else position


def target_of(original, delay):
    x, y, z = original
    turn = math.radians(math.fmod(delay * EARTH_DEGREES_PER_SECOND, 360.0))
    return (x * math.cos(turn) - y * math.sin(turn), x * math.sin(turn) + y * math.cos(turn), z)


def first_day_error(line1, line2):
    """The first SGP4 error over the first day, with its minute, or None: every two
    minutes, and every six seconds within two Earth radii, where a perigee can dip into
    the Earth for less than a minute."""
    s = satellite(line1, line2)
    minutes = 0.0
    while minutes <= FIRST_DAY_MIN:
        error, position, _ = s.sgp4_tsince(minutes)
        if error:
            return error, minutes
        near = math.hypot(*position) < 2.0 * s.radiusearthkm
        minutes += FINE_STEP_MIN if near else CHECK_STEP_MIN
    return None


def drag_decay_m(line1, line2):
    """SGP4's loss of mean semi-major axis over the first day that its drag term makes."""
    def loss(l1):
        s = satellite(l1, line2)
        s.sgp4_tsince(0.0)
        start = s.am
        s.sgp4_tsince(FIRST_DAY_MIN)
        return (start - s.am) * s.radiusearthkm * 1000.0
    return loss(line1) - loss(line1[:53] + " 00000-0" + line1[61:])


def state_at(satrec, minutes):
    error, position, velocity = satrec.sgp4_tsince(minutes)
    return None if error else (numpy.array(position), numpy.array(velocity))


def unrounded_fit(line1, line2, target_position, target_velocity):
    """This judge's own fit of the six mean elements, unrounded, from the written set: the set
    nearest the target in position and velocity (scaled by r/v), as the rounding started from."""
    written = satellite(line1, line2)
    epoch = written.jdsatepoch + written.jdsatepochF - 2433281.5
    scale = numpy.linalg.norm(target_position) / numpy.linalg.norm(target_velocity)

    def model(x):
        s = Satrec()
        s.sgp4init(WGS72, "i", written.satnum, epoch, written.bstar, 0.0, 0.0, abs(x[1]), x[4], abs(x[2]), x[5], x[0],
                   x[3])
        return s

    def residual(x):
        if not 0.0 <= abs(x[1]) < 1.0 or x[0] <= 0.0:
            return numpy.full(6, 1e6)
        at = state_at(model(x), 0.0)
        if at is None:
            return numpy.full(6, 1e6)
        return numpy.concatenate([at[0] - target_position, (at[1] - target_velocity) * scale])
    start = numpy.array([written.no_kozai, written.ecco, written.inclo, written.nodeo, written.argpo, written.mo])
    fit = least_squares(residual, start, x_scale=[1e-9, 1e-7, 1e-6, 1e-6, 1e-6, 1e-6], method="lm", max_nfev=300)
    return model(fit.x)


def drifts(sets, original, delay, window_minutes):
    """How far (m) each set strays over the window from the original's trajectory turned with
    the Earth through the delay (where the delayed launch would fly under the original's
    model), at most, only at the times where every set propagates; and the bound (m) at the
    farthest point of that course."""
    most = [0.0] * len(sets)
    farthest = 0.0
    for k in range(DRIFT_STEPS + 1):
        minutes = window_minutes * k / DRIFT_STEPS
        at = [state_at(s, minutes) for s in sets + [original]]
        if any(a is None for a in at):
            continue
        course = numpy.array(target_of(at[-1][0], delay))
        most = [max(m, numpy.linalg.norm(a[0] - course) * 1000.0) for m, a in zip(most, at)]
        farthest = max(farthest, bound_m(course))
    return most, farthest


def checksum_ok(line):
    return len(line) >= 69 and line[68] == refit_sets.checksum(line)


def bound_m(target):
    return max(TOLERANCE_M, math.hypot(*target) * 1000.0 * ARC_SECOND)


def run_cli(cli, arguments, text):
    run = subprocess.run([cli] + arguments + ["-"], input=text.encode(), capture_output=True)
    if run.returncode != 0:
        raise RuntimeError("velmora-cli %s: exit %d: %s" % (" ".join(arguments), run.returncode, run.stderr.decode()))
    return run.stdout.decode(), run.stderr.decode()


def warnings_by_line(stderr):
    prefix = "velmora-cli: warning: standard input: element set at line "
    found = {}
    for line in stderr.splitlines():
        if not line.startswith(prefix):
            raise RuntimeError("unexpected message: " + line)
        number, message = line[len(prefix):].split(": ", 1)
        found[int(number)] = message
    return found


class Faults:
    def __init__(self):
        self.count = 0

    def check(self, ok, case, what):
        if not ok:
            self.count += 1
            name, title, line1, line2, delay = case
            print("FAIL %s, %d s: %s\n  %s\n  %s" % (title, delay, what, line1, line2))
        return ok


def judge_group(cli, delay, cases, faults, results):
    catalog = "".join("%s\n%s\n%s\n" % (title, line1, line2) for _, title, line1, line2, _ in cases)
    option = ["--seconds", str(delay)]
    plain_text, _ = run_cli(cli, option, catalog)
    report_text, stderr = run_cli(cli, ["--refit", "--json"] + option, catalog)
    plain = plain_text.splitlines()
    reports = json.loads(report_text)
    warned = warnings_by_line(stderr)
    for n, case in enumerate(cases):
        name, title, line1, line2, _ = case
        report = reports[n]
        _, written1, written2 = report["adjustedTle"].split("\n")
        plain1, plain2 = plain[3 * n + 1], plain[3 * n + 2]
        warning = warned.get(3 * n + 1)
        original = position_at_epoch(line1, line2)
        result = {"class": name, "delay": delay, "line1": line1, "line2": line2, "written1": written1,
                  "written2": written2, "refitted": report["refitted"], "warning": warning}
        results.append(result)
        if original is None:
            faults.check(warning is not None and not report["refitted"], case, "the original fails: no warning")
            continue
        if satellite(line1, line2).method != "d":
            continue  # near-Earth after all: the plain shift is exact for it
        target = target_of(original, delay)
        bound = bound_m(target)
        plain_at = position_at_epoch(plain1, plain2)
        written_at = position_at_epoch(written1, written2)
        plain_m = math.dist(target, plain_at) * 1000.0 if plain_at else math.inf
        if written_at is None:  # only a plain shift that fails there, kept and named
            faults.check(plain_at is None and not report["refitted"] and warning is not None, case,
                         "the written set fails at its epoch")
            continue
        written_m = math.dist(target, written_at) * 1000.0
        result.update(plainM=plain_m, writtenM=written_m, boundM=bound)
        faults.check(written_m <= plain_m + 1e-3, case, "%.1f m from the target, the plain shift %.1f m"
                     % (written_m, plain_m))
        # A set left to the plain shift may be named within the bound too.
        faults.check(warning is not None if written_m > bound else warning is None or not report["refitted"], case,
                     "%.1f m from the target (bound %.0f m), warning: %s" % (written_m, bound, warning))
        for key, measured in (("plainShiftDistanceMetres", plain_m), ("writtenDistanceMetres", written_m)):
            told = report[key]
            agree = told is not None and abs(told - measured) <= AGREEMENT_M + 1e-6 * measured
            faults.check(agree or (told is None and math.isinf(measured)), case,
                         "--json says %s %s, measured %.4f" % (key, told, measured))
        if warning is not None:
            # The warning's distance, to the decimetre, is the one --json gives to the millimetre.
            told = report["writtenDistanceMetres" if report["refitted"] else "plainShiftDistanceMetres"]
            said = re.search(r"(?:to|\() *([0-9.]+) m", warning)
            faults.check(said is not None and told is not None and abs(float(said.group(1)) - told) <= 0.0505, case,
                         "the warning's distance differs from --json's %s: %s" % (told, warning))

        if report["refitted"]:
            # As far into the first day as the original propagates, in its branch of the model.
            # Where the original meets the Earth at a perigee, the written set may meet it at
            # that same perigee, not at an earlier one.
            original_failure, failure = first_day_error(line1, line2), first_day_error(written1, written2)
            original_model, written_model = satellite(line1, line2), satellite(written1, written2)
            half_orbit = math.pi / original_model.no_kozai
            same_perigee = (failure is not None and original_failure is not None and failure[0] == DECAYED
                            and original_failure[0] == DECAYED and failure[1] > original_failure[1] - half_orbit)
            faults.check(failure is None or same_perigee or (original_failure is not None
                                                             and failure[1] >= original_failure[1]),
                         case, "the written set fails in its first day: %s, the original: %s"
                         % (failure, original_failure))
            faults.check(written_model.method == "d" and written_model.irez == original_model.irez, case,
                         "the written set is no longer in the original's branch of the model")
        decay, written_decay = drag_decay_m(line1, line2), drag_decay_m(written1, written2)
        result.update(decayM=decay, writtenDecayM=written_decay)

        if report["refitted"] and written_m <= bound:
            # The printed digits keep to the unrounded fit's trajectory, not to the epoch alone
            # (a nearest set found beyond the bound has no one unrounded fit to keep to).
            target_velocity = target_of(satellite(line1, line2).sgp4_tsince(0.0)[2], delay)
            unrounded = unrounded_fit(written1, written2, numpy.array(target), numpy.array(target_velocity))
            window = max(FIRST_DAY_MIN, WINDOW_ORBITS * 2.0 * math.pi / written_model.no_kozai)
            (drift, unrounded_drift), far_bound = drifts([written_model, unrounded], original_model, delay, window)
            result.update(driftM=drift, unroundedDriftM=unrounded_drift)
            faults.check(drift <= MOST_DRIFT_RATIO * (unrounded_drift + far_bound), case,
                         "over %.1f days the written set strays %.0f m from the turned original's course, the "
                         "unrounded fit %.0f m" % (window / FIRST_DAY_MIN, drift, unrounded_drift))
        faults.check(abs(written_decay - decay) <= DECAY_RELATIVE * abs(decay) + DECAY_ABSOLUTE_M, case,
                     "the first day's decay is %.1f m, the original's %.1f m" % (written_decay, decay))

        same = lambda a, b, columns: all(a[c] == b[c] for c in columns)
        faults.check(same(written1, plain1, [c for c in range(len(plain1)) if not 53 <= c <= 60 and c != 68]),
                     case, "line 1 changed outside its drag term: " + written1)
        faults.check(same(written2, plain2, list(range(8)) + list(range(63, 68))) and len(written2) == len(plain2),
                     case, "line 2 changed outside its mean elements: " + written2)
        for written, shifted in ((written1, plain1), (written2, plain2)):
            faults.check(checksum_ok(written) if written != shifted else True, case,
                         "a changed line's checksum does not agree: " + written)
        faults.check(report.get("bstarRescaled") == (written1[53:61] != plain1[53:61]), case,
                     "--json's bstarRescaled is %s" % report.get("bstarRescaled"))


def summary(results):
    by_class = collections.defaultdict(list)
    for r in results:
        if "writtenM" in r:
            by_class[r["class"]].append(r)
    print("%-22s %5s  %-24s %-24s %s" % ("class", "sets", "plain shift m (median, worst)",
                                          "written m (median, worst)", "beyond the bound"))
    for name in refit_sets.CLASSES:
        rows = by_class.get(name, [])
        if not rows:
            continue
        plain = [r["plainM"] for r in rows]
        written = [r["writtenM"] for r in rows]
        beyond = sum(r["writtenM"] > r["boundM"] for r in rows)
        print("%-22s %5d  %11.1f %12.1f   %11.1f %12.1f   %d" % (name, len(rows), statistics.median(plain), max(plain),
                                                                 statistics.median(written), max(written), beyond))


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--sets", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--record")
    parser.add_argument("--classes", help="a comma-separated list of classes (default: every class)")
    args = parser.parse_args(argv[1:])
    cases = refit_sets.draw(args.sets, args.seed, args.classes.split(",") if args.classes else None)
    groups = collections.defaultdict(list)
    for case in cases:
        groups[case[4]].append(case)
    faults = Faults()
    results = []
    start = time.time()
    for delay, group in groups.items():
        for k in range(0, len(group), 10):  # ten sets a run: every warning is shown
            judge_group(args.cli, delay, group[k:k + 10], faults, results)
    summary(results)
    print("%d sets judged in %.0f s, %d faults" % (len(results), time.time() - start, faults.count))
    if args.record:
        with open(args.record, "w") as out:
            json.dump(results, out)
    return 0 if faults.count == 0 and results else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
