/*
 * Computes a satellite's position and velocity at a time in minutes from its epoch, by the SGP4
 * theory with its deep-space extension. The Propagator constructor converts the mean elements to
 * radians and minutes and works out the constants of the motion once, in an order where later
 * terms use earlier ones. At only reads those constants, so times may be asked for in any order
 * without affecting each other. For a deep-space orbit it adds lunar-solar drift, resonance and
 * periodics before it solves Kepler's equation. The text readers at the end supply the elements
 * and the quick deep-space test from the lines of a set.
 */
#include "orbit/sgp4.h"

#include <cmath>
#include <numbers>
#include <cstdint>

#include "core/number_reading.h"
#include "core/tle_layout.h"

namespace velmora::orbit {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kMinutesPerDay = 1440.0;

// WGS-72.
constexpr double kMu = 398600.8;              // km^3/s^2
// Element sets are fitted with this gravity model, so newer constants would make the positions
// worse, not better. The values belong together and should change only as a group.
constexpr double kEarthRadiusKm = 6378.135;
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3OverJ2 = kJ3 / kJ2;
// sqrt(mu / Earth radius^3) in 1/min: the model works in Earth radii and minutes.
const double kXke = 60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMu);
// Turns the model's velocity unit into km/s: 6378.135 * 0.0743669 / 60 is about 7.905. It must
// stay below kXke, because both are set at run time in the order of their definitions.
const double kKmPerSecond = kEarthRadiusKm * kXke / 60.0;

// This is 1440 / 225 = 6.4 revolutions a day, measured on the recovered mean motion and not on the
// one printed in the set.
constexpr double kDeepSpacePeriodMinutes = 225.0;
// Julian date of 1950 January 0.0, the model's own epoch origin.
constexpr double kJd1950 = 2433281.5;
// The Earth's rotation, rad/min, as the resonance terms take it.
constexpr double kEarthRateRadPerMin = 4.37526908801129966e-3;
// Lunar and solar eccentricities and mean motions (rad/min) of the periodics.
constexpr double kSolarEcc = 0.01675;
constexpr double kLunarEcc = 0.05490;
constexpr double kSolarRate = 1.19459e-5;
constexpr double kLunarRate = 1.5835218e-4;
// A small divisor that stands in for 1 + cos(i) at i = 180 degrees.
constexpr double kTiny = 1.5e-12;

struct RecoveredMeanMotion {
    // The cosine terms and omeosq, which is 1 - e^2, are returned with the mean motion so that the
    // constructor need not work them out again.
    double cosio, cosio2, omeosq, noUnkozai;
};

// The mean motion of the theory (un-Kozai) from the element set's, as initialisation
// and the deep-space test both need it.
RecoveredMeanMotion RecoverMeanMotion(double noKozai, double ecco, double inclo) {
    // Needs a positive mean motion and an eccentricity below 1, since it divides by powers of 1 -
    // e^2.
    const double eccsq = ecco * ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(inclo);
    const double cosio2 = cosio * cosio;
    // Kepler's third law gives a first semi-major axis in Earth radii: 15.5 rev/day is about
    // 0.06763 rad/min and gives about 1.065. The J2 correction is then taken twice, first at this
    // axis and again at the improved one, and the second value divides the mean motion.
    const double ak = std::pow(kXke / noKozai, kTwoThirds);
    const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    return {cosio, cosio2, omeosq, noKozai / (1.0 + del)};
}

// One revolution a day is 2 pi / 1440, about 0.0043633 rad/min.
double NoKozai(const MeanElements& e) { return e.meanMotionRevPerDay * kTwoPi / kMinutesPerDay; }

