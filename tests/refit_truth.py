#!/usr/bin/python3
"""A physical judge of velmora-cli --refit: a numerical integration of its own, against
which the plain shift's and the refit's SGP4 predictions are compared.

    refit_truth.py VELMORA_CLI [--sets N] [--seed S] [--record FILE]

For each of N random deep-space sets (refit_sets.py; every class, random delays), the
truth is the delayed launch: the original set's state at its epoch (SGP4, python3-sgp4),
turned about the z axis with the Earth through the delay, integrated from the new epoch
with a force model that shares nothing with SGP4: the Earth's J2, J3 and J4, the Sun and
the Moon from low-precision ephemerides, and an exponential atmosphere whose drag is
calibrated so that the original release loses as much semi-major axis over its first
day as SGP4 says the original set does. The original set against the same integration
from its own release gives the set's own error, what SGP4 itself costs. Each set's error
is the largest distance from the truth over the first day and over max(1 day, 3 orbits).
Beyond that error (each set's miss less the original's own miss, turned with the
release) is what the start costs. Per class it prints the medians and the worst, and
fails unless the refit predicts the delayed launch at least as well as the plain shift
beyond the set's own error (the class's medians).
"""

import argparse
import collections
import json
import math
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import refit_sets  # noqa: E402

from scipy.integrate import solve_ivp  # noqa: E402
from sgp4.api import Satrec, WGS72  # noqa: E402

# The Earth of the element sets' model (WGS-72): its field, its turn, its atmosphere's.
MU = 398600.8  # km^3/s^2
RADIUS = 6378.135  # km
J2, J3, J4 = 0.001082616, -0.00000253881, -0.00000165597
EARTH_RATE = 7.292115e-5  # rad/s, for the air that turns with the Earth
EARTH_DEGREES_PER_SECOND = 0.00417807464803493  # the plain shift's turn
MU_SUN, MU_MOON = 1.32712440018e11, 4902.800066  # km^3/s^2
AU = 149597870.7  # km
MINUTES_PER_DAY = 1440.0
REENTRY_KM = 90.0  # below this the integration stops: the satellite has come down
WINDOW_ORBITS = 3.0
SAMPLES = 96

# An exponential atmosphere: base altitude (km), density there (kg/m^3), scale height (km).
ATMOSPHERE = [(0, 1.225, 7.249), (25, 3.899e-2, 6.349), (30, 1.774e-2, 6.682), (40, 3.972e-3, 7.554),
              (50, 1.057e-3, 8.382), (60, 3.206e-4, 7.714), (70, 8.770e-5, 6.549), (80, 1.905e-5, 5.799),
              (90, 3.396e-6, 5.382), (100, 5.297e-7, 5.877), (110, 9.661e-8, 7.263), (120, 2.438e-8, 9.473),
              (130, 8.484e-9, 12.636), (140, 3.845e-9, 16.149), (150, 2.070e-9, 22.523), (180, 5.464e-10, 29.740),
              (200, 2.789e-10, 37.105), (250, 7.248e-11, 45.546), (300, 2.418e-11, 53.628), (350, 9.518e-12, 53.298),
              (400, 3.725e-12, 58.515), (450, 1.585e-12, 60.828), (500, 6.967e-13, 63.822), (600, 1.454e-13, 71.835),
              (700, 3.614e-14, 88.667), (800, 1.170e-14, 124.64), (900, 5.245e-15, 181.05), (1000, 3.019e-15, 268.00)]


def density(altitude_km):
    """kg/m^3; none above 1500 km."""
    if altitude_km > 1500.0:
        return 0.0
    base = ATMOSPHERE[0]
    for layer in ATMOSPHERE:
        if layer[0] <= altitude_km:
            base = layer
    return base[1] * math.exp(-(altitude_km - base[0]) / base[2])


