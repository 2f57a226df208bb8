"""Random deep-space element sets of every orbit class that a delayed launch puts up, and
random delays, for the judges of --refit (refit_sweep.py, refit_truth.py). The sets are
drawn from each class's range of elements, drag terms on and off; a seed makes a draw
repeatable.
"""

import math
import random

MU_KM3_S2 = 398600.8  # WGS-72, as the element sets' model
EARTH_RADIUS_KM = 6378.135
SECONDS_PER_DAY = 86400.0
MOST_DELAY_S = 21 * 86400  # three weeks


def mean_motion(perigee_km, apogee_km):
    """Revolutions a day of an orbit between these altitudes."""
    a = EARTH_RADIUS_KM + (perigee_km + apogee_km) / 2.0
    return math.sqrt(MU_KM3_S2 / a ** 3) * SECONDS_PER_DAY / (2.0 * math.pi)


def eccentricity(perigee_km, apogee_km):
    rp, ra = EARTH_RADIUS_KM + perigee_km, EARTH_RADIUS_KM + apogee_km
    return (ra - rp) / (ra + rp)


def between_altitudes(r, perigee, apogee):
    hp, ha = sorted((r.uniform(*perigee), r.uniform(*apogee)))
    return mean_motion(hp, ha), eccentricity(hp, ha)


def drag_term(r, share=0.4, low=1e-5, high=1e-3):
    """No drag term, or a positive one (now and then negative) spread over decades."""
    if r.random() >= share:
        return 0.0
    value = 10 ** r.uniform(math.log10(low), math.log10(high))
    return -value if r.random() < 0.1 else value


def angle(r):
    return r.uniform(0.0, 360.0)


# Each class draws (inclination, eccentricity, mean motion, argument of perigee, mean
# anomaly, drag term); angles in degrees, mean motion in revolutions a day.
def geostationary(r):
    band = r.random()
    if band < 0.08:
        inclination = 0.0
    elif band < 0.4:
        inclination = r.uniform(0.0, 0.02)
    elif band < 0.7:
        inclination = r.uniform(0.02, 0.3)
    else:
        inclination = r.uniform(0.3, 6.0)
    band = r.random()
    e = 0.0 if band < 0.15 else r.uniform(0.0, 0.0003) if band < 0.6 else r.uniform(0.0003, 0.002)
    return inclination, e, r.uniform(1.0025, 1.0029), angle(r), angle(r), drag_term(r, 0.2, 1e-6, 1e-4)


def navigation(r):
    # GPS, GLONASS, Galileo, BeiDou's medium orbits and its inclined geosynchronous ones.
    inclination, n, most_e = r.choice([(55.0, 2.00563, 0.02), (64.8, 2.13102, 0.003), (56.0, 1.70475, 0.001),
                                       (55.0, 1.86232, 0.003), (55.0, 1.00272, 0.01)])
    return (inclination + r.uniform(-1.5, 1.5), r.uniform(0.0, most_e), n + r.uniform(-2e-4, 2e-4), angle(r),
            angle(r), drag_term(r, 0.1, 1e-6, 1e-4))


def molniya(r):
    return (r.uniform(62.5, 64.0), r.uniform(0.68, 0.75), r.uniform(2.0050, 2.0070), r.uniform(250.0, 290.0),
            angle(r), drag_term(r, 0.4, 1e-5, 1e-3))


def tundra(r):
    return r.uniform(62.8, 64.0), r.uniform(0.22, 0.3), r.uniform(1.0025, 1.0029), r.uniform(255.0, 285.0), angle(
        r), drag_term(r, 0.1, 1e-6, 1e-4)


SITES = (5.2, 6.0, 19.6, 27.0, 28.5, 45.6, 51.6)


def transfer(r):
    n, e = between_altitudes(r, (180.0, 700.0), (35000.0, 36500.0))
    inclination = r.choice(SITES) + r.uniform(-0.5, 0.5)
    perigee_argument = r.uniform(176.0, 184.0) if r.random() < 0.6 else angle(r)
    return inclination, e, n, perigee_argument, angle(r), drag_term(r, 0.5, 1e-5, 1e-3)


def supersynchronous(r):
    if r.random() < 0.3:  # a graveyard orbit above the geostationary ring
        n, e = between_altitudes(r, (35986.0, 36500.0), (36000.0, 36600.0))
        return r.uniform(0.0, 15.0), e, n, angle(r), angle(r), drag_term(r, 0.1, 1e-6, 1e-4)
    n, e = between_altitudes(r, (200.0, 2000.0), (45000.0, 90000.0))
    return r.choice(SITES) + r.uniform(-0.5, 0.5), e, n, r.uniform(170.0, 190.0), angle(r), drag_term(r, 0.4)


