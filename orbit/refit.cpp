// The refit of a launch-delayed deep-space element set: the algorithm, stated once here.
//
// A launch that slips flies the same path over the Earth, later: the satellite is
// released at the same Earth-fixed position and velocity, turned with the Earth by the
// delay. The plain shift (epoch moved by the delay, RAAN turned by the delay times the
// Earth's rate) does exactly that for near-Earth sets, since SGP4 does not depend on the
// absolute time. SDP4's lunar and solar terms do, so a shifted deep-space set starts
// elsewhere: some kilometres from the turned state (the target), near the perigee of a
// lunar transfer tens of thousands. The refit writes the set that starts at the target:
//
// 1. The fit. The six mean elements are fitted with damped Gauss-Newton steps so that the
//    state at the new epoch, position and velocity scaled by r/v, is the target's. They
//    move in equinoctial form (ElementForm): regular at zero eccentricity and inclination
//    for a theory that is, which SDP4 is not near the equator or a circle (its lunar-solar
//    terms turn with the node and the perigee), so there the pair moves in polar form, and
//    where the fit stops short a grid of the pair's polar plane seeds other starts
//    (SearchGrid). Several sets can reach one target, and the far ones are absurd (a lunar
//    transfer made a 0.6-Earth-radii orbit), so the fit follows the one that grows out of
//    the plain shift: a continuation in the delay (Continue). From the original set (delay
//    zero) each step moves the epoch and the turn on, predicts the set by the plain shift
//    of the last one and corrects it; a correction that does not settle, or moves the set
//    more than kStepTrust from the prediction, halves the step. The turn is taken as the
//    remainder of the delay's within half a turn either way, so a delay of weeks is not
//    followed through each day's turn of the Earth: every point on the way is a release at
//    the same moment of the day from another longitude. A branch that folds back ends; the
//    root just past the fold, within kFoldTrust, is taken a few times, and where the steps
//    stop for good the nearest set within kStepTrust of the last point is the fit. A
//    target out of the model's reach (a geostationary inclination smaller than SDP4's
//    lunar-solar periodic at the new epoch) leaves the nearest set.
// 2. The drag term. SDP4 decays the mean semi-major axis at a rate that depends steeply on
//    the perigee height, so a fit that lowers SGP4's mean perigee by tens of kilometres
//    decays many times faster than the original, while the real satellite, released at
//    the same state, keeps its perigee. BSTAR is scaled so that the first day's decay is
//    the original set's; it does not move the state at the epoch.
// 3. The printed digits. Rounding to the written decimals moves the set. The candidates
//    are the rounded fit, every set one last unit from it, and the best few sets of two
//    linear models (the fields fixed one at a time, the free ones refitted, then every set
//    within a unit of that): one of the epoch state against the target, one of the
//    trajectory over max(1 day, 3 orbits) against the unrounded fit's. Each is propagated
//    over that window, and among those within the bound at the epoch the one that stays
//    nearest the unrounded fit's trajectory (in bounds at each point) is written: the
//    epoch state alone lets the mean motion wander hundreds of units, kilometres after a
//    few orbits. Near zero inclination the RAAN's unit barely moves the set, so each
//    neighbour of the inclination is refitted with the RAAN free before it is rounded:
//    the inclination vector is searched on its polar grid, not field by field.
// 4. The checks. A set is written only if it lies closer to the target than the plain
//    shift, propagates over the window in the original's branch of the model (deep space,
//    the same resonance, the lunar-solar node rates kept or left out alike) and through
//    its first day as far as the original does (where the original meets the Earth at a
//    perigee, at that same perigee); otherwise the plain shift is kept, and
//    the caller warns. So does a set written beyond the bound (100 m, or one arc-second
//    seen from the Earth's centre).

#include "orbit/refit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "core/angles.h"
#include "core/calendar.h"
#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "core/set_shift.h"  // kSiderealDegreesPerSecond: the turn is the plain shift's own

namespace velmora::orbit {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfTurnDeg = 180.0;
constexpr double kMetresPerKm = 1000.0;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kMuKm3PerS2 = 398600.8;  // WGS-72, as the model's
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr FixedFormat kDistanceFormat{0, 1, false};  // metres to the decimetre

// The bound a written set is promised to lie within.
constexpr double kBoundKm = 0.1;
constexpr double kArcSecond = Radians(1.0 / 3600.0);

// Counts up to 360e15 stay exact in a double, so a count over its power of ten is one
// correctly rounded division.
constexpr int kMostDecimals = 15;

using Vector6 = std::array<double, 6>;
using Counts = std::array<std::int64_t, 6>;

// The fields in the order of WrittenFields.
enum Field { kInclination, kRaan, kEccentricity, kArgPerigee, kMeanAnomaly, kMeanMotion };
constexpr int kFields = 6;

// The corrector: Gauss-Newton steps, damped (Levenberg-Marquardt) where a full step does
// not lower the residual. It stops at its goal, or when a step gains less than
// kSettledGain of the residual: then the target lies out of the model's reach and the
// nearest set is the best there is.
constexpr int kStepIterations = 10;
constexpr int kFinalIterations = 30;
constexpr double kSettledGain = 1e-6;
constexpr double kFirstDamping = 1e-4;
constexpr double kDampingGrowth = 10.0;
constexpr double kMostDamping = 1e6;
// The fit aims at a thousandth of the resolution: then rounding, not the fit, decides how
// close the written set lies. The floor keeps the goal above the model's own rounding
// noise (well under a millimetre).
constexpr double kFitGoalOfResolution = 1e-3;
constexpr double kFitGoalFloorKm = 1e-6;
// Forward-difference steps of the equinoctial elements: a few metres at geostationary
// distance, far above the rounding noise and far inside the linear range.
constexpr double kDifferenceStep = 1e-7;
// The continuation: how far a correction may move a set from its prediction (in the
// largest of the relative mean motion, the equinoctial vectors' components and the mean
// longitude in radians), and the smallest step of the delay it tries.
constexpr double kStepTrust = 0.05;
constexpr double kLeastStep = 1.0 / 4096.0;
// At a fold, the root past it may lie this far from the prediction, a few times a fit.
constexpr double kFoldTrust = 0.15;
constexpr int kMostFolds = 3;

// The printed digits: the trajectory is compared at this many steps over the window.
constexpr int kTrajectorySteps = 24;
constexpr double kWindowOrbits = 3.0;
// The best few sets of the linear model's search are propagated.
constexpr int kSearchPropagated = 6;
// Below this many units of the inclination the RAAN is nearly free (see 3. above).
constexpr double kPolarInclinationUnits = 2000.0;
// Nearer the equator than this, or to a circle, the fit moves the node or the eccentricity
// in polar form (see ElementForm). Where the fit stops short of the target there (by a
// tenth of the resolution), a grid of the pair's polar plane (SearchGrid) reaches this far
// beyond the original's value, and the fit starts again from its best few points.
constexpr double kPolarInclinationDeg = 1.0;
constexpr double kPolarEccentricity = 1e-3;
constexpr double kPolarSearchOfResolution = 0.1;
constexpr double kPolarPlaneReachDeg = 0.2;
constexpr double kPolarEccentricityReach = 5e-4;
constexpr int kGridLengthSteps = 20;
constexpr int kGridTurnSteps = 24;
constexpr std::size_t kGridStarts = 6;

// The first day is checked at steps of a twentieth of r/v, within these bounds.
constexpr double kCheckStepOfScale = 0.05;
constexpr double kLeastCheckStepMinutes = 0.25;
constexpr double kMostCheckStepMinutes = 30.0;

// A drag term a line 1 can hold: five digits and a one-digit power of ten.
constexpr double kLeastBstar = 1e-10;
constexpr double kMostBstar = 1e9;
// How far the drag term may be rescaled either way. A fit that keeps the original's orbit
// moves its mean perigee by tens of kilometres, which near a low perigee changes the decay
// some tens of times; a hundredfold means the set fitted is another orbit (a perigee
// thousands of kilometres off), and a drag term matched to it would be as absurd.
constexpr double kMostDragScale = 100.0;

double WrapPi(double radians) { return std::remainder(radians, kTwoPi); }

struct Target {
    StateVector state;
    // r/v, 1/n on a circle: a velocity difference times it is about the swing in position
    // it makes over an orbit, so position and velocity weigh alike.
    double velocityScaleS = 0.0;
    double radiusKm = 0.0;
    // The original's branch of the model. A set in another one is no fit: the written set
    // must stay in it (see 4.), and a fit that crossed over (an inclination taken past 3
    // degrees, an eccentricity past the half-day resonance's 0.5) finds only sets that
    // the checks refuse, while one just inside the line may lie as close.
    Propagator::ModelBranch branch;
};

struct Evaluation {
    PropagationError error = PropagationError::None;
    Vector6 residual{};  // km: position, then velocity times the scale
    double positionKm = kInfinity;
    double cost = kInfinity;  // squared norm of the residual
    bool otherBranch = false;
    bool Ok() const { return error == PropagationError::None && !otherBranch; }
};

Evaluation Evaluate(const MeanElements& elements, const Target& target) {
    const Propagator propagator(elements);
    Evaluation out;
    out.otherBranch = !(propagator.Branch() == target.branch);
    if (out.otherBranch) return out;
    const Propagation p = propagator.At(0.0);
    out.error = p.error;
    if (!out.Ok()) return out;
    double position = 0.0, cost = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double dr = p.state.positionKm[c] - target.state.positionKm[c];
        const double dv = (p.state.velocityKmPerS[c] - target.state.velocityKmPerS[c]) * target.velocityScaleS;
        out.residual[c] = dr;
        out.residual[3 + c] = dv;
        position += dr * dr;
        cost += dr * dr + dv * dv;
    }
    out.positionKm = std::sqrt(position);
    out.cost = cost;
    return out;
}