// Greenwich mean sidereal time (IAU 1982) of a UT1 Julian date, radians.
double GreenwichSiderealTime(double jdut1) {
    // Centuries of 36525 days from the epoch J2000. The polynomial below gives seconds of time,
    // not an angle.
    const double tut1 = (jdut1 - 2451545.0) / 36525.0;
    double seconds = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                     (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;
    double angle = std::fmod(seconds * kDegToRad / 240.0, kTwoPi);  // 240 s of time to the degree
    // fmod keeps the sign of its argument, and dates before 2000 give negative seconds; the added
    // turn brings the result into [0, 2 pi).
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

// Days since 1950 January 0.0 UTC of the epoch fields.
double EpochDays1950(const MeanElements& e) {
    // Two-digit years turn over at 57: 57 is 1957 and 56 is 2056.
    const int year = e.epochYear < 57 ? 2000 + e.epochYear : 1900 + e.epochYear;
    // Julian date of January 0.0 of the year (valid 1901-2099).
    const double jdJan0 = 367.0 * year - std::floor(7.0 * year * 0.25) + 30.0 + 1721013.5;
    return (jdJan0 + e.epochDay) - kJd1950;
}

// The lunar-solar geometry at epoch and the coefficients of the periodics.
struct LunarSolar {
    // This holds what InitDeepSpaceSecular needs and lives only while a Propagator is being built;
    // the periodics' coefficients go straight into Terms. The ss and sz members belong to the Sun,
    // the s and z members to the Moon.
    double sinim, cosim, emsq;
    double s1, s2, s3, s4, s5, ss1, ss2, ss3, ss4, ss5;
    double z1, z3, z11, z13, z21, z23, z31, z33;
    double sz1, sz3, sz11, sz13, sz21, sz23, sz31, sz33;
};

// `epoch` is in days since 1950 January 0.0. The recovered mean motion and the epoch angles in `k`
// must be set before the call.
LunarSolar ComputeLunarSolar(double epoch, Propagator::Terms& k) {
    constexpr double c1ss = 2.9864797e-6;
    constexpr double c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416;  // sine and cosine of the ecliptic's obliquity
    constexpr double zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905;
    constexpr double zsings = -0.98088458;

    LunarSolar g{};
    const double nm = k.noUnkozai;
    const double em = k.ecco;
    const double snodm = std::sin(k.nodeo), cnodm = std::cos(k.nodeo);
    const double sinomm = std::sin(k.argpo), cosomm = std::cos(k.argpo);
    g.sinim = std::sin(k.inclo);
    g.cosim = std::cos(k.inclo);
    g.emsq = em * em;
    const double betasq = 1.0 - g.emsq;
    const double rtemsq = std::sqrt(betasq);

    // The Moon's orbit: its node and inclination to the equator at this epoch.
    const double day = epoch + 18261.5;  // days since 1900 January 0.5 (Julian date 2415020)
    // The Moon's node moves backwards through a full turn in 2 pi / 9.2422029e-4, about 6798 days
    // or 18.6 years.
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    // The cosine stays between about 0.878 and 0.949, an inclination to the equator of about 18.3
    // to 28.6 degrees. So zsinil is never near zero, and the division by it and the square root
    // for zcoshl below stay well defined.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = zsinis * stem / zsinil;
    const double zy = zcoshl * ctem + zcosis * zsinhl * stem;
    // zx is reused: first a component, then the angle that atan2 places in the right quadrant, and
    // last the angle whose cosine and sine orient the Moon's orbit.
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // The Sun first, then the Moon.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    // The Sun's orbit has its node at zero right ascension, so the satellite's own node serves as
    // the difference between the two nodes.
    double zcosh = cnodm, zsinh = snodm, cc = c1ss;
    const double xnoi = 1.0 / nm;
    // Both bodies go through the same formulas. The first pass stores the Sun's results and then
    // loads the Moon's geometry and strength for the second.
    for (int body = 0; body < 2; ++body) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        // The first group turns the body's orbit axes into the frame of the satellite's orbital
        // plane; the x terms below turn them on by the argument of perigee.
        const double a2 = g.cosim * a7 + g.sinim * a8;
        const double a4 = g.cosim * a9 + g.sinim * a10;
        const double a5 = -g.sinim * a7 + g.cosim * a8;
        const double a6 = -g.sinim * a9 + g.cosim * a10;

        const double x1 = a1 * cosomm + a2 * sinomm;
        const double x2 = a3 * cosomm + a4 * sinomm;
        const double x3 = -a1 * sinomm + a2 * cosomm;
        const double x4 = -a3 * sinomm + a4 * cosomm;
        const double x5 = a5 * sinomm;
        const double x6 = a6 * sinomm;
        const double x7 = a5 * cosomm;
        const double x8 = a6 * cosomm;

        const double z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        const double z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        const double z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        double z1 = 3.0 * (a1 * a1 + a2 * a2) + z31 * g.emsq;
        double z2 = 6.0 * (a1 * a3 + a2 * a4) + z32 * g.emsq;
        double z3 = 3.0 * (a3 * a3 + a4 * a4) + z33 * g.emsq;
        const double z11 = -6.0 * a1 * a5 + g.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        const double z12 = -6.0 * (a1 * a6 + a3 * a5) + g.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        const double z13 = -6.0 * a3 * a6 + g.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        const double z21 = 6.0 * a2 * a5 + g.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        const double z22 = 6.0 * (a4 * a5 + a2 * a6) + g.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        const double z23 = 6.0 * a4 * a6 + g.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        // These lines finish z1 to z3 from the sums above and must run after them. The
        // coefficients stored below need the finished values.
        z1 = z1 + z1 + betasq * z31;
        z2 = z2 + z2 + betasq * z32;
        z3 = z3 + z3 + betasq * z33;
        const double s3 = cc * xnoi;
        const double s2 = -0.5 * s3 / rtemsq;
        const double s4 = s3 * rtemsq;
        // s1 carries the eccentricity as a factor, so for a circular orbit the coefficients that
        // change the eccentricity vanish.
        const double s1 = -15.0 * em * s4;
        const double s5 = x1 * x3 + x2 * x4;
        const double s6 = x2 * x3 + x1 * x4;
        const double s7 = x2 * x4 - x1 * x3;

        if (body == 0) {
            g.ss1 = s1, g.ss2 = s2, g.ss3 = s3, g.ss4 = s4, g.ss5 = s5;
            g.sz1 = z1, g.sz3 = z3, g.sz11 = z11, g.sz13 = z13;
            g.sz21 = z21, g.sz23 = z23, g.sz31 = z31, g.sz33 = z33;
            k.se2 = 2.0 * s1 * s6;
            k.se3 = 2.0 * s1 * s7;
            k.si2 = 2.0 * s2 * z12;
            k.si3 = 2.0 * s2 * (z13 - z11);
            k.sl2 = -2.0 * s3 * z2;
            k.sl3 = -2.0 * s3 * (z3 - z1);
            k.sl4 = -2.0 * s3 * (-21.0 - 9.0 * g.emsq) * kSolarEcc;
            k.sgh2 = 2.0 * s4 * z32;
            k.sgh3 = 2.0 * s4 * (z33 - z31);
            k.sgh4 = -18.0 * s4 * kSolarEcc;
            k.sh2 = -2.0 * s2 * z22;
            k.sh3 = -2.0 * s2 * (z23 - z21);

            // The switch to the Moon comes last in the pass, once everything of the Sun's has been
            // stored. zcosh and zsinh become the cosine and sine of the satellite's node less the
            // Moon's.
            zcosg = zcosgl, zsing = zsingl, zcosi = zcosil, zsini = zsinil;
            zcosh = zcoshl * cnodm + zsinhl * snodm;
            zsinh = snodm * zcoshl - cnodm * zsinhl;
            cc = c1l;
        } else {
            g.s1 = s1, g.s2 = s2, g.s3 = s3, g.s4 = s4, g.s5 = s5;
            g.z1 = z1, g.z3 = z3, g.z11 = z11, g.z13 = z13;
            g.z21 = z21, g.z23 = z23, g.z31 = z31, g.z33 = z33;
            k.ee2 = 2.0 * s1 * s6;
            k.e3 = 2.0 * s1 * s7;
            k.xi2 = 2.0 * s2 * z12;
            k.xi3 = 2.0 * s2 * (z13 - z11);
            k.xl2 = -2.0 * s3 * z2;
            k.xl3 = -2.0 * s3 * (z3 - z1);
            k.xl4 = -2.0 * s3 * (-21.0 - 9.0 * g.emsq) * kLunarEcc;
            k.xgh2 = 2.0 * s4 * z32;
            k.xgh3 = 2.0 * s4 * (z33 - z31);
            k.xgh4 = -18.0 * s4 * kLunarEcc;
            k.xh2 = -2.0 * s2 * z22;
            k.xh3 = -2.0 * s2 * (z23 - z21);
        }
    }
    // These are the mean anomalies of the Moon and the Sun at epoch; ApplyDeepSpacePeriodics moves
    // them on at kLunarRate and kSolarRate.
    k.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
    k.zmos = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);
    return g;
}