def sun_and_moon(jd):
    """Geocentric positions (km) of the Sun and the Moon, equatorial, low precision (the
    Astronomical Almanac's formulas: about 0.01 degree for the Sun, 0.3 for the Moon)."""
    n = jd - 2451545.0
    t = n / 36525.0
    obliquity = math.radians(23.439 - 0.0000004 * n)
    # The Sun.
    g = math.radians((357.528 + 0.9856003 * n) % 360.0)
    longitude = math.radians((280.460 + 0.9856474 * n) % 360.0 + 1.915 * math.sin(g) + 0.020 * math.sin(2.0 * g))
    distance = (1.00014 - 0.01671 * math.cos(g) - 0.00014 * math.cos(2.0 * g)) * AU
    sun = (distance * math.cos(longitude), distance * math.cos(obliquity) * math.sin(longitude),
           distance * math.sin(obliquity) * math.sin(longitude))
    # The Moon.
    d = math.radians
    lam = d(218.32 + 481267.881 * t + 6.29 * math.sin(d(135.0 + 477198.87 * t))
            - 1.27 * math.sin(d(259.3 - 413335.36 * t)) + 0.66 * math.sin(d(235.7 + 890534.22 * t))
            + 0.21 * math.sin(d(269.9 + 954397.74 * t)) - 0.19 * math.sin(d(357.5 + 35999.05 * t))
            - 0.11 * math.sin(d(186.5 + 966404.03 * t)))
    beta = d(5.13 * math.sin(d(93.3 + 483202.02 * t)) + 0.28 * math.sin(d(228.2 + 960400.89 * t))
             - 0.28 * math.sin(d(318.3 + 6003.15 * t)) - 0.17 * math.sin(d(217.6 - 407332.21 * t)))
    parallax = d(0.9508 + 0.0518 * math.cos(d(135.0 + 477198.87 * t)) + 0.0095 * math.cos(d(259.3 - 413335.36 * t))
                 + 0.0078 * math.cos(d(235.7 + 890534.22 * t)) + 0.0028 * math.cos(d(269.9 + 954397.74 * t)))
    r = RADIUS / math.sin(parallax)
    x, y, z = r * math.cos(beta) * math.cos(lam), r * math.cos(beta) * math.sin(lam), r * math.sin(beta)
    moon = (x, y * math.cos(obliquity) - z * math.sin(obliquity), y * math.sin(obliquity) + z * math.cos(obliquity))
    return sun, moon


def accelerations(jd0, drag):
    """The right-hand side of the equations of motion from Julian date jd0 (seconds, km)."""
    def third_body(mu, body, x, y, z):
        dx, dy, dz = body[0] - x, body[1] - y, body[2] - z
        d3 = (dx * dx + dy * dy + dz * dz) ** 1.5
        b3 = (body[0] ** 2 + body[1] ** 2 + body[2] ** 2) ** 1.5
        return (mu * (dx / d3 - body[0] / b3), mu * (dy / d3 - body[1] / b3), mu * (dz / d3 - body[2] / b3))

    def rhs(t, s):
        x, y, z, vx, vy, vz = s
        r2 = x * x + y * y + z * z
        r = math.sqrt(r2)
        k = MU / (r2 * r)
        u, q = z / r, RADIUS / r
        u2 = u * u
        # The zonal harmonics J2, J3 and J4 (Vallado, Fundamentals of Astrodynamics, 8-30).
        q2, q3, q4 = q * q, q * q * q, q * q * q * q
        fxy = 1.0 + 1.5 * J2 * q2 * (1.0 - 5.0 * u2) + 2.5 * J3 * q3 * (3.0 * u - 7.0 * u2 * u) \
            - 1.875 * J4 * q4 * (1.0 - 14.0 * u2 + 21.0 * u2 * u2)
        fz = 1.0 + 1.5 * J2 * q2 * (3.0 - 5.0 * u2) - 1.875 * J4 * q4 * (5.0 - 70.0 / 3.0 * u2 + 21.0 * u2 * u2)
        ax, ay = -k * x * fxy, -k * y * fxy
        az = -k * z * fz - k * 2.5 * J3 * q3 * r * (6.0 * u2 - 7.0 * u2 * u2 - 0.6)
        sun, moon = sun_and_moon(jd0 + t / 86400.0)
        for mu, body in ((MU_SUN, sun), (MU_MOON, moon)):
            bx, by, bz = third_body(mu, body, x, y, z)
            ax, ay, az = ax + bx, ay + by, az + bz
        if drag:
            rho = density(r - RADIUS)
            if rho > 0.0:
                wx, wy = vx + EARTH_RATE * y, vy - EARTH_RATE * x
                speed = math.sqrt(wx * wx + wy * wy + vz * vz)
                c = -0.5 * drag * rho * speed * 1000.0  # kg/m^3 * m^2/kg * km/s -> 1/s, with km
                ax, ay, az = ax + c * wx, ay + c * wy, az + c * vz
        return [vx, vy, vz, ax, ay, az]
    return rhs