def lunar(r):
    n, e = between_altitudes(r, (180.0, 900.0), (370000.0, 410000.0))
    band = r.random()
    anomaly = (r.uniform(-6.0, 6.0) % 360.0 if band < 0.5 else r.uniform(170.0, 190.0) if band < 0.7 else angle(r))
    return r.uniform(5.0, 60.0), e, n, angle(r), anomaly, drag_term(r, 0.3, 1e-5, 1e-3)


def retrograde(r):
    kind = r.random()
    if kind < 0.35:  # highly elliptical at the other critical inclination
        return (r.uniform(115.5, 117.5), r.uniform(0.68, 0.75), r.uniform(2.0050, 2.0070), r.uniform(80.0, 100.0),
                angle(r), drag_term(r, 0.3))
    if kind < 0.7:  # near-circular, up to the equator flown backwards
        return (180.0 - r.uniform(0.0, 60.0) ** 1.5 / 8.0, r.uniform(0.0, 0.01), r.uniform(1.0, 2.2), angle(r),
                angle(r), drag_term(r, 0.1, 1e-6, 1e-4))
    n, e = between_altitudes(r, (200.0, 800.0), (30000.0, 60000.0))
    return r.uniform(140.0, 178.0), e, n, angle(r), angle(r), drag_term(r, 0.4)


def drag_laden(r):
    # Low perigees (inside the denser atmosphere SGP4 models below 156 km, too) and
    # large drag terms, on transfer, supersynchronous and lunar orbits.
    apogee = r.choice([(35000.0, 36500.0), (45000.0, 90000.0), (370000.0, 410000.0)])
    n, e = between_altitudes(r, (110.0, 250.0), apogee)
    return (r.choice(SITES) + r.uniform(-0.5, 0.5), e, n, r.uniform(170.0, 190.0), angle(r),
            drag_term(r, 1.0, 1e-4, 6e-3))


def boundary(r):
    # Periods of 225 to 240 minutes: deep space by a few minutes.
    period = r.uniform(225.3, 240.0)
    return r.uniform(0.0, 100.0), r.uniform(0.0, 0.1), 1440.0 / period * 1.0007, angle(r), angle(r), drag_term(r)


CLASSES = {
    "geostationary": geostationary,
    "navigation": navigation,
    "Molniya": molniya,
    "Tundra": tundra,
    "transfer": transfer,
    "supersynchronous": supersynchronous,
    "lunar-distance": lunar,
    "retrograde": retrograde,
    "drag-laden": drag_laden,
    "225-minute boundary": boundary,
}


def checksum(line):
    return str(sum(1 if c == "-" else int(c) for c in line[:68] if c.isdigit() or c == "-") % 10)


def exponent_field(value):
    """A value in line 1's implied-decimal form, " 34000-2" for 0.00034."""
    if value == 0.0:
        return " 00000-0"
    exponent = math.floor(math.log10(abs(value))) + 1
    mantissa = round(abs(value) / 10.0 ** exponent * 1e5)
    if mantissa == 100000:
        mantissa, exponent = 10000, exponent + 1
    return "%s%05d%s%d" % ("-" if value < 0 else " ", mantissa, "-" if exponent < 0 else "+", abs(exponent))


def element_set(number, year, day, raan, elements):
    inclination, e, n, perigee_argument, anomaly, bstar = elements
    line1 = "1 %05dU %02d%03dA   %02d%012.8f  .00000000  00000-0 %s 0  999" % (
        number, year % 100, 1 + number % 300, year % 100, day, exponent_field(bstar))
    line2 = "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d" % (
        number, inclination, raan, min(int(round(e * 1e7)), 9999999), perigee_argument % 359.9999,
        anomaly % 359.9999, n, number % 100000)
    return line1 + checksum(line1), line2 + checksum(line2)


def draw(count, seed, classes=None):
    """`count` cases as (class, title, line 1, line 2, delay seconds), the classes in turn."""
    r = random.Random(seed)
    names = list(classes or CLASSES)
    cases = []
    for k in range(count):
        name = names[k % len(names)]
        elements = CLASSES[name](r)
        year = r.choice([r.randint(0, 40), r.randint(90, 99)])
        days_in_year = 366 if year % 4 == 0 else 365
        day = r.uniform(1.0, days_in_year + 0.99) if r.random() < 0.8 else r.choice(
            [r.uniform(1.0, 1.5), r.uniform(days_in_year + 0.5, days_in_year + 0.99)])
        number = 10000 + r.randrange(80000)
        line1, line2 = element_set(number, year, min(day, days_in_year + 0.99999999), r.uniform(0.0, 359.9999),
                                   elements)
        magnitude = int(round(10 ** r.uniform(0.0, math.log10(MOST_DELAY_S))))
        delay = magnitude if r.random() < 0.5 else -magnitude
        cases.append((name, "%s %d" % (name.upper().replace(" ", "-"), k), line1, line2, delay))
    return cases