// The lunar-solar secular rates and, for a resonant orbit, the resonance coefficients.
void InitDeepSpaceSecular(const LunarSolar& g, Propagator::Terms& k, double argpdotPlusNodedot) {
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7, root52 = 1.1428639e-7;
    constexpr double kThreeDegrees = 5.2359877e-2;  // below it (or within it of 180) node rates are dropped

    const double nm = k.noUnkozai;
    const double em = k.ecco;
    k.resonance = 0;
    // The limits are 0.8 and 1.2 revolutions a day: 0.0034906585 * 1440 / (2 pi) = 0.8.
    if (nm < 0.0052359877 && nm > 0.0034906585) k.resonance = 1;
    // About 1.89 to 2.12 revolutions a day, and only with an eccentricity of at least 0.5. A
    // near-circular twelve-hour orbit, such as a GPS satellite's, therefore stays at 0.
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) k.resonance = 2;

    // Solar terms.
    const double ses = g.ss1 * kSolarRate * g.ss5;
    const double sis = g.ss2 * kSolarRate * (g.sz11 + g.sz13);
    const double sls = -kSolarRate * g.ss3 * (g.sz1 + g.sz3 - 14.0 - 6.0 * g.emsq);
    const double sghs = g.ss4 * kSolarRate * (g.sz31 + g.sz33 - 6.0);
    double shs = -kSolarRate * g.ss2 * (g.sz21 + g.sz23);
    const bool nearlyEquatorial = k.inclo < kThreeDegrees || k.inclo > kPi - kThreeDegrees;
    // The node rate is divided by sin(i) next, which would blow up near the equator. Setting it to
    // zero also covers 180 degrees, where the computed sine is tiny but not exactly zero; the test
    // after it covers a sine of exactly zero.
    if (nearlyEquatorial) shs = 0.0;
    if (g.sinim != 0.0) shs = shs / g.sinim;
    // This uses the node rate after its division by sin(i), so it must follow that step.
    const double sgs = sghs - g.cosim * shs;

    // Lunar terms.
    k.dedt = ses + g.s1 * kLunarRate * g.s5;
    k.didt = sis + g.s2 * kLunarRate * (g.z11 + g.z13);
    k.dmdt = sls - kLunarRate * g.s3 * (g.z1 + g.z3 - 14.0 - 6.0 * g.emsq);
    const double sghl = g.s4 * kLunarRate * (g.z31 + g.z33 - 6.0);
    double shll = -kLunarRate * g.s2 * (g.z21 + g.z23);
    // The Moon's node rate gets the same treatment before it is shared out between perigee and
    // node below.
    if (nearlyEquatorial) shll = 0.0;
    k.domdt = sgs + sghl;
    k.dnodt = shs;
    if (g.sinim != 0.0) {
        k.domdt = k.domdt - g.cosim / g.sinim * shll;
        k.dnodt = k.dnodt + shll / g.sinim;
    }

    // ApplyDeepSpaceSecular returns on the same condition, so it does not read the resonance
    // coefficients that are left unset here.
    if (k.resonance == 0) return;
    const double theta = std::fmod(k.gsto, kTwoPi);
    // The inverse of the semi-major axis, in 1 / Earth radii; the coefficients below take a rising
    // power of it.
    const double aonv = std::pow(nm / kXke, kTwoThirds);
    const double cosim = g.cosim, sinim = g.sinim;

    if (k.resonance == 2) {
        // Half-day resonance: the eccentricity functions, by ranges of eccentricity.
        const double cosisq = cosim * cosim;
        const double emsq = k.ecco * k.ecco;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // The polynomials are fits over ranges of eccentricity, and each coefficient set is good
        // only in its own range. An eccentricity of exactly 0.65 still uses the first set.
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            // This function alone has a third range: 0.70 uses the quadratic below, 0.72 the cubic
            // here.
            if (em > 0.715) g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            else g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
        }
        // These three change over at 0.7, not 0.65, and 0.7 itself belongs to the second set. An
        // eccentricity of 0.68 thus takes the upper set above and the lower set here.
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }
        // The inclination functions.
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
                            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));

        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        // temp1 is a running product that gains one more factor of the inverse axis for each
        // group, so the groups must stay in this order. The factor 2 goes to the terms that
        // ApplyDeepSpaceSecular evaluates at twice the resonance angle.
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        k.d2201 = temp * f220 * g201;
        k.d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        k.d3210 = temp * f321 * g310;
        k.d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * root44;
        k.d4410 = temp * f441 * g410;
        k.d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        k.d5220 = temp * f522 * g520;
        k.d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        k.d5421 = temp * f542 * g521;
        k.d5433 = temp * f543 * g533;
        // The angle that the resonance integrates: mean anomaly plus twice the node less twice the
        // sidereal angle. ApplyDeepSpaceSecular solves the same relation for the mean anomaly, so
        // the two must change together.
        k.xlamo = std::fmod(k.mo + k.nodeo + k.nodeo - theta - theta, kTwoPi);
        // The steady rate of that angle without the mean motion, which is subtracted because the
        // integrator adds its own changing value.
        k.xfact = k.mdot + k.dmdt + 2.0 * (k.nodedot + k.dnodt - kEarthRateRadPerMin) - k.noUnkozai;
    } else {
        // One-day (geosynchronous) resonance.
        const double g200 = 1.0 + g.emsq * (-2.5 + 0.8125 * g.emsq);
        const double g310 = 1.0 + 2.0 * g.emsq;
        const double g300 = 1.0 + g.emsq * (-6.0 + 6.60937 * g.emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        // The local del1 is the factor 3 n^2 / a^2 shared by all three terms; the member k.del1 is
        // a separate value built from it.
        double del1 = 3.0 * nm * nm * aonv * aonv;
        k.del2 = 2.0 * del1 * f220 * g200 * q22;
        k.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        k.del1 = del1 * f311 * g310 * q31 * aonv;
        // Here the angle is mean anomaly plus node plus perigee less the sidereal angle, in effect
        // the satellite's mean longitude over the turning Earth.
        k.xlamo = std::fmod(k.mo + k.nodeo + k.argpo - theta, kTwoPi);
        k.xfact = k.mdot + argpdotPlusNodedot - kEarthRateRadPerMin + k.dmdt + k.domdt + k.dnodt - k.noUnkozai;
    }
}