// The six elements as the fit moves them: mean motion; the eccentricity vector (k, h)
// toward the perigee's longitude; the node vector (q, p) of length tan(i/2) (cot(i/2) in
// the retrograde form, whose longitudes count the node backwards); the mean longitude.
// These stay regular at zero eccentricity and inclination, but SDP4 does not: its lunar-
// solar terms are computed in the frame of the node and the perigee, so at a zero
// inclination the state still turns with the RAAN. Near the equator the node is therefore
// moved in polar form, (i, RAAN) (i counted from the nearer side of the equator), and near
// a circle the eccentricity as (e, perigee longitude); then every set the printed grid
// holds is a point of the fit's space. With the inclination held, (q, p) is (RAAN, 0).
struct ElementForm {
    enum class Node { Vector, Polar, Held };
    Node node = Node::Vector;
    bool retrograde = false;
    bool polarEccentricity = false;
    double heldInclinationDeg = 0.0;

    double Sign() const { return retrograde ? -1.0 : 1.0; }

    // A polar pair's first element is a length: a step that would take it below zero stops at
    // zero (a bound, where SDP4 folds; see SearchGrid).
    Vector6 Bounded(Vector6 x) const {
        for (const int a : Lengths()) {
            if (a >= 0) x[a] = std::max(x[a], 0.0);
        }
        return x;
    }
    // The places of those lengths, -1 where the pair is not polar.
    std::array<int, 2> Lengths() const { return {polarEccentricity ? 1 : -1, node == Node::Polar ? 3 : -1}; }

    Vector6 From(const MeanElements& e) const {
        const double raan = Radians(e.raanDeg);
        const double perigeeLongitude = Radians(e.argPerigeeDeg) + Sign() * raan;
        const double fromEquator = Radians(retrograde ? kHalfTurnDeg - e.inclinationDeg : e.inclinationDeg);
        Vector6 x{};
        x[0] = e.meanMotionRevPerDay;
        if (polarEccentricity) {
            x[1] = e.eccentricity;
            x[2] = perigeeLongitude;
        } else {
            x[1] = e.eccentricity * std::cos(perigeeLongitude);
            x[2] = e.eccentricity * std::sin(perigeeLongitude);
        }
        switch (node) {
            case Node::Vector:
                x[3] = std::tan(0.5 * fromEquator) * std::cos(raan);
                x[4] = std::tan(0.5 * fromEquator) * std::sin(raan);
                break;
            case Node::Polar:
                x[3] = fromEquator;
                x[4] = raan;
                break;
            case Node::Held: x[3] = raan; break;
        }
        x[5] = perigeeLongitude + Radians(e.meanAnomalyDeg);
        return x;
    }

    MeanElements To(const Vector6& x, const MeanElements& base) const {
        MeanElements e = base;
        double raan = 0.0, fromEquator = 0.0;
        switch (node) {
            case Node::Vector:
                raan = std::atan2(x[4], x[3]);
                fromEquator = 2.0 * std::atan(std::hypot(x[3], x[4]));
                break;
            case Node::Polar:
                raan = x[4];
                fromEquator = std::fabs(x[3]);  // a step through the equator comes back out of it
                break;
            case Node::Held:
                raan = x[3];
                fromEquator = Radians(retrograde ? kHalfTurnDeg - heldInclinationDeg : heldInclinationDeg);
                break;
        }
        const double perigeeLongitude = polarEccentricity ? x[2] : std::atan2(x[2], x[1]);
        e.meanMotionRevPerDay = x[0];
        e.eccentricity = polarEccentricity ? std::fabs(x[1]) : std::hypot(x[1], x[2]);
        e.inclinationDeg = node == Node::Held ? heldInclinationDeg
                                              : Degrees(retrograde ? kPi - fromEquator : fromEquator);
        e.raanDeg = ReduceToFullTurn(Degrees(raan));
        e.argPerigeeDeg = ReduceToFullTurn(Degrees(perigeeLongitude - Sign() * raan));
        e.meanAnomalyDeg = ReduceToFullTurn(Degrees(x[5] - perigeeLongitude));
        return e;
    }

    // The plain shift's move: the node turned by `radians`, perigee and satellite with it.
    Vector6 Turned(const Vector6& x, double radians) const {
        const auto rotate = [](double a, double b, double angle) {
            return std::array<double, 2>{a * std::cos(angle) - b * std::sin(angle),
                                         a * std::sin(angle) + b * std::cos(angle)};
        };
        Vector6 y = x;
        if (polarEccentricity) {
            y[2] += Sign() * radians;
        } else {
            const auto k = rotate(x[1], x[2], Sign() * radians);
            y[1] = k[0];
            y[2] = k[1];
        }
        switch (node) {
            case Node::Vector: {
                const auto q = rotate(x[3], x[4], radians);
                y[3] = q[0];
                y[4] = q[1];
                break;
            }
            case Node::Polar: y[4] += radians; break;
            case Node::Held: y[3] += radians; break;
        }
        y[5] += Sign() * radians;
        return y;
    }