def integrate(state, jd0, minutes, drag=0.0):
    """The state (km, km/s) at each of `minutes` after jd0 (ascending, from 0), as far as
    the satellite stays above the lower atmosphere."""
    rhs = accelerations(jd0, drag)
    seconds = [m * 60.0 for m in minutes]

    def reentry(t, s):
        return math.sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) - RADIUS - REENTRY_KM
    reentry.terminal = True
    solution = solve_ivp(rhs, (0.0, seconds[-1]), list(state), method="DOP853", t_eval=seconds, rtol=1e-10,
                         atol=1e-9, events=reentry)
    if solution.status == -1:
        return None
    return [tuple(solution.y[:, k]) for k in range(solution.y.shape[1])]


def semi_major_axis(state):
    r = math.sqrt(sum(c * c for c in state[:3]))
    v2 = sum(c * c for c in state[3:])
    return 1.0 / (2.0 / r - v2 / MU)


def sgp4_decay_km(line1, line2):
    """SGP4's loss of mean semi-major axis over the first day that the drag term makes."""
    def loss(l1):
        s = Satrec.twoline2rv(l1, line2, WGS72)
        s.sgp4_tsince(0.0)
        start = s.am
        s.sgp4_tsince(MINUTES_PER_DAY)
        return (start - s.am) * s.radiusearthkm
    return loss(line1) - loss(line1[:53] + " 00000-0" + line1[61:])


def calibrated_drag(line1, line2, release, jd0):
    """The ballistic coefficient (m^2/kg) under which the integration's first day takes
    off the semi-major axis SGP4's does: the loss is in proportion to it."""
    decay = sgp4_decay_km(line1, line2)
    if decay == 0.0:
        return 0.0
    probe = 0.01
    with_drag = integrate(release, jd0, [0.0, MINUTES_PER_DAY], probe)
    without = integrate(release, jd0, [0.0, MINUTES_PER_DAY])
    if with_drag is None or without is None:
        return 0.0
    loss = semi_major_axis(without[-1]) - semi_major_axis(with_drag[-1])
    return probe * decay / loss if loss > 0.0 else 0.0


def turned(vector, delay):
    angle = math.radians(math.fmod(delay * EARTH_DEGREES_PER_SECOND, 360.0))
    x, y, z = vector
    return (x * math.cos(angle) - y * math.sin(angle), x * math.sin(angle) + y * math.cos(angle), z)


def misses(line1, line2, truth, minutes):
    """Where a set's SGP4 position lies from the truth (km vectors), at each time; None
    where the set fails to propagate."""
    s = Satrec.twoline2rv(line1, line2, WGS72)
    out = []
    for m, state in zip(minutes, truth):  # as far as the truth goes
        error, position, _ = s.sgp4_tsince(m)
        if error:
            return None
        out.append(tuple(p - t for p, t in zip(position, state[:3])))
    return out


def largest(vectors, minutes, until):
    return max(math.sqrt(sum(c * c for c in v)) for v, m in zip(vectors, minutes) if m <= until)


def common(*lists):
    """The lists cut to the shortest: the times all of them reach."""
    n = min(len(x) for x in lists)
    return [x[:n] for x in lists]