// The mean elements at time t after the deep-space secular terms and the resonance.
struct DeepSecular {
    // At fills this with the gravity and drag values, and ApplyDeepSpaceSecular changes it in
    // place. nm stays the recovered mean motion unless the orbit is resonant.
    double em, argpm, inclm, mm, nodem, nm;
};

void ApplyDeepSpaceSecular(const Propagator::Terms& k, double t, DeepSecular& m) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    constexpr double kStep = 720.0;           // minutes
    constexpr double kHalfStepSquared = 259200.0;  // kStep^2 / 2

    m.em += k.dedt * t;
    m.inclm += k.didt * t;
    m.argpm += k.domdt * t;
    m.nodem += k.dnodt * t;
    m.mm += k.dmdt * t;
    if (k.resonance == 0) return;

    const double theta = std::fmod(k.gsto + t * kEarthRateRadPerMin, kTwoPi);
    // Integrate the resonance from the epoch in fixed steps toward t, then a Taylor step to t.
    const double delt = t > 0.0 ? kStep : -kStep;
    double atime = 0.0;
    double xni = k.noUnkozai;
    double xli = k.xlamo;
    double xndt = 0.0, xldot = 0.0, xnddt = 0.0, ft = 0.0;
    // The integration starts again from the epoch on each call, which is why At can be const and
    // needs no memory of earlier times; the cost grows with the distance from epoch. For t = 2000
    // it steps to 720 and 1440 and leaves ft = 560; for t = -1000 it steps to -720 and leaves ft =
    // -280.
    for (;;) {
        if (k.resonance != 2) {
            xndt = k.del1 * std::sin(xli - fasx2) + k.del2 * std::sin(2.0 * (xli - fasx4)) +
                   k.del3 * std::sin(3.0 * (xli - fasx6));
            xldot = xni + k.xfact;
            // The second derivative follows from the chain rule: the factors 2 and 3 are the
            // multiples of the angle, and xldot is multiplied in afterwards.
            xnddt = k.del1 * std::cos(xli - fasx2) + 2.0 * k.del2 * std::cos(2.0 * (xli - fasx4)) +
                    3.0 * k.del3 * std::cos(3.0 * (xli - fasx6));
            xnddt = xnddt * xldot;
        } else {
            // The perigee is taken at the integrator's time, not at t, because the derivatives
            // belong to the start of the step.
            const double xomi = k.argpo + k.argpdot * atime;
            const double x2omi = xomi + xomi;
            const double x2li = xli + xli;
            xndt = k.d2201 * std::sin(x2omi + xli - g22) + k.d2211 * std::sin(xli - g22) +
                   k.d3210 * std::sin(xomi + xli - g32) + k.d3222 * std::sin(-xomi + xli - g32) +
                   k.d4410 * std::sin(x2omi + x2li - g44) + k.d4422 * std::sin(x2li - g44) +
                   k.d5220 * std::sin(xomi + xli - g52) + k.d5232 * std::sin(-xomi + xli - g52) +
                   k.d5421 * std::sin(xomi + x2li - g54) + k.d5433 * std::sin(-xomi + x2li - g54);
            xldot = xni + k.xfact;
            xnddt = k.d2201 * std::cos(x2omi + xli - g22) + k.d2211 * std::cos(xli - g22) +
                    k.d3210 * std::cos(xomi + xli - g32) + k.d3222 * std::cos(-xomi + xli - g32) +
                    k.d5220 * std::cos(xomi + xli - g52) + k.d5232 * std::cos(-xomi + xli - g52) +
                    2.0 * (k.d4410 * std::cos(x2omi + x2li - g44) + k.d4422 * std::cos(x2li - g44) +
                           k.d5421 * std::cos(xomi + x2li - g54) + k.d5433 * std::cos(-xomi + x2li - g54));
            xnddt = xnddt * xldot;
        }
        // The test is strict: at t = 720 one full step is taken and ft is then 0.
        if (std::fabs(t - atime) < kStep) {
            ft = t - atime;
            break;
        }
        // A second-order Taylor step whose derivatives were all evaluated at the old atime. atime
        // moves last, ready for the next evaluation.
        xli = xli + xldot * delt + xndt * kHalfStepSquared;
        xni = xni + xndt * delt + xnddt * kHalfStepSquared;
        atime = atime + delt;
    }
    const double nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
    // Solves the definition of xlamo for the mean anomaly, with node, perigee and sidereal angle
    // at time t. This replaces the mean anomaly advanced above, and it needs the node and perigee
    // already advanced.
    if (k.resonance != 1) m.mm = xl - 2.0 * m.nodem + 2.0 * theta;
    else m.mm = xl - m.nodem - m.argpm + theta;
    m.nm = nm;
}

struct Perturbed {
    // At fills this from the mean elements; the periodics are added to it in place, and the
    // position is computed from the result.
    double ep, inclp, nodep, argpp, mp;
};