    // How far a correction moves a set: the largest of its relative mean motion, the
    // components of its eccentricity and node vectors and its mean longitude (radians).
    double Move(const Vector6& a, const Vector6& b) const {
        const MeanElements ea = To(a, {}), eb = To(b, {});
        const ElementForm vectors{Node::Vector, retrograde, false, 0.0};
        const Vector6 va = vectors.From(ea), vb = vectors.From(eb);
        double most = std::fabs(va[0] - vb[0]) / std::fabs(vb[0]);
        for (int i = 1; i < 5; ++i) most = std::max(most, std::fabs(va[i] - vb[i]));
        return std::max(most, std::fabs(WrapPi(va[5] - vb[5])));
    }
};

// Solves a x = b by elimination with partial pivoting; false if a is singular.
bool Solve(std::array<Vector6, kFields> a, Vector6 b, Vector6& x) {
    for (int col = 0; col < kFields; ++col) {
        int pivot = col;
        for (int row = col + 1; row < kFields; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        }
        if (a[pivot][col] == 0.0) return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (int row = col + 1; row < kFields; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < kFields; ++k) a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (int row = kFields - 1; row >= 0; --row) {
        double sum = b[row];
        for (int k = row + 1; k < kFields; ++k) sum -= a[row][k] * x[k];
        x[row] = sum / a[row][row];
    }
    return std::isfinite(x[0] + x[1] + x[2] + x[3] + x[4] + x[5]);
}

// One fitting problem: a set with this epoch and drag (`base`) that starts at `target`.
struct Problem {
    MeanElements base;
    Target target;
    ElementForm form;
};

struct FitResult {
    Vector6 x{};
    Evaluation evaluation;
    bool settled = false;  // reached its goal or stopped gaining; otherwise out of iterations or failed
};

// Damped Gauss-Newton from `start` toward the problem's target, moving at most `trust`
// from it (ElementForm::Move). `fixed` marks elements held.
FitResult Correct(const Vector6& start, const Problem& problem, double goalKm, int iterations,
                  double trust = kInfinity, const std::array<bool, kFields>& fixed = {}) {
    FitResult fit{start, Evaluate(problem.form.To(start, problem.base), problem.target)};
    if (!fit.evaluation.Ok()) return fit;
    double damping = 0.0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        if (fit.evaluation.cost <= goalKm * goalKm) {
            fit.settled = true;
            return fit;
        }
        // Columns of the Jacobian by forward differences (backward where forward fails).
        std::array<Vector6, kFields> jacobian{};  // jacobian[j] = d residual / d x_j
        for (int j = 0; j < kFields; ++j) {
            if (fixed[j]) continue;
            const double step = j == 0 ? kDifferenceStep * fit.x[0] : kDifferenceStep;
            Vector6 moved = fit.x;
            moved[j] += step;
            Evaluation e = Evaluate(problem.form.To(moved, problem.base), problem.target);
            double taken = step;
            if (!e.Ok()) {
                moved[j] = fit.x[j] - step;
                e = Evaluate(problem.form.To(moved, problem.base), problem.target);
                taken = -step;
            }
            if (!e.Ok()) return fit;
            for (int i = 0; i < kFields; ++i) jacobian[j][i] = (e.residual[i] - fit.evaluation.residual[i]) / taken;
        }
        // Normal equations: (JtJ + damping diag(JtJ)) dx = -Jt r; a held element keeps dx 0,
        // and so does a length at its bound of zero that the descent would take below it.
        std::array<bool, kFields> held = fixed;
        Vector6 gradient{};
        for (int a = 0; a < kFields; ++a) {
            double sum = 0.0;
            for (int i = 0; i < kFields; ++i) sum += jacobian[a][i] * fit.evaluation.residual[i];
            gradient[a] = -sum;
        }
        for (const int a : problem.form.Lengths()) {
            if (a >= 0 && fit.x[a] <= 0.0 && gradient[a] < 0.0) held[a] = true;
        }
        std::array<Vector6, kFields> normal{};
        for (int a = 0; a < kFields; ++a) {
            if (held[a]) {
                normal[a][a] = 1.0;
                gradient[a] = 0.0;
                continue;
            }
            for (int b = 0; b < kFields; ++b) {
                if (held[b]) continue;
                double sum = 0.0;
                for (int i = 0; i < kFields; ++i) sum += jacobian[a][i] * jacobian[b][i];
                normal[a][b] = sum;
            }
        }
        bool stepped = false;
        while (!stepped && damping <= kMostDamping) {
            std::array<Vector6, kFields> damped = normal;
            for (int a = 0; a < kFields; ++a) damped[a][a] *= 1.0 + damping;
            Vector6 dx{};
            if (Solve(damped, gradient, dx)) {
                Vector6 next = fit.x;
                for (int a = 0; a < kFields; ++a) next[a] += dx[a];
                next = problem.form.Bounded(next);
                const Evaluation e = problem.form.Move(next, start) <= trust
                                         ? Evaluate(problem.form.To(next, problem.base), problem.target)
                                         : Evaluation{PropagationError::Eccentricity, {}, kInfinity, kInfinity};
                if (e.Ok() && e.cost < fit.evaluation.cost) {
                    const double gain = 1.0 - std::sqrt(e.cost / fit.evaluation.cost);
                    fit.x = next;
                    fit.evaluation = e;
                    stepped = true;
                    damping = damping / kDampingGrowth < kFirstDamping ? 0.0 : damping / kDampingGrowth;
                    if (gain < kSettledGain) {
                        fit.settled = true;
                        return fit;
                    }
                    break;
                }
            }
            damping = damping == 0.0 ? kFirstDamping : damping * kDampingGrowth;
        }
        if (!stepped) {  // no step lowers the residual: a minimum, as far as the arithmetic tells
            fit.settled = true;
            return fit;
        }
    }
    fit.settled = fit.evaluation.cost <= goalKm * goalKm;
    return fit;
}

// The days from one epoch to the other.
double EpochDays(const MeanElements& e) {
    return static_cast<double>(DaysFromCivil(FullYearOfTwoDigits(e.epochYear), 1, 1)) + e.epochDay - 1.0;
}

StateVector Turned(const StateVector& s, double radians) {
    const auto rotate = [&](const std::array<double, 3>& v) {
        return std::array<double, 3>{v[0] * std::cos(radians) - v[1] * std::sin(radians),
                                     v[0] * std::sin(radians) + v[1] * std::cos(radians), v[2]};
    };
    return {rotate(s.positionKm), rotate(s.velocityKmPerS)};
}