def judge_case(cli, case):
    name, title, line1, line2, delay = case
    catalog = "%s\n%s\n%s\n" % (title, line1, line2)
    option = ["--seconds", str(delay)]
    runs = [subprocess.run([cli] + extra + option + ["-"], input=catalog.encode(), capture_output=True, check=True)
            for extra in ([], ["--refit"])]
    plain1, plain2 = runs[0].stdout.decode().splitlines()[1:3]
    refit1, refit2 = runs[1].stdout.decode().splitlines()[1:3]
    original = Satrec.twoline2rv(line1, line2, WGS72)
    if original.method != "d":
        return None
    error, position, velocity = original.sgp4_tsince(0.0)
    if error:
        return None
    jd0 = original.jdsatepoch + original.jdsatepochF
    window = max(MINUTES_PER_DAY, WINDOW_ORBITS * 2.0 * math.pi / original.no_kozai)
    minutes = sorted(set([window * k / SAMPLES for k in range(SAMPLES + 1)]
                         + [MINUTES_PER_DAY * k / SAMPLES for k in range(SAMPLES + 1)]))
    release = tuple(position) + tuple(velocity)
    drag = calibrated_drag(line1, line2, release, jd0)
    own_truth = integrate(release, jd0, minutes, drag)
    delayed = turned(position, delay) + turned(velocity, delay)
    truth = integrate(delayed, jd0 + delay / 86400.0, minutes, drag)
    if own_truth is None or truth is None:
        return None
    own = misses(line1, line2, own_truth, minutes)
    plain = misses(plain1, plain2, truth, minutes)
    refit = misses(refit1, refit2, truth, minutes)
    if own is None or plain is None or refit is None:
        return None
    own, plain, refit = common(own, plain, refit)
    # Beyond the set's own error pattern: what SGP4 itself costs, turned with the release.
    pattern = [turned(v, delay) for v in own]
    beyond = {key: [tuple(a - b for a, b in zip(v, p)) for v, p in zip(vectors, pattern)]
              for key, vectors in (("plain", plain), ("refit", refit))}
    result = {"class": name, "delay": delay, "line1": line1, "line2": line2, "drag": drag}
    for key, vectors in (("own", own), ("plain", plain), ("refit", refit)):
        result[key + "DayKm"] = largest(vectors, minutes, MINUTES_PER_DAY)
        result[key + "WindowKm"] = largest(vectors, minutes, window)
    for key, vectors in beyond.items():
        result[key + "BeyondDayKm"] = largest(vectors, minutes, MINUTES_PER_DAY)
        result[key + "BeyondWindowKm"] = largest(vectors, minutes, window)
    return result


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--sets", type=int, default=40)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--record")
    args = parser.parse_args(argv[1:])
    start = time.time()
    results = [r for r in (judge_case(args.cli, c) for c in refit_sets.draw(args.sets, args.seed)) if r]
    by_class = collections.defaultdict(list)
    for r in results:
        by_class[r["class"]].append(r)
    print("first day's error against the numerical truth, km (median, worst); then beyond the set's own error")
    print("%-20s %4s  %-15s %-15s %-15s %-15s %-15s" % ("class", "sets", "the set's own", "plain shift", "refit",
                                                     "plain, beyond", "refit, beyond"))
    failed = 0
    for name in refit_sets.CLASSES:
        rows = by_class.get(name)
        if not rows:
            continue
        cells = []
        for key in ("ownDayKm", "plainDayKm", "refitDayKm", "plainBeyondDayKm", "refitBeyondDayKm"):
            values = [r[key] for r in rows]
            cells.append("%7.1f %7.1f" % (statistics.median(values), max(values)))
        worse = statistics.median(r["refitBeyondDayKm"] for r in rows) > \
            statistics.median(r["plainBeyondDayKm"] for r in rows)
        failed += worse
        print("%-20s %4d  %s%s" % (name, len(rows), " ".join(cells), "   FAIL: the refit is worse" if worse else ""))
    print("%d sets judged in %.0f s" % (len(results), time.time() - start))
    if args.record:
        with open(args.record, "w") as out:
            json.dump(results, out)
    return 0 if failed == 0 and results else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