// The lunar-solar periodics at time t added to the mean elements.
void ApplyDeepSpacePeriodics(const Propagator::Terms& k, double t, Perturbed& p) {
    constexpr double kLyddaneInclination = 0.2;  // rad: below it the node and perigee are handled by Lyddane's form

    double zm = k.zmos + kSolarRate * t;
    // The true anomaly of the Sun to first order in its eccentricity.
    double zf = zm + 2.0 * kSolarEcc * std::sin(zm);
    double sinzf = std::sin(zf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * std::cos(zf);
    const double ses = k.se2 * f2 + k.se3 * f3;
    const double sis = k.si2 * f2 + k.si3 * f3;
    const double sls = k.sl2 * f2 + k.sl3 * f3 + k.sl4 * sinzf;
    const double sghs = k.sgh2 * f2 + k.sgh3 * f3 + k.sgh4 * sinzf;
    const double shs = k.sh2 * f2 + k.sh3 * f3;

    // The work variables are reused for the Moon, so the Sun's sums above must be complete by this
    // point.
    zm = k.zmol + kLunarRate * t;
    zf = zm + 2.0 * kLunarEcc * std::sin(zm);
    sinzf = std::sin(zf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * std::cos(zf);
    const double sel = k.ee2 * f2 + k.e3 * f3;
    const double sil = k.xi2 * f2 + k.xi3 * f3;
    const double sll = k.xl2 * f2 + k.xl3 * f3 + k.xl4 * sinzf;
    const double sghl = k.xgh2 * f2 + k.xgh3 * f3 + k.xgh4 * sinzf;
    const double shll = k.xh2 * f2 + k.xh3 * f3;

    // The revised theory takes the periodics at epoch as zero offsets.
    const double pe = ses + sel;
    const double pinc = sis + sil;
    const double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;

    // The inclination is changed first: its new value supplies the sine and cosine and decides
    // which of the two forms applies. The limit of 0.2 rad is about 11.5 degrees.
    p.inclp += pinc;
    p.ep += pe;
    const double sinip = std::sin(p.inclp), cosip = std::cos(p.inclp);
    if (p.inclp >= kLyddaneInclination) {
        // ph becomes the shift of the node only after this division, and the perigee correction on
        // the next line needs the divided value.
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        p.argpp += pgh;
        p.nodep += ph;
        p.mp += pl;
        return;
    }
    // Lyddane's form, free of the division by sin(i).
    const double sinop = std::sin(p.nodep), cosop = std::cos(p.nodep);
    // These are sin(i) times the sine and cosine of the node, which stay finite as the inclination
    // goes to zero. The periodics are added to them, and atan2 then gives the new node.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp += dalf;
    betdp += dbet;
    p.nodep = std::fmod(p.nodep, kTwoPi);
    // This longitude is formed with the old node and, once dls is added, is the quantity that must
    // be kept. The last line solves it for the perigee, so the new node and mean anomaly have to
    // be in place by then.
    double xls = p.mp + p.argpp + cosip * p.nodep;
    const double dls = pl + pgh - pinc * p.nodep * sinip;
    xls += dls;
    const double xnoh = p.nodep;
    p.nodep = std::atan2(alfdp, betdp);
    // Keep the node on the same turn as before, so the longitude stays continuous.
    if (std::fabs(xnoh - p.nodep) > kPi) {
        // atan2 returns an angle between -pi and pi. If the node was 6.20 and comes back as -0.08,
        // the gap is more than pi, and a full turn added makes it 6.203.
        if (p.nodep < xnoh) p.nodep += kTwoPi;
        else p.nodep -= kTwoPi;
    }
    p.mp += pl;
    p.argpp = xls - p.mp - cosip * p.nodep;
}

// Digits only, blanks counting as zeros (old sets leave leading zeros blank).
std::optional<std::int64_t> ReadDigits(std::string_view field) {
    // The digits are gathered as an integer, which a double holds exactly at these lengths, so a
    // value is rounded first by the division that follows.
    std::int64_t value = 0;
    for (const char c : field) {
        if (c == ' ') value *= 10;
        else if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
        else return std::nullopt;
    }
    return value;
}

// An implied-decimal field such as " 16538-3" or "-11606-4": a sign, five digits after an
// implied decimal point, and a one-digit power of ten with its sign.
std::optional<double> ReadImpliedDecimal(std::string_view field) {
    constexpr double kFiveDigits = 1e5;
    const auto isSign = [](char c) { return c == ' ' || c == '+' || c == '-'; };
    // A field that is blank throughout is refused here, since the power's digit is required even
    // when the mantissa is blank.
    if (field.size() != 8 || !isSign(field[0]) || !isSign(field[6]) || field[7] < '0' || field[7] > '9') {
        return std::nullopt;
    }
    const auto digits = ReadDigits(field.substr(1, 5));
    if (!digits) return std::nullopt;
    const double mantissa = static_cast<double>(*digits) / kFiveDigits;
    const int exponent = (field[6] == '-' ? -1 : 1) * (field[7] - '0');
    return (field[0] == '-' ? -mantissa : mantissa) * std::pow(10.0, exponent);
}

// Seven digits with the decimal point assumed before them (the eccentricity).
std::optional<double> ReadAssumedDecimal(std::string_view field) {
    constexpr double kSevenDigits = 1e7;
    const auto digits = ReadDigits(field);
    if (!digits || field.size() != 7) return std::nullopt;
    return static_cast<double>(*digits) / kSevenDigits;
}

// A fixed-column decimal field with blanks around it.
std::optional<double> ReadDecimal(std::string_view field) {
    double value = 0.0;
    if (!ReadPlainDecimalField(field, value)) return std::nullopt;
    return value;
}

// The last columns read of each line.
constexpr std::size_t kLine1Length = 61;
constexpr std::size_t kLine2Length = 63;

// Columns are counted from 1, as the format counts them.
std::string_view Field(std::string_view line, std::size_t first, std::size_t last) {
    // Both ends are included: columns 54 to 61 are the eight characters from index 53. The line
    // must be known to be long enough, because substr shortens a field that runs past the end.
    return line.substr(first - 1, last - first + 1);
}
std::string_view Field(std::string_view line, TleField field) {
    return line.substr(field.firstColumn - 1, field.width);
}
static_assert(kLine2Length == kMeanMotionField.firstColumn + kMeanMotionField.width - 1);

}  // namespace

const char* Describe(PropagationError error) {
    switch (error) {
    case PropagationError::None: return "no error";
    case PropagationError::Eccentricity: return "mean eccentricity out of range";
    case PropagationError::MeanMotion: return "mean motion not positive";
    case PropagationError::PerturbedEccentricity: return "perturbed eccentricity out of range";
    case PropagationError::SemiLatusRectum: return "semi-latus rectum negative";
    case PropagationError::Decayed: return "decayed: the position lies inside the Earth";
    }
    // Reached only for a value outside the enumerators. With no default case, a compiler can point
    // out an enumerator that has been added but not described.
    return "unknown error";
}

bool IsDeepSpace(const MeanElements& elements) {
    // The constructor uses the same recovery and the same limit, so the two agree on which orbits
    // are deep space. The other elements have no influence.
    const double noUnkozai =
        RecoverMeanMotion(NoKozai(elements), elements.eccentricity, elements.inclinationDeg * kDegToRad).noUnkozai;
    return kTwoPi / noUnkozai >= kDeepSpacePeriodMinutes;
}

Propagator::Propagator(const MeanElements& elements) {
    Terms& k = k_;
    // From here on angles are in radians, times in minutes and lengths in Earth radii.
    k.inclo = elements.inclinationDeg * kDegToRad;
    k.nodeo = elements.raanDeg * kDegToRad;
    k.ecco = elements.eccentricity;
    k.argpo = elements.argPerigeeDeg * kDegToRad;
    k.mo = elements.meanAnomalyDeg * kDegToRad;
    k.noKozai = NoKozai(elements);
    k.bstar = elements.bstar;

    const RecoveredMeanMotion rec = RecoverMeanMotion(k.noKozai, k.ecco, k.inclo);
    k.noUnkozai = rec.noUnkozai;
    const double cosio = rec.cosio, cosio2 = rec.cosio2, omeosq = rec.omeosq;
    const double rteosq = std::sqrt(omeosq);
    const double ao = std::pow(kXke / k.noUnkozai, kTwoThirds);
    const double sinio = std::sin(k.inclo);
    const double po = ao * omeosq;
    const double con42 = 1.0 - 5.0 * cosio2;
    // This works out to 3 cos^2(i) - 1, the same expression that At recomputes for deep space.
    k.con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1.0 - k.ecco);
    const double epoch = EpochDays1950(elements);
    k.gsto = GreenwichSiderealTime(epoch + kJd1950);

    // The atmosphere's density parameters: s = 78 km altitude, (q0 - s)^4 with q0 = 120 km,
    // both lowered for a perigee under 156 km.
    double sfour = 78.0 / kEarthRadiusKm + 1.0;
    double qzms24 = std::pow((120.0 - 78.0) / kEarthRadiusKm, 4.0);
    const double perigeeKm = (rp - 1.0) * kEarthRadiusKm;
    if (perigeeKm < 156.0) {
        // The drag layer follows the perigee down without a jump: at 156 km the formula gives 78,
        // the standard value, and at 98 km it gives 20, the floor used below that.
        sfour = perigeeKm < 98.0 ? 20.0 : perigeeKm - 78.0;
        // This needs sfour still as an altitude in km; the next line turns it into a distance from
        // the Earth's centre in Earth radii. A perigee of 140 km gives 62 km, so 120 - 62 = 58 km
        // goes into the fourth power.
        qzms24 = std::pow((120.0 - sfour) / kEarthRadiusKm, 4.0);
        sfour = sfour / kEarthRadiusKm + 1.0;
    }
    // With a perigee under 220 km the higher powers of time in the drag are left out, both here
    // and in At.
    k.simplifiedDrag = rp < 220.0 / kEarthRadiusKm + 1.0;
    const double pinvsq = 1.0 / posq;
    const double tsi = 1.0 / (ao - sfour);
    k.eta = ao * k.ecco * tsi;
    const double etasq = k.eta * k.eta;
    const double eeta = k.ecco * k.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * k.noUnkozai *
                       (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * kJ2 * tsi / psisq * k.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    // cc1 is the basic drag rate: with a bstar of zero it vanishes, and with it the terms built on
    // it below.
    k.cc1 = k.bstar * cc2;
    double cc3 = 0.0;
    constexpr double kSmallEccentricity = 1.0e-4;  // below it the terms divided by e are left out
    // Below the limit cc3 stays zero, and so does omgcof, which is built from it; xmcof further
    // down is held at zero by the same test.
    if (k.ecco > kSmallEccentricity) cc3 = -2.0 * coef * tsi * kJ3OverJ2 * k.noUnkozai * sinio / k.ecco;
    k.x1mth2 = 1.0 - cosio2;
    k.cc4 = 2.0 * k.noUnkozai * coef1 * ao * omeosq *
            (k.eta * (2.0 + 0.5 * etasq) + k.ecco * (0.5 + 2.0 * etasq) -
             kJ2 * tsi / (ao * psisq) *
                 (-3.0 * k.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                  0.75 * k.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * k.argpo)));
    k.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * kJ2 * pinvsq * k.noUnkozai;
    const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
    const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * k.noUnkozai;
    k.mdot = k.noUnkozai + 0.5 * temp1 * rteosq * k.con41 + 0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    k.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    k.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    const double xpidot = k.argpdot + k.nodedot;
    k.omgcof = k.bstar * cc3 * std::cos(k.argpo);
    k.xmcof = 0.0;
    if (k.ecco > kSmallEccentricity) k.xmcof = -kTwoThirds * coef * k.bstar / eeta;
    k.nodecf = 3.5 * omeosq * xhdot1 * k.cc1;
    k.t2cof = 1.5 * k.cc1;
    const double onePlusCos = std::fabs(cosio + 1.0) > kTiny ? 1.0 + cosio : kTiny;
    k.xlcof = -0.25 * kJ3OverJ2 * sinio * (3.0 + 5.0 * cosio) / onePlusCos;
    k.aycof = -0.5 * kJ3OverJ2 * sinio;
    // delmo and sinmao keep the values at epoch so that At can subtract them; the drag corrections
    // built on them are then zero at t = 0.
    k.delmo = std::pow(1.0 + k.eta * std::cos(k.mo), 3.0);
    k.sinmao = std::sin(k.mo);
    k.x7thm1 = 7.0 * cosio2 - 1.0;

    deepSpace_ = kTwoPi / k.noUnkozai >= kDeepSpacePeriodMinutes;
    if (deepSpace_) {
        // This must come before the test of simplifiedDrag below, so that a deep-space orbit skips
        // the higher drag terms whatever its perigee.
        k.simplifiedDrag = true;
        // Both calls read what was set above, among them the sidereal angle and the rates of mean
        // anomaly and node, so they cannot move further up.
        const LunarSolar g = ComputeLunarSolar(epoch, k);
        InitDeepSpaceSecular(g, k, xpidot);
    }
    if (!k.simplifiedDrag) {
        // At reads these terms only under the same flag.
        const double cc1sq = k.cc1 * k.cc1;
        k.d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = k.d2 * tsi * k.cc1 / 3.0;
        k.d3 = (17.0 * ao + sfour) * temp;
        k.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * k.cc1;
        k.t3cof = k.d2 + 2.0 * cc1sq;
        k.t4cof = 0.25 * (3.0 * k.d3 + k.cc1 * (12.0 * k.d2 + 10.0 * cc1sq));
        k.t5cof = 0.2 * (3.0 * k.d4 + 12.0 * k.cc1 * k.d3 + 6.0 * k.d2 * k.d2 + 15.0 * cc1sq * (2.0 * k.d2 + cc1sq));
    }
}