double Norm(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Target TargetOf(const StateVector& state, const Propagator::ModelBranch& branch) {
    Target target{state, 0.0, Norm(state.positionKm), branch};
    target.velocityScaleS = target.radiusKm / Norm(state.velocityKmPerS);
    return target;
}

struct Continuation {
    Vector6 x{};
    Evaluation evaluation;
    bool reached = false;  // followed all the way to the delay asked for
};

// Follows the fit from the original set (delay zero) to the delay asked for (see 1.).
Continuation Continue(const MeanElements& original, const MeanElements& shifted, const StateVector& start,
                      double turnRad, const ElementForm& form, double goalKm) {
    const double epochDays = EpochDays(shifted) - EpochDays(original);
    const Propagator::ModelBranch branch = Propagator(original).Branch();
    const auto problemAt = [&](double s) {
        Problem p{shifted, TargetOf(Turned(start, s * turnRad), branch), form};
        if (s < 1.0) {
            p.base = original;
            p.base.epochDay = original.epochDay + s * epochDays;
        }
        return p;
    };
    Continuation c;
    c.x = form.From(original);
    double s = 0.0, step = 1.0;
    int folds = 0;
    while (s < 1.0) {
        const double next = std::min(1.0, s + step);
        const Problem problem = problemAt(next);
        const Vector6 predicted = form.Turned(c.x, (next - s) * turnRad);
        // A branch that folds back ends at the fold: past it lies the root of a neighbouring
        // branch, a short way off, which is taken a few times (see 1.).
        const bool atFold = step < kLeastStep;
        const FitResult fit = atFold ? Correct(predicted, problem, goalKm, kFinalIterations, kFoldTrust)
                                     : Correct(predicted, problem, goalKm, kStepIterations);
        const bool accepted =
            atFold ? fit.evaluation.Ok() && fit.evaluation.cost <= goalKm * goalKm && ++folds <= kMostFolds
                   : fit.evaluation.Ok() && fit.settled && form.Move(fit.x, predicted) <= kStepTrust;
        if (accepted) {
            c.x = fit.x;
            c.evaluation = fit.evaluation;
            s = next;
            step = std::min(1.0, step * 2.0);
        } else if (atFold) {
            break;
        } else {
            step *= 0.5;
        }
    }
    c.reached = s >= 1.0;
    if (!c.reached) {
        // Stopped on the way: the nearest set within the trust of the last point followed.
        const Problem problem = problemAt(1.0);
        const Vector6 predicted = form.Turned(c.x, (1.0 - s) * turnRad);
        const FitResult fit = Correct(predicted, problem, goalKm, kFinalIterations, kStepTrust);
        c.x = fit.x;
        c.evaluation = fit.evaluation;
        return c;
    }
    // Polished to the final goal.
    const FitResult fit = Correct(c.x, problemAt(1.0), goalKm, kFinalIterations);
    if (fit.evaluation.Ok() && fit.evaluation.cost <= c.evaluation.cost) {
        c.x = fit.x;
        c.evaluation = fit.evaluation;
    }
    return c;
}

// What a grid search matches (see SearchGrid): the orbit plane as the x and y of the unit
// angular momentum, or the osculating eccentricity vector's x and y.
enum class Match { Plane, Eccentricity };

double Mismatch(const MeanElements& elements, const Target& target, Match what) {
    const Propagation p = Propagator(elements).At(0.0);
    if (p.error != PropagationError::None) return kInfinity;
    const auto measure = [what](const StateVector& s) {
        const auto& r = s.positionKm;
        const auto& v = s.velocityKmPerS;
        const std::array<double, 3> h = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2],
                                         r[0] * v[1] - r[1] * v[0]};
        if (what == Match::Plane) return std::array<double, 2>{h[0] / Norm(h), h[1] / Norm(h)};
        const double radius = Norm(r);  // e = v x h / mu - r / |r|
        return std::array<double, 2>{(v[1] * h[2] - v[2] * h[1]) / kMuKm3PerS2 - r[0] / radius,
                                     (v[2] * h[0] - v[0] * h[2]) / kMuKm3PerS2 - r[1] / radius};
    };
    const auto a = measure(p.state), b = measure(target.state);
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// One axis of a grid: an element's place (ElementForm) and the values it takes.
struct Axis {
    int place;
    double least, most;
    int steps;
    bool wraps;  // an angle: `most` is `least` again
    double At(int k) const { return least + (most - least) * k / steps; }
    int Points() const { return wraps ? steps : steps + 1; }
};

// Near the equator, or a circle, SDP4 folds the polar plane of (i, RAAN), or of
// (e, perigee longitude), over: its lunar-solar terms turn with the node and the perigee,
// also at a zero inclination or eccentricity. The nearest set can then lie far round the
// turn and away from the value followed, where no step of the fit leads. A grid of the
// pair, each point only initialised, shows the basins (the plane or the eccentricity
// vector alone decides its pair), and the fit starts again from the lowest points of the
// best few; the mean longitude stays. The nearest set found is kept in `fit`.
void SearchGrid(const Problem& problem, const Axis& rows, const Axis& columns, Match what, double goalKm,
                Continuation& fit) {
    const auto pointAt = [&](int i, int j) {
        Vector6 x = fit.x;
        x[rows.place] = rows.At(i);
        x[columns.place] = columns.At(j);
        return x;
    };
    std::vector<double> mismatch(static_cast<std::size_t>(rows.Points() * columns.Points()));
    const auto at = [&](int i, int j) -> double& {
        return mismatch[static_cast<std::size_t>(i * columns.Points() + j)];
    };
    for (int i = 0; i < rows.Points(); ++i) {
        for (int j = 0; j < columns.Points(); ++j) {
            at(i, j) = Mismatch(problem.form.To(pointAt(i, j), problem.base), problem.target, what);
        }
    }
    // The grid's local minima, lowest first: a start in each basin.
    struct Start {
        double mismatch = kInfinity;
        Vector6 x{};
    };
    std::vector<Start> starts;
    const auto neighbour = [](int k, int d, const Axis& axis) {
        const int n = k + d;
        if (axis.wraps) return (n + axis.Points()) % axis.Points();
        return n < 0 || n >= axis.Points() ? -1 : n;
    };
    for (int i = 0; i < rows.Points(); ++i) {
        for (int j = 0; j < columns.Points(); ++j) {
            bool lowest = std::isfinite(at(i, j));
            for (int di = -1; di <= 1 && lowest; ++di) {
                for (int dj = -1; dj <= 1 && lowest; ++dj) {
                    const int row = neighbour(i, di, rows), column = neighbour(j, dj, columns);
                    if ((di == 0 && dj == 0) || row < 0 || column < 0) continue;
                    lowest = at(i, j) <= at(row, column);
                }
            }
            if (lowest) starts.push_back({at(i, j), pointAt(i, j)});
        }
    }
    std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.mismatch < b.mismatch; });
    if (starts.size() > kGridStarts) starts.resize(kGridStarts);
    for (const Start& start : starts) {
        const FitResult other = Correct(start.x, problem, goalKm, kFinalIterations);
        if (other.evaluation.Ok() && other.evaluation.cost < fit.evaluation.cost) {
            fit.x = other.x;
            fit.evaluation = other.evaluation;
        }
    }
}

// Where each field's counts may lie.
struct FieldRange {
    std::int64_t least = 0;
    std::int64_t most = 0;
    bool wraps = false;  // angles: counts go round a full turn
};

struct Layout {
    std::array<int, kFields> decimals{};
    std::array<FieldRange, kFields> ranges{};
    int bstarDigits = 5;
};

// Only for decimals that DecimalsSupported accepts.
Layout MakeLayout(const FieldDecimals& d) {
    Layout layout;
    layout.decimals = {d.inclination, d.raan, d.eccentricity, d.argPerigee, d.meanAnomaly, d.meanMotion};
    layout.bstarDigits = d.bstarDigits;
    const auto scale = [&](Field f) { return kExactPowersOfTen[layout.decimals[f]]; };
    const auto turn = [&](Field f) {
        return FieldRange{0, static_cast<std::int64_t>(kFullTurnDegrees * scale(f)) - 1, true};
    };
    layout.ranges[kInclination] = {0, static_cast<std::int64_t>(kHalfTurnDeg * scale(kInclination)), false};
    layout.ranges[kRaan] = turn(kRaan);
    layout.ranges[kEccentricity] = {0, static_cast<std::int64_t>(scale(kEccentricity)) - 1, false};
    layout.ranges[kArgPerigee] = turn(kArgPerigee);
    layout.ranges[kMeanAnomaly] = turn(kMeanAnomaly);
    layout.ranges[kMeanMotion] = {1, static_cast<std::int64_t>(std::ceil(d.meanMotionBelow * scale(kMeanMotion))) - 1,
                                  false};
    return layout;
}

// A count brought into its field's range: angles round the turn, the rest clamped.
std::int64_t Normalise(std::int64_t count, const FieldRange& range) {
    if (range.wraps) {
        const std::int64_t turn = range.most + 1;
        return ((count % turn) + turn) % turn;
    }
    return std::clamp(count, range.least, range.most);
}

bool InRange(std::int64_t count, const FieldRange& range) {
    return range.wraps || (count >= range.least && count <= range.most);
}

Counts RoundToCounts(const MeanElements& e, const Layout& layout) {
    const std::array<double, kFields> values = {e.inclinationDeg, e.raanDeg,        e.eccentricity,
                                                e.argPerigeeDeg,  e.meanAnomalyDeg, e.meanMotionRevPerDay};
    Counts counts{};
    for (int f = 0; f < kFields; ++f) {
        const double scaled = values[f] * kExactPowersOfTen[layout.decimals[f]];
        counts[f] = Normalise(std::llround(scaled), layout.ranges[f]);
    }
    return counts;
}

// The elements a reader gets from the counts: each over its power of ten, a correctly
// rounded division, which equals strtod of the printed text.
MeanElements ReadCounts(const Counts& counts, const Layout& layout, const MeanElements& base) {
    MeanElements e = base;
    const auto value = [&](Field f) { return static_cast<double>(counts[f]) / kExactPowersOfTen[layout.decimals[f]]; };
    e.inclinationDeg = value(kInclination);
    e.raanDeg = value(kRaan);
    e.eccentricity = value(kEccentricity);
    e.argPerigeeDeg = value(kArgPerigee);
    e.meanAnomalyDeg = value(kMeanAnomaly);
    e.meanMotionRevPerDay = value(kMeanMotion);
    return e;
}

// A drag term with `digits` significant digits: mantissa times ten to the exponent.
struct DragTerm {
    std::int64_t mantissa = 0;
    int exponent = 0;

    double Value() const {
        const double m = static_cast<double>(mantissa);
        // A power of ten up to 1e22 is exact, so this is one correctly rounded operation.
        return exponent >= 0 ? m * std::pow(10.0, exponent) : m / std::pow(10.0, -exponent);
    }
    bool operator==(const DragTerm&) const = default;
};

DragTerm RoundDrag(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) return {};
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - (digits - 1);
    const auto scaled = [&](int e) { return e >= 0 ? value / std::pow(10.0, e) : value * std::pow(10.0, -e); };
    std::int64_t mantissa = std::llround(scaled(exponent));
    const std::int64_t limit = static_cast<std::int64_t>(kExactPowersOfTen[digits]);
    if (std::llabs(mantissa) >= limit) {
        ++exponent;
        mantissa = std::llround(scaled(exponent));
    } else if (std::llabs(mantissa) < limit / 10) {
        --exponent;
        mantissa = std::llround(scaled(exponent));
    }
    return {mantissa, exponent};
}

bool Writable(double bstar) {
    return bstar == 0.0 || (std::fabs(bstar) >= kLeastBstar && std::fabs(bstar) < kMostBstar);
}

// Whether `bstar` is a rescale of the original's drag term within kMostDragScale.
bool WithinDragScale(double bstar, double original) {
    if (original == 0.0) return bstar == 0.0;
    const double scale = bstar / original;
    return scale >= 1.0 / kMostDragScale && scale <= kMostDragScale;
}

// The drag term that gives `elements` the first day's decay `decayKm` (see 2.); none for
// a set without one.
double MatchedBstar(const MeanElements& elements, double decayKm) {
    if (elements.bstar == 0.0) return 0.0;
    return Propagator(elements).BstarForDecay(decayKm, kMinutesPerDay);
}

// The bound at a radius: 100 m, or one arc-second seen from the Earth's centre.
double BoundKm(double radiusKm) { return std::max(kBoundKm, radiusKm * kArcSecond); }

// The trajectory a set is compared along (see 3.): the unrounded fit's positions.
struct Window {
    std::array<double, kTrajectorySteps + 1> minutes{};
    std::array<std::array<double, 3>, kTrajectorySteps + 1> reference{};
    std::array<double, kTrajectorySteps + 1> boundKm{};
    std::array<bool, kTrajectorySteps + 1> known{};  // the unrounded fit propagates there
};

// A candidate as written, propagated.
struct Trial {
    Counts counts{};
    DragTerm drag;
    MeanElements elements;
    bool ok = false;             // propagates in the original's branch wherever the unrounded fit does
    double epochKm = kInfinity;  // from the target
    Vector6 residual{};          // at the epoch, as Evaluate measures it
    double deviation = kInfinity;  // farthest from the unrounded fit along the window, in bounds
    std::array<std::array<double, 3>, kTrajectorySteps + 1> positions{};
};

struct Rounding {
    const Layout& layout;
    const MeanElements& base;  // epoch and drag terms of the shifted set
    const Target& target;
    const Window& window;
    Propagator::ModelBranch branch;  // the original's
    double decayKm = 0.0;            // the original's first day
    bool keepsDrag = true;           // no drag term to match
    double originalBstar = 0.0;

    Trial Try(const Counts& counts) const {
        Trial t;
        t.counts = counts;
        t.elements = ReadCounts(counts, layout, base);
        t.drag = RoundDrag(base.bstar, layout.bstarDigits);
        if (!keepsDrag) {
            const double bstar = MatchedBstar(t.elements, decayKm);
            if (!Writable(bstar) || !WithinDragScale(bstar, originalBstar)) return t;
            t.drag = RoundDrag(bstar, layout.bstarDigits);
            t.elements.bstar = t.drag.Value();
        }
        const Propagator propagator(t.elements);
        if (!(propagator.Branch() == branch)) return t;
        const Propagation start = propagator.At(0.0);
        if (start.error != PropagationError::None) return t;
        double position = 0.0;
        for (int c = 0; c < 3; ++c) {
            t.residual[c] = start.state.positionKm[c] - target.state.positionKm[c];
            t.residual[3 + c] = (start.state.velocityKmPerS[c] - target.state.velocityKmPerS[c]) * target.velocityScaleS;
            position += t.residual[c] * t.residual[c];
        }
        t.epochKm = std::sqrt(position);
        double most = 0.0;
        for (int k = 0; k <= kTrajectorySteps; ++k) {
            if (!window.known[k]) continue;
            const Propagation p = k == 0 ? start : propagator.At(window.minutes[k]);
            if (p.error != PropagationError::None) return t;
            t.positions[k] = p.state.positionKm;
            double sum = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double d = t.positions[k][c] - window.reference[k][c];
                sum += d * d;
            }
            most = std::max(most, std::sqrt(sum) / window.boundKm[k]);
        }
        t.deviation = most;
        t.ok = true;
        return t;
    }
};