Propagation Propagator::At(double t) const {
    // Negative times run backwards from the epoch. An early return carries an error and no
    // computed state, so callers must look at the error first.
    const Terms& k = k_;
    Propagation out;

    // Secular gravity and atmospheric drag.
    const double xmdf = k.mo + k.mdot * t;
    const double argpdf = k.argpo + k.argpdot * t;
    const double nodedf = k.nodeo + k.nodedot * t;
    const double t2 = t * t;
    // The values follow the order of DeepSecular's members: eccentricity, perigee, inclination,
    // mean anomaly, node, mean motion. All are doubles, so the compiler would not notice two that
    // were swapped.
    DeepSecular m{k.ecco, argpdf, k.inclo, xmdf, nodedf + k.nodecf * t2, k.noUnkozai};
    // Drag acts through three values: tempa scales the axis, tempe is taken from the eccentricity
    // and templ adds to the longitude. At t = 0 they are 1, 0 and 0.
    double tempa = 1.0 - k.cc1 * t;
    double tempe = k.bstar * k.cc4 * t;
    double templ = k.t2cof * t2;
    if (!k.simplifiedDrag) {
        const double delomg = k.omgcof * t;
        const double delm = k.xmcof * (std::pow(1.0 + k.eta * std::cos(xmdf), 3.0) - k.delmo);
        const double temp = delomg + delm;
        // What is added to the mean anomaly is taken from the perigee, so their sum is unchanged.
        m.mm = xmdf + temp;
        m.argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - k.d2 * t2 - k.d3 * t3 - k.d4 * t4;
        tempe = tempe + k.bstar * k.cc5 * (std::sin(m.mm) - k.sinmao);
        templ = templ + k.t3cof * t3 + t4 * (k.t4cof + t * k.t5cof);
    }
    if (deepSpace_) ApplyDeepSpaceSecular(k, t, m);

    // This has to precede the power below, which has no real value for a negative mean motion.
    if (m.nm <= 0.0) {
        out.error = PropagationError::MeanMotion;
        return out;
    }
    const double am = std::pow(kXke / m.nm, kTwoThirds) * tempa * tempa;
    // The mean motion is derived again from the axis after drag has shrunk it, so the two stay
    // consistent.
    const double nm = kXke / std::pow(am, 1.5);
    double em = m.em - tempe;
    // A slightly negative eccentricity, down to -0.001, is let through and raised to the minimum
    // below.
    if (em >= 1.0 || em < -0.001) {
        out.error = PropagationError::Eccentricity;
        return out;
    }
    constexpr double kLeastEccentricity = 1.0e-6;  // keeps the long-period terms finite
    if (em < kLeastEccentricity) em = kLeastEccentricity;
    const double mm = m.mm + k.noUnkozai * templ;
    double xlm = mm + m.argpm + m.nodem;
    const double nodem = std::fmod(m.nodem, kTwoPi);
    const double argpm = std::fmod(m.argpm, kTwoPi);
    // The longitude includes the drag term, so taking perigee and node off it below gives a mean
    // anomaly that includes the drag as well.
    xlm = std::fmod(xlm, kTwoPi);

    // Lunar-solar periodics.
    Perturbed p{em, m.inclm, nodem, argpm, std::fmod(xlm - argpm - nodem, kTwoPi)};
    double sinip = std::sin(p.inclp), cosip = std::cos(p.inclp);
    // A near-Earth orbit keeps the constructor's values, which depend on its fixed inclination. In
    // deep space the periodics move the inclination, and these are worked out again.
    double aycof = k.aycof, xlcof = k.xlcof;
    double con41 = k.con41, x1mth2 = k.x1mth2, x7thm1 = k.x7thm1;
    if (deepSpace_) {
        ApplyDeepSpacePeriodics(k, t, p);
        // An inclination of -i is the same plane as +i with the node half a turn on and the
        // perigee half a turn back. It must be folded before the sines and cosines below are
        // taken.
        if (p.inclp < 0.0) {
            p.inclp = -p.inclp;
            p.nodep += kPi;
            p.argpp -= kPi;
        }
        if (p.ep < 0.0 || p.ep > 1.0) {
            out.error = PropagationError::PerturbedEccentricity;
            return out;
        }
        sinip = std::sin(p.inclp);
        cosip = std::cos(p.inclp);
        aycof = -0.5 * kJ3OverJ2 * sinip;
        const double onePlusCos = std::fabs(cosip + 1.0) > kTiny ? 1.0 + cosip : kTiny;
        xlcof = -0.25 * kJ3OverJ2 * sinip * (3.0 + 5.0 * cosip) / onePlusCos;
    }

    // Long-period periodics.
    const double axnl = p.ep * std::cos(p.argpp);
    double temp = 1.0 / (am * (1.0 - p.ep * p.ep));
    const double aynl = p.ep * std::sin(p.argpp) + temp * aycof;
    const double xl = p.mp + p.argpp + p.nodep + temp * xlcof * axnl;

    // Kepler's equation for the eccentric longitude, with the step bounded.
    const double u = std::fmod(xl - p.nodep, kTwoPi);
    double eo1 = u;
    // The large start value makes sure that the loop runs at least once.
    double tem5 = 9999.9;
    double sineo1 = 0.0, coseo1 = 0.0;
    for (int iteration = 0; std::fabs(tem5) >= 1.0e-12 && iteration < 10; ++iteration) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        // A Newton step is held to 0.95 rad so that a small divisor at high eccentricity cannot
        // throw the iteration far off. It ends once a step is below 1e-12, or after ten steps.
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // Short-period preliminaries.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    // Tested before the square roots of pl and 1 - el2 below, which need el2 to be at most 1.
    if (pl < 0.0) {
        out.error = PropagationError::SemiLatusRectum;
        return out;
    }
    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    // Both double-angle terms come from the uncorrected argument of latitude, and the corrections
    // below all use them. Changing su further down does not alter them.
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;

    // Short-period periodics, with the perturbed inclination in deep space.
    if (deepSpace_) {
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }
    // The corrected radius, in Earth radii.
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su = su - 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = p.nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = p.inclp + 1.5 * temp2 * cosip * sinip * cos2u;
    // Radial and transverse speeds are in units of the Earth radius times kXke per minute, hence
    // the division here and the factor kKmPerSecond at the end.
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / kXke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / kXke;

    // Orientation vectors.
    const double sinsu = std::sin(su), cossu = std::cos(su);
    const double snod = std::sin(xnode), cnod = std::cos(xnode);
    const double sini = std::sin(xinc), cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    // u is the unit vector from the Earth's centre to the satellite, and v lies in the orbital
    // plane at right angles to it. The position is along u alone; the velocity has a part along
    // each.
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    const double mr = mrt * kEarthRadiusKm;
    out.state.positionKm = {mr * ux, mr * uy, mr * uz};
    out.state.velocityKmPerS = {(mvt * ux + rvdot * vx) * kKmPerSecond, (mvt * uy + rvdot * vy) * kKmPerSecond,
                                (mvt * uz + rvdot * vz) * kKmPerSecond};
    // The state is already filled in at this point, so a decayed result still carries the position
    // that lies below one Earth radius.
    if (mrt < 1.0) out.error = PropagationError::Decayed;
    return out;
}