// Within the bound at the epoch first, then nearest the unrounded fit along the window
// (which, for a target out of reach, is the nearest set in position and velocity).
bool Better(const Trial& a, const Trial& b, double boundKm) {
    if (a.ok != b.ok) return a.ok;
    if (!a.ok) return false;
    const bool aWithin = a.epochKm <= boundKm, bWithin = b.epochKm <= boundKm;
    if (aWithin != bWithin) return aWithin;
    return a.deviation < b.deviation || (a.deviation == b.deviation && a.epochKm < b.epochKm);
}

// What a linear model of the rounding brings nearest zero: the epoch state against the
// target alone, or the trajectory against the unrounded fit's in bounds, the epoch
// weighing as much as the rest of the window together, or several times as much (a set
// within the bound at the epoch that still follows the fit).
struct Model {
    bool trajectory;
    double epochWeight;
};
constexpr Model kModels[] = {{false, 1.0}, {true, 1.0}, {true, 4.0}, {true, 16.0}};

using Rows = std::vector<double>;

Rows RowsOf(const Trial& t, const Window& window, const Model& model) {
    Rows rows(t.residual.begin(), t.residual.end());
    if (!model.trajectory) return rows;
    const double epochWeight = model.epochWeight * std::sqrt(static_cast<double>(kTrajectorySteps)) / window.boundKm[0];
    for (double& r : rows) r *= epochWeight;
    for (int k = 1; k <= kTrajectorySteps; ++k) {
        for (int c = 0; c < 3; ++c) {
            rows.push_back(window.known[k] ? (t.positions[k][c] - window.reference[k][c]) / window.boundKm[k] : 0.0);
        }
    }
    return rows;
}

double Dot(const Rows& a, const Rows& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
    return sum;
}

// Least squares over the fields not yet fixed: the offsets x (in units) that bring
// residual + columns * x nearest zero, with the fixed fields' offsets held as they are.
Vector6 RefitFree(const std::array<Rows, kFields>& columns, const Rows& residual, const std::array<bool, kFields>& fixed,
                  const Vector6& offsets) {
    Rows rest = residual;
    for (int f = 0; f < kFields; ++f) {
        if (!fixed[f]) continue;
        for (std::size_t i = 0; i < rest.size(); ++i) rest[i] += columns[f][i] * offsets[f];
    }
    std::array<Vector6, kFields> normal{};
    Vector6 right{};
    for (int a = 0; a < kFields; ++a) {
        if (fixed[a]) {
            normal[a][a] = 1.0;  // keeps the fixed offset: x_a = offsets[a]
            right[a] = offsets[a];
            continue;
        }
        for (int b = 0; b < kFields; ++b) {
            if (!fixed[b]) normal[a][b] = Dot(columns[a], columns[b]);
        }
        right[a] = -Dot(columns[a], rest);
    }
    Vector6 x{};
    if (!Solve(normal, right, x)) return offsets;
    return x;
}

// The printed sets near one unrounded fit (see 3.): the rounded fit, each set one unit from
// it, and for each model the best few its search finds; the best is kept in `best`.
void SearchAround(const MeanElements& fitted, const Rounding& rounding, double boundKm, Trial& best) {
    const Layout& layout = rounding.layout;
    Trial rounded = rounding.Try(RoundToCounts(fitted, layout));
    const auto consider = [&](const Trial& t) {
        if (Better(t, best, boundKm)) best = t;
    };
    consider(rounded);
    if (!rounded.ok) {
        // A fit held at the edge of the original's branch (an inclination of 3 degrees, an
        // eccentricity of 0.5) may round across it: the search starts from the best set one
        // unit away that stays inside.
        const Counts counts = rounded.counts;
        for (int f = 0; f < kFields; ++f) {
            for (const int unit : {-1, 1}) {
                if (!InRange(counts[f] + unit, layout.ranges[f])) continue;
                Counts moved = counts;
                moved[f] = Normalise(moved[f] + unit, layout.ranges[f]);
                const Trial t = rounding.Try(moved);
                if (Better(t, rounded, boundKm)) rounded = t;
            }
        }
        consider(rounded);
        if (!rounded.ok) return;
    }

    std::array<Trial, kFields> neighbours;
    std::array<int, kFields> steps{};
    std::array<bool, kFields> movable{};
    for (int f = 0; f < kFields; ++f) {
        steps[f] = InRange(rounded.counts[f] + 1, layout.ranges[f]) ? 1 : -1;
        if (!InRange(rounded.counts[f] + steps[f], layout.ranges[f])) continue;  // a field that cannot move stays
        Counts moved = rounded.counts;
        moved[f] = Normalise(moved[f] + steps[f], layout.ranges[f]);
        neighbours[f] = rounding.Try(moved);
        consider(neighbours[f]);
        movable[f] = neighbours[f].ok;
    }

    const auto offsetCounts = [&](const Vector6& offsets) {
        Counts counts = rounded.counts;
        for (int f = 0; f < kFields; ++f) {
            counts[f] += static_cast<std::int64_t>(offsets[f]);
            if (!InRange(counts[f], layout.ranges[f])) return std::optional<Counts>{};
            counts[f] = Normalise(counts[f], layout.ranges[f]);
        }
        return std::optional<Counts>{counts};
    };

    for (const Model& model : kModels) {
        const Rows at = RowsOf(rounded, rounding.window, model);
        std::array<Rows, kFields> columns{};  // change per unit of each field
        std::array<double, kFields> norms{};
        for (int f = 0; f < kFields; ++f) {
            columns[f].assign(at.size(), 0.0);
            if (!movable[f]) continue;
            const Rows there = RowsOf(neighbours[f], rounding.window, model);
            for (std::size_t i = 0; i < there.size(); ++i) columns[f][i] = (there[i] - at[i]) / steps[f];
            norms[f] = Dot(columns[f], columns[f]);
        }

        // The fields fixed one at a time, the one whose unit moves the rows most first,
        // each rounded after the free ones were refitted to make up for those fixed before it.
        std::array<int, kFields> order = {0, 1, 2, 3, 4, 5};
        std::sort(order.begin(), order.end(), [&](int a, int b) { return norms[a] > norms[b]; });
        Vector6 offsets{};
        std::array<bool, kFields> fixed{};
        for (int f = 0; f < kFields; ++f) fixed[f] = !movable[f];
        for (const int f : order) {
            if (fixed[f]) continue;
            offsets = RefitFree(columns, at, fixed, offsets);
            offsets[f] = std::round(offsets[f]);
            fixed[f] = true;
        }

        // Every set within one unit of that, by the model (the Gram matrix makes each one
        // cheap); the best few propagated.
        struct Ranked {
            double cost = kInfinity;
            Vector6 offsets{};
        };
        std::array<Ranked, kSearchPropagated> ranked{};
        std::array<Vector6, kFields> gram{};
        Vector6 cross{};
        for (int a = 0; a < kFields; ++a) {
            for (int b = 0; b < kFields; ++b) gram[a][b] = Dot(columns[a], columns[b]);
            cross[a] = Dot(columns[a], at);
        }
        Vector6 trial{};
        const auto search = [&](const auto& self, int f) -> void {
            if (f == kFields) {
                double cost = 0.0;
                for (int a = 0; a < kFields; ++a) {
                    cost += 2.0 * trial[a] * cross[a];
                    for (int b = 0; b < kFields; ++b) cost += trial[a] * gram[a][b] * trial[b];
                }
                if (cost >= ranked.back().cost) return;
                const Ranked entry{cost, trial};
                auto place = std::upper_bound(ranked.begin(), ranked.end(), entry,
                                              [](const Ranked& x, const Ranked& y) { return x.cost < y.cost; });
                std::move_backward(place, ranked.end() - 1, ranked.end());
                *place = entry;
                return;
            }
            const int reach = movable[f] ? 1 : 0;
            for (int unit = -reach; unit <= reach; ++unit) {
                trial[f] = offsets[f] + unit;
                self(self, f + 1);
            }
        };
        search(search, 0);
        for (const Ranked& entry : ranked) {
            if (entry.cost == kInfinity) break;
            const auto counts = offsetCounts(entry.offsets);
            if (counts && *counts != best.counts) consider(rounding.Try(*counts));
        }
    }
}