std::optional<bool> IsDeepSpaceLine2(std::string_view line2) {
    // The length test makes the fixed-column access below valid; a line cut off before the end of
    // the mean motion gives no answer rather than false.
    if (line2.size() < kLine2Length) return std::nullopt;
    const auto incl = ReadDecimal(Field(line2, kInclinationField));
    const auto ecc = ReadAssumedDecimal(Field(line2, kEccentricityField));
    const auto n = ReadDecimal(Field(line2, kMeanMotionField));
    if (!incl || !ecc || !n) return std::nullopt;
    MeanElements e;
    e.inclinationDeg = *incl;
    e.eccentricity = *ecc;
    e.meanMotionRevPerDay = *n;
    return IsDeepSpace(e);
}

std::optional<MeanElements> ReadTleLines(std::string_view line1, std::string_view line2) {
    if (line1.size() < kLine1Length || line2.size() < kLine2Length) return std::nullopt;
    MeanElements e;
    const std::string_view year = Field(line1, kYearField);
    // Blank tens count as zero, so " 8" is read as 8, which EpochDays1950 takes as 2008.
    if ((year[0] != ' ' && (year[0] < '0' || year[0] > '9')) || year[1] < '0' || year[1] > '9') return std::nullopt;
    e.epochYear = (year[0] == ' ' ? 0 : year[0] - '0') * 10 + (year[1] - '0');

    const auto epochDay = ReadDecimal(Field(line1, kEpochField));
    const auto ndot = ReadDecimal(Field(line1, 34, 43));
    const auto nddot = ReadImpliedDecimal(Field(line1, 45, 52));
    const auto bstar = ReadImpliedDecimal(Field(line1, 54, 61));
    const auto incl = ReadDecimal(Field(line2, kInclinationField));
    const auto raan = ReadDecimal(Field(line2, kRaanField));
    const auto ecc = ReadAssumedDecimal(Field(line2, kEccentricityField));
    const auto argp = ReadDecimal(Field(line2, kArgPerigeeField));
    const auto ma = ReadDecimal(Field(line2, kMeanAnomalyField));
    const auto n = ReadDecimal(Field(line2, kMeanMotionField));
    // The fields are tested together before the first is used, so a set is returned complete or
    // not at all.
    if (!epochDay || !ndot || !nddot || !bstar || !incl || !raan || !ecc || !argp || !ma || !n) return std::nullopt;
    e.epochDay = *epochDay;
    e.meanMotionDot = *ndot;
    e.meanMotionDdot = *nddot;
    e.bstar = *bstar;
    e.inclinationDeg = *incl;
    e.raanDeg = *raan;
    e.eccentricity = *ecc;
    e.argPerigeeDeg = *argp;
    e.meanAnomalyDeg = *ma;
    e.meanMotionRevPerDay = *n;
    return e;
}

}  // namespace velmora::orbit