// The first failure of a set's propagation in its first day, before `untilMinutes`.
struct Failure {
    PropagationError error = PropagationError::None;
    double minutes = kInfinity;
};
Failure FirstDayFailure(const Propagator& propagator, double untilMinutes = kInfinity) {
    double minutes = 0.0;
    while (minutes <= kMinutesPerDay && minutes < untilMinutes) {
        const Propagation p = propagator.At(minutes);
        if (p.error != PropagationError::None) return {p.error, minutes};
        // Steps in proportion to r/v: fine near a perigee, where a decay shows, coarse far out.
        const double scaleMinutes = Norm(p.state.positionKm) / Norm(p.state.velocityKmPerS) / 60.0;
        minutes += std::clamp(kCheckStepOfScale * scaleMinutes, kLeastCheckStepMinutes, kMostCheckStepMinutes);
    }
    return {};
}

bool DecimalsSupported(const FieldDecimals& d) {
    for (const int decimals : {d.inclination, d.raan, d.eccentricity, d.argPerigee, d.meanAnomaly, d.meanMotion}) {
        if (decimals < 0 || decimals > kMostDecimals) return false;
    }
    if (d.bstarDigits < 1 || d.bstarDigits > kMostDecimals) return false;
    return d.meanMotionBelow > 0.0 && d.meanMotionBelow * kExactPowersOfTen[d.meanMotion] < 9e15;
}

// What the fields can resolve at radius r: the largest move that half a last unit of one
// field makes. Half a unit of an angle moves the satellite by r times that angle; of the
// eccentricity by up to about 2r times it (the along-track term 2e sin M); of the mean
// motion by 2/3 r times its relative change (the radius).
double ResolutionKm(const FieldDecimals& d, double radiusKm, double meanMotion) {
    const auto half = [](int decimals) { return 0.5 / kExactPowersOfTen[decimals]; };
    const int angleDecimals = std::min({d.inclination, d.raan, d.argPerigee, d.meanAnomaly});
    const double angle = radiusKm * Radians(half(angleDecimals));
    const double eccentricity = 2.0 * radiusKm * half(d.eccentricity);
    const double meanMotionTerm = 2.0 / 3.0 * radiusKm * half(d.meanMotion) / meanMotion;
    return std::max({angle, eccentricity, meanMotionTerm});
}

// A factor as "x294" or "x0.0034", to three significant digits.
std::string DragScaleText(double scale) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, scale, std::chars_format::general, 3).ptr;
    return "x" + std::string(text, end);
}

WrittenFields ToFields(const Trial& t) {
    const Counts& c = t.counts;
    return {c[0], c[1], c[2], c[3], c[4], c[5], t.drag.mantissa, t.drag.exponent};
}

}  // namespace

std::string DistanceText(double metres) {
    if (!std::isfinite(metres)) return "an unknown distance";
    return FormatFixed(metres, kDistanceFormat) + " m";
}

std::string FixedDecimal(std::int64_t count, int decimals) {
    // The magnitude as unsigned, so that the most negative count has one too.
    const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::string digits = std::to_string(magnitude);
    const std::string sign = count < 0 ? "-" : "";
    if (decimals <= 0) return sign + digits;
    const std::size_t places = static_cast<std::size_t>(decimals);
    const std::string padded = digits.size() > places ? digits : std::string(places + 1 - digits.size(), '0') + digits;
    const std::size_t point = padded.size() - places;
    return sign + padded.substr(0, point) + "." + padded.substr(point);
}

RefitResult RefitShiftedSet(const MeanElements& original, const MeanElements& shifted, std::int64_t shiftSeconds,
                            const FieldDecimals& decimals, NearEarthDistance nearEarth) {
    RefitResult result;
    const bool deepSpace = IsDeepSpace(shifted);
    result.outcome = RefitOutcome::NearEarth;
    result.plainDistanceM = std::numeric_limits<double>::quiet_NaN();
    result.writtenDistanceM = result.plainDistanceM;
    result.resolutionM = result.plainDistanceM;
    result.boundM = result.plainDistanceM;
    if (!deepSpace && nearEarth == NearEarthDistance::Skip) return result;

    // The target: the original at its own epoch, turned with the Earth by the delay.
    const Propagator originalModel(original);
    const Propagation start = originalModel.At(0.0);
    if (start.error != PropagationError::None) {
        if (deepSpace) result.outcome = RefitOutcome::OriginalFails;
        result.reason = std::string("the original set does not propagate at its epoch: ") + Describe(start.error);
        return result;
    }
    const double turnDeg = std::fmod(static_cast<double>(shiftSeconds) * kSiderealDegreesPerSecond, kFullTurnDegrees);
    const Target target = TargetOf(Turned(start.state, Radians(turnDeg)), originalModel.Branch());

    const Evaluation plain = Evaluate(shifted, target);
    result.plainDistanceM = plain.positionKm * kMetresPerKm;
    result.writtenDistanceM = result.plainDistanceM;
    if (!deepSpace) return result;

    const double boundKm = BoundKm(target.radiusKm);
    result.boundM = boundKm * kMetresPerKm;
    if (!DecimalsSupported(decimals)) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = "the fields' decimals are outside what a fit can write exactly (0 to 15)";
        return result;
    }
    const double resolutionKm = ResolutionKm(decimals, target.radiusKm, shifted.meanMotionRevPerDay);
    result.resolutionM = resolutionKm * kMetresPerKm;
    if (plain.Ok() && plain.positionKm <= resolutionKm) {
        result.outcome = RefitOutcome::WithinResolution;
        return result;
    }

    // 1. The fit, followed from the original along the delay.
    const double goalKm = std::max(resolutionKm * kFitGoalOfResolution, kFitGoalFloorKm);
    ElementForm form;
    form.retrograde = original.inclinationDeg > kHalfTurnDeg / 2.0;
    const double fromEquator = form.retrograde ? kHalfTurnDeg - original.inclinationDeg : original.inclinationDeg;
    if (fromEquator < kPolarInclinationDeg) form.node = ElementForm::Node::Polar;
    form.polarEccentricity = original.eccentricity < kPolarEccentricity;
    const double turnRad = Radians(std::remainder(turnDeg, kFullTurnDegrees));
    Continuation fit = Continue(original, shifted, start.state, turnRad, form, goalKm);
    const Problem atNewEpoch{shifted, target, form};
    const auto fallsShort = [&] {
        return fit.evaluation.Ok() && std::sqrt(fit.evaluation.cost) > kPolarSearchOfResolution * resolutionKm;
    };
    const Axis nodeTurn{4, 0.0, kTwoPi, kGridTurnSteps, true}, perigeeTurn{2, 0.0, kTwoPi, kGridTurnSteps, true};
    if (form.node == ElementForm::Node::Polar && fallsShort()) {
        const Axis inclination{3, 0.0, Radians(fromEquator + kPolarPlaneReachDeg), kGridLengthSteps, false};
        SearchGrid(atNewEpoch, inclination, nodeTurn, Match::Plane, goalKm, fit);
    }
    if (form.polarEccentricity && fallsShort()) {
        const Axis eccentricity{1, 0.0, original.eccentricity + kPolarEccentricityReach, kGridLengthSteps, false};
        SearchGrid(atNewEpoch, eccentricity, perigeeTurn, Match::Eccentricity, goalKm, fit);
    }
    if (!fit.evaluation.Ok()) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = "no set the fit followed from the original propagates at the new epoch";
        return result;
    }
    MeanElements fitted = form.To(fit.x, shifted);

    // 2. The drag term that keeps the first day's decay.
    const double decayKm = originalModel.DragDecayKm(kMinutesPerDay);
    fitted.bstar = MatchedBstar(fitted, decayKm);
    if (!Writable(fitted.bstar)) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = "no drag term that line 1 can hold keeps the first day's decay";
        if (std::isfinite(fitted.bstar)) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, fitted.bstar, std::chars_format::scientific, 1).ptr;
            result.reason += " (it would take " + std::string(text, end) + ")";
        }
        return result;
    }
    if (!WithinDragScale(fitted.bstar, original.bstar)) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = "the set fitted would need its drag term scaled by " + DragScaleText(fitted.bstar / original.bstar) +
                        " to keep the first day's decay (at most " + DragScaleText(kMostDragScale) +
                        " either way): it is another orbit";
        return result;
    }

    // 3. The printed digits, compared along the unrounded fit's trajectory.
    const double periodMinutes = kMinutesPerDay / shifted.meanMotionRevPerDay;
    const double windowMinutes = std::max(kMinutesPerDay, kWindowOrbits * periodMinutes);
    Window window;
    const Propagator fittedModel(fitted);
    for (int k = 0; k <= kTrajectorySteps; ++k) {
        window.minutes[k] = windowMinutes * k / kTrajectorySteps;
        const Propagation p = fittedModel.At(window.minutes[k]);
        window.known[k] = p.error == PropagationError::None;
        window.reference[k] = p.state.positionKm;
        window.boundKm[k] = BoundKm(Norm(p.state.positionKm));
    }
    const Layout layout = MakeLayout(decimals);
    const DragTerm originalDrag = RoundDrag(original.bstar, decimals.bstarDigits);
    Rounding rounding{layout,  shifted, target, window, originalModel.Branch(), decayKm, original.bstar == 0.0,
                      original.bstar};
    Trial best;
    SearchAround(fitted, rounding, boundKm, best);
    // Near zero inclination: the inclination's neighbours, each with the rest refitted.
    constexpr std::array<bool, kFields> kHeldFixesP = {false, false, false, false, true, false};
    const double inclinationUnits = fitted.inclinationDeg * kExactPowersOfTen[decimals.inclination];
    const double fromPole = (kHalfTurnDeg - fitted.inclinationDeg) * kExactPowersOfTen[decimals.inclination];
    if (std::min(inclinationUnits, fromPole) < kPolarInclinationUnits) {
        const Counts rounded = RoundToCounts(fitted, layout);
        for (int unit = -1; unit <= 1; ++unit) {
            const std::int64_t count = rounded[kInclination] + unit;
            if (!InRange(count, layout.ranges[kInclination])) continue;
            Problem problem{fitted, target, form};
            problem.form.node = ElementForm::Node::Held;
            problem.form.heldInclinationDeg = static_cast<double>(count) / kExactPowersOfTen[decimals.inclination];
            const FitResult refit =
                Correct(problem.form.From(fitted), problem, goalKm, kFinalIterations, kInfinity, kHeldFixesP);
            if (refit.evaluation.Ok()) SearchAround(problem.form.To(refit.x, fitted), rounding, boundKm, best);
        }
    }

    // 4. The checks.
    // A set no nearer than the plain shift, or the plain shift's own fields again, is no refit.
    const bool plainAgain = best.counts == RoundToCounts(shifted, layout);
    if (!best.ok || best.epochKm >= plain.positionKm - kFitGoalFloorKm || plainAgain) {
        result.outcome = RefitOutcome::NotImproved;
        result.reason = "the fit, matching position and velocity from the original without leaving its branch of the "
                        "model, reaches no set as written that comes closer";
        return result;
    }
    // As far into its first day as the original propagates. Where SDP4's periodics take a
    // perigee into the Earth, the original stops there, and the refitted set, released at
    // the same state, may meet the Earth at that same perigee a little sooner: the new date
    // moves the periodics slightly. An earlier perigee is another fate, and is refused.
    const Failure originalFailure = FirstDayFailure(originalModel);
    const Failure failure = FirstDayFailure(Propagator(best.elements), originalFailure.minutes);
    const bool atTheSamePerigee = failure.error == PropagationError::Decayed &&
                                  originalFailure.error == PropagationError::Decayed &&
                                  failure.minutes > originalFailure.minutes - periodMinutes / 2.0;
    const auto minutesText = [](double minutes) { return std::to_string(static_cast<int>(minutes)) + " minutes"; };
    std::string shortfall;
    if (failure.error != PropagationError::None && !atTheSamePerigee) {
        // Refused only for a plain shift that lasts longer by the same rule: keeping one that
        // fails sooner would trade a near set for a far one that is no sounder.
        const Failure plainFailure = FirstDayFailure(Propagator(shifted), originalFailure.minutes);
        const std::string original = originalFailure.error == PropagationError::None
                                         ? "the original propagates through its first day"
                                         : "the original after " + minutesText(originalFailure.minutes);
        if (plainFailure.error == PropagationError::None || plainFailure.minutes > failure.minutes) {
            result.outcome = RefitOutcome::FitFailed;
            result.reason = std::string("the refitted set would not propagate through its first day: ") +
                            Describe(failure.error) + " after " + minutesText(failure.minutes) + " (" + original +
                            ", the plain shift " +
                            (plainFailure.error == PropagationError::None ? "as far"
                                                                          : "after " + minutesText(plainFailure.minutes)) +
                            ")";
            return result;
        }
        shortfall = std::string("it stops sooner than the original: ") + Describe(failure.error) + " after " +
                    minutesText(failure.minutes) + " (" + original + ", the plain shift after " +
                    minutesText(plainFailure.minutes) + ")";
    }
    result.outcome = RefitOutcome::Refitted;
    result.reason = shortfall;
    result.fields = ToFields(best);
    result.bstarRescaled = !(best.drag == originalDrag);
    result.writtenDistanceM = best.epochKm * kMetresPerKm;
    return result;
}

}  // namespace velmora::orbit
