#include "orbit/refit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "core/fixed_format.h"
#include "core/set_shift.h"  // kSiderealDegreesPerSecond: the turn is the plain shift's own

namespace velmora::orbit {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
constexpr double kFullTurnDeg = 360.0;
constexpr double kHalfTurnDeg = 180.0;
constexpr double kMetresPerKm = 1000.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr FixedFormat kDistanceFormat{0, 1, false};  // metres to the decimetre

// Counts up to 360e15 stay exact in a double, so a count over its power of ten is one
// correctly rounded division.
constexpr int kMostDecimals = 15;
constexpr double kPowersOfTen[kMostDecimals + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

using Vector6 = std::array<double, 6>;
using Counts = std::array<std::int64_t, 6>;

// The fields in the order of WrittenFields.
enum Field { kInclination, kRaan, kEccentricity, kArgPerigee, kMeanAnomaly, kMeanMotion };
constexpr int kFields = 6;

// The fit: Gauss-Newton steps, damped (Levenberg-Marquardt) where a full step does not
// lower the residual. It stops at its goal, or when a step gains less than
// kSettledGain of the residual: then the target lies out of the model's reach at the
// new epoch (the lunar-solar terms there can forbid, say, an inclination as small as the
// original's), and the nearest set is the best there is.
constexpr int kFitIterations = 30;
constexpr double kSettledGain = 1e-6;
constexpr double kFirstDamping = 1e-4;
constexpr double kDampingGrowth = 10.0;
constexpr double kMostDamping = 1e6;
// The fit aims at a thousandth of the resolution: then rounding, not the fit, decides how
// close the written set lies. The floor keeps the goal above the model's own rounding
// noise (well under a millimetre).
constexpr double kFitGoalOfResolution = 1e-3;
constexpr double kFitGoalFloorKm = 1e-6;
// Forward-difference steps of the non-singular elements: a few metres at geostationary
// distance, far above the rounding noise and far inside the linear range.
constexpr double kDifferenceStep = 1e-7;
// After rounding, the best few sets within one last-digit unit of the adjusted rounding,
// ranked by the linear model, are propagated.
constexpr int kSearchPropagated = 4;

struct Target {
    StateVector state;
    // r/v, 1/n on a circle: a velocity difference times it is about the swing in position
    // it makes over an orbit, so position and velocity weigh alike.
    double velocityScaleS = 0.0;
    double radiusKm = 0.0;
};

struct Evaluation {
    PropagationError error = PropagationError::None;
    Vector6 residual{};  // km: position, then velocity times the scale
    double positionKm = kInfinity;
    double cost = kInfinity;  // squared norm of the residual
    bool Ok() const { return error == PropagationError::None; }
};

Evaluation Evaluate(const MeanElements& elements, const Target& target) {
    const Propagation p = Propagator(elements).At(0.0);
    Evaluation out;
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

double Wrap360(double degrees) {
    double wrapped = std::fmod(degrees, kFullTurnDeg);
    if (wrapped < 0.0) wrapped += kFullTurnDeg;
    return wrapped;
}

// Non-singular (equinoctial) elements: mean motion, eccentricity vector (k, h) toward the
// perigee's longitude, node vector (q, p) of length tan(i/2), mean longitude. Near-zero
// eccentricity and inclination, common for geostationary sets, are regular points here.
Vector6 ToNonSingular(const MeanElements& e) {
    const double raan = e.raanDeg * kDegToRad;
    const double perigeeLongitude = raan + e.argPerigeeDeg * kDegToRad;
    const double tanHalfI = std::tan(0.5 * e.inclinationDeg * kDegToRad);
    return {e.meanMotionRevPerDay,
            e.eccentricity * std::cos(perigeeLongitude),
            e.eccentricity * std::sin(perigeeLongitude),
            tanHalfI * std::cos(raan),
            tanHalfI * std::sin(raan),
            perigeeLongitude + e.meanAnomalyDeg * kDegToRad};
}

MeanElements FromNonSingular(const Vector6& x, const MeanElements& base) {
    MeanElements e = base;
    const double raan = std::atan2(x[4], x[3]);
    const double perigeeLongitude = std::atan2(x[2], x[1]);
    e.meanMotionRevPerDay = x[0];
    e.eccentricity = std::hypot(x[1], x[2]);
    e.inclinationDeg = 2.0 * std::atan(std::hypot(x[3], x[4])) * kRadToDeg;
    e.raanDeg = Wrap360(raan * kRadToDeg);
    e.argPerigeeDeg = Wrap360((perigeeLongitude - raan) * kRadToDeg);
    e.meanAnomalyDeg = Wrap360((x[5] - perigeeLongitude) * kRadToDeg);
    return e;
}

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

struct FitResult {
    MeanElements elements;
    Evaluation evaluation;
    PropagationError failure = PropagationError::None;  // a propagation that stopped the fit
    bool settled = false;  // reached its goal or stopped gaining; otherwise out of iterations
};

// Fits the six mean elements from `start` so that the state at the epoch is the target.
FitResult Fit(const MeanElements& start, const Evaluation& startEvaluation, const Target& target, double goalKm) {
    Vector6 x = ToNonSingular(start);
    FitResult fit{start, startEvaluation};
    double damping = 0.0;
    for (int iteration = 0; iteration < kFitIterations && !fit.settled; ++iteration) {
        if (fit.evaluation.cost <= goalKm * goalKm) {
            fit.settled = true;
            break;
        }
        // Columns of the Jacobian by forward differences (backward where forward fails).
        std::array<Vector6, kFields> jacobian{};  // jacobian[j] = d residual / d x_j
        for (int j = 0; j < kFields; ++j) {
            const double step = j == 0 ? kDifferenceStep * x[0] : kDifferenceStep;
            Vector6 moved = x;
            moved[j] += step;
            Evaluation e = Evaluate(FromNonSingular(moved, start), target);
            double taken = step;
            if (!e.Ok()) {
                moved[j] = x[j] - step;
                e = Evaluate(FromNonSingular(moved, start), target);
                taken = -step;
            }
            if (!e.Ok()) {
                fit.failure = e.error;
                return fit;
            }
            for (int i = 0; i < kFields; ++i) jacobian[j][i] = (e.residual[i] - fit.evaluation.residual[i]) / taken;
        }
        // Normal equations: (JtJ + damping diag(JtJ)) dx = -Jt r.
        std::array<Vector6, kFields> normal{};
        Vector6 gradient{};
        for (int a = 0; a < kFields; ++a) {
            for (int b = 0; b < kFields; ++b) {
                double sum = 0.0;
                for (int i = 0; i < kFields; ++i) sum += jacobian[a][i] * jacobian[b][i];
                normal[a][b] = sum;
            }
            double sum = 0.0;
            for (int i = 0; i < kFields; ++i) sum += jacobian[a][i] * fit.evaluation.residual[i];
            gradient[a] = -sum;
        }
        bool stepped = false;
        while (!stepped && damping <= kMostDamping) {
            std::array<Vector6, kFields> damped = normal;
            for (int a = 0; a < kFields; ++a) damped[a][a] *= 1.0 + damping;
            Vector6 dx{};
            if (Solve(damped, gradient, dx)) {
                Vector6 next = x;
                for (int a = 0; a < kFields; ++a) next[a] += dx[a];
                const MeanElements candidate = FromNonSingular(next, start);
                const Evaluation e = Evaluate(candidate, target);
                if (e.Ok() && e.cost < fit.evaluation.cost) {
                    const double gain = 1.0 - std::sqrt(e.cost / fit.evaluation.cost);
                    x = next;
                    fit.elements = candidate;
                    fit.evaluation = e;
                    fit.settled = gain < kSettledGain;
                    stepped = true;
                    damping = damping / kDampingGrowth < kFirstDamping ? 0.0 : damping / kDampingGrowth;
                    break;
                }
            }
            damping = damping == 0.0 ? kFirstDamping : damping * kDampingGrowth;
        }
        if (!stepped) fit.settled = true;  // no step lowers the residual: a minimum
    }
    if (fit.evaluation.cost <= goalKm * goalKm) fit.settled = true;
    return fit;
}

// The fit from the plain shift, and where that settles short of the resolution (or
// fails), from a few other starts: the node turned a quarter turn either way and the
// inclination doubled, each keeping the perigee's and the satellite's longitudes. Near the
// equator SDP4's lunar-solar inclination terms fold the fit's landscape over, and the
// solution can lie in another start's basin. The best settled fit is kept.
FitResult FitFromStarts(const MeanElements& shifted, const Evaluation& plain, const Target& target, double goalKm,
                        double resolutionKm) {
    struct Restart {
        double nodeTurnDeg;
        double inclinationFactor;
    };
    constexpr Restart kRestarts[] = {{90.0, 1.0}, {-90.0, 1.0}, {0.0, 2.0}};
    const auto usable = [](const FitResult& f) { return f.failure == PropagationError::None && f.settled; };
    const auto closeEnough = [&](const FitResult& f) {
        return usable(f) && std::sqrt(f.evaluation.cost) <= resolutionKm;
    };
    FitResult best = Fit(shifted, plain, target, goalKm);
    for (const Restart& restart : kRestarts) {
        if (closeEnough(best)) break;
        MeanElements start = shifted;
        start.raanDeg = Wrap360(shifted.raanDeg + restart.nodeTurnDeg);
        start.argPerigeeDeg = Wrap360(shifted.argPerigeeDeg - restart.nodeTurnDeg);
        start.inclinationDeg = std::min(shifted.inclinationDeg * restart.inclinationFactor, kHalfTurnDeg);
        const Evaluation startEvaluation = Evaluate(start, target);
        if (!startEvaluation.Ok()) continue;
        const FitResult other = Fit(start, startEvaluation, target, goalKm);
        if (usable(other) && (!usable(best) || other.evaluation.cost < best.evaluation.cost)) best = other;
    }
    return best;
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
};

// Only for decimals that DecimalsSupported accepts.
Layout MakeLayout(const FieldDecimals& d) {
    Layout layout;
    layout.decimals = {d.inclination, d.raan, d.eccentricity, d.argPerigee, d.meanAnomaly, d.meanMotion};
    const auto scale = [&](Field f) { return kPowersOfTen[layout.decimals[f]]; };
    const auto turn = [&](Field f) { return FieldRange{0, static_cast<std::int64_t>(kFullTurnDeg * scale(f)) - 1, true}; };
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
        const double scaled = values[f] * kPowersOfTen[layout.decimals[f]];
        counts[f] = Normalise(std::llround(scaled), layout.ranges[f]);
    }
    return counts;
}

WrittenFields ToFields(const Counts& c) { return {c[0], c[1], c[2], c[3], c[4], c[5]}; }

MeanElements ReadCounts(const Counts& counts, const Layout& layout, const MeanElements& shifted) {
    MeanElements e = shifted;
    const auto value = [&](Field f) {
        const int decimals = layout.decimals[f];
        if (decimals < 0 || decimals > kMostDecimals) return std::numeric_limits<double>::quiet_NaN();
        return static_cast<double>(counts[f]) / kPowersOfTen[decimals];
    };
    e.inclinationDeg = value(kInclination);
    e.raanDeg = value(kRaan);
    e.eccentricity = value(kEccentricity);
    e.argPerigeeDeg = value(kArgPerigee);
    e.meanAnomalyDeg = value(kMeanAnomaly);
    e.meanMotionRevPerDay = value(kMeanMotion);
    return e;
}

struct Candidate {
    Counts counts{};
    Evaluation evaluation;
};

// Least squares over the fields not yet fixed: the offsets x (in units) that bring
// residual + columns * x nearest zero, with the fixed fields' offsets held as they are.
Vector6 RefitFree(const std::array<Vector6, kFields>& columns, const Vector6& residual,
                  const std::array<bool, kFields>& fixed, const Vector6& offsets) {
    Vector6 rest = residual;
    for (int f = 0; f < kFields; ++f) {
        if (!fixed[f]) continue;
        for (int i = 0; i < kFields; ++i) rest[i] += columns[f][i] * offsets[f];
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
            if (fixed[b]) continue;
            double sum = 0.0;
            for (int i = 0; i < kFields; ++i) sum += columns[a][i] * columns[b][i];
            normal[a][b] = sum;
        }
        double sum = 0.0;
        for (int i = 0; i < kFields; ++i) sum += columns[a][i] * rest[i];
        right[a] = -sum;
    }
    Vector6 x{};
    if (!Solve(normal, right, x)) return offsets;
    return x;
}

// The rounded fit, and where rounding costs more than the resolution, an adjusted one.
// Over a few last-digit units the residual is linear in the counts, so one unit step per
// field gives a model of it. The fields are then fixed one at a time, the one whose unit
// moves the state most first, each rounded after the fields still free were refitted to
// make up for the ones fixed before it; the last fields to be fixed move the state least,
// so what rounding leaves is small. The best few sets within one unit of that, by the
// model, are propagated as well.
Candidate RoundFit(const MeanElements& fitted, const Layout& layout, const MeanElements& shifted, const Target& target,
                   double resolutionKm) {
    Candidate best{RoundToCounts(fitted, layout), {}};
    best.evaluation = Evaluate(ReadCounts(best.counts, layout, shifted), target);
    if (!best.evaluation.Ok() || best.evaluation.positionKm <= resolutionKm) return best;

    const Candidate rounded = best;
    const auto offsetCounts = [&](const std::array<double, kFields>& offsets) {
        Counts counts = rounded.counts;
        for (int f = 0; f < kFields; ++f) {
            counts[f] += static_cast<std::int64_t>(offsets[f]);
            if (!InRange(counts[f], layout.ranges[f])) return std::optional<Counts>{};
            counts[f] = Normalise(counts[f], layout.ranges[f]);
        }
        return std::optional<Counts>{counts};
    };
    const auto consider = [&](const Counts& counts) {
        const Evaluation e = Evaluate(ReadCounts(counts, layout, shifted), target);
        if (e.Ok() && e.cost < best.evaluation.cost) best = {counts, e};
        return e;
    };

    std::array<Vector6, kFields> columns{};  // residual change per unit of each field
    std::array<bool, kFields> movable{};
    std::array<double, kFields> norms{};
    for (int f = 0; f < kFields; ++f) {
        const int step = InRange(rounded.counts[f] + 1, layout.ranges[f]) ? 1 : -1;
        Counts moved = rounded.counts;
        moved[f] = Normalise(moved[f] + step, layout.ranges[f]);
        const Evaluation e = consider(moved);
        movable[f] = e.Ok() && InRange(rounded.counts[f] + step, layout.ranges[f]);
        if (!movable[f]) continue;  // a field that cannot move stays as rounded
        for (int i = 0; i < kFields; ++i) {
            columns[f][i] = (e.residual[i] - rounded.evaluation.residual[i]) / step;
            norms[f] += columns[f][i] * columns[f][i];
        }
    }

    std::array<int, kFields> order = {0, 1, 2, 3, 4, 5};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return norms[a] > norms[b]; });
    Vector6 offsets{};
    std::array<bool, kFields> fixed{};
    for (int f = 0; f < kFields; ++f) fixed[f] = !movable[f];
    for (const int f : order) {
        if (fixed[f]) continue;
        offsets = RefitFree(columns, rounded.evaluation.residual, fixed, offsets);
        offsets[f] = std::round(offsets[f]);
        fixed[f] = true;
    }
    if (const auto adjusted = offsetCounts(offsets); adjusted && *adjusted != rounded.counts) consider(*adjusted);

    // Every set within one unit of the adjusted one, by the model; the best few propagated.
    struct Ranked {
        double cost = kInfinity;
        Vector6 offsets{};
    };
    std::array<Ranked, kSearchPropagated> ranked{};
    Vector6 trial{};
    const auto search = [&](const auto& self, int f, const Vector6& partial) -> void {
        if (f == kFields) {
            double cost = 0.0;
            for (const double r : partial) cost += r * r;
            if (cost >= ranked.back().cost || trial == offsets) return;
            const Ranked entry{cost, trial};
            auto at = std::upper_bound(ranked.begin(), ranked.end(), entry,
                                       [](const Ranked& a, const Ranked& b) { return a.cost < b.cost; });
            std::move_backward(at, ranked.end() - 1, ranked.end());
            *at = entry;
            return;
        }
        const int reach = movable[f] ? 1 : 0;
        for (int unit = -reach; unit <= reach; ++unit) {
            trial[f] = offsets[f] + unit;
            Vector6 next = partial;
            for (int i = 0; i < kFields; ++i) next[i] += trial[f] * columns[f][i];
            self(self, f + 1, next);
        }
    };
    search(search, 0, rounded.evaluation.residual);
    for (const Ranked& entry : ranked) {
        if (entry.cost == kInfinity) break;
        if (const auto counts = offsetCounts(entry.offsets); counts && *counts != best.counts) consider(*counts);
    }
    return best;
}

bool DecimalsSupported(const FieldDecimals& d) {
    for (const int decimals : {d.inclination, d.raan, d.eccentricity, d.argPerigee, d.meanAnomaly, d.meanMotion}) {
        if (decimals < 0 || decimals > kMostDecimals) return false;
    }
    return d.meanMotionBelow > 0.0 && d.meanMotionBelow * kPowersOfTen[d.meanMotion] < 9e15;
}

// What the fields can resolve at radius r: the largest move
// that half a last unit of one field makes. Half a unit of an angle moves the satellite
// by r times that angle; of the eccentricity by up to about 2r times it (the along-track
// term 2e sin M); of the mean motion by 2/3 r times its relative change (the radius).
double ResolutionKm(const FieldDecimals& d, double radiusKm, double meanMotion) {
    const auto half = [](int decimals) { return 0.5 / kPowersOfTen[decimals]; };
    const int angleDecimals = std::min({d.inclination, d.raan, d.argPerigee, d.meanAnomaly});
    const double angle = radiusKm * half(angleDecimals) * kDegToRad;
    const double eccentricity = 2.0 * radiusKm * half(d.eccentricity);
    const double meanMotionTerm = 2.0 / 3.0 * radiusKm * half(d.meanMotion) / meanMotion;
    return std::max({angle, eccentricity, meanMotionTerm});
}

std::string Metres(double km) { return DistanceText(km * kMetresPerKm); }

}  // namespace

MeanElements ReadBack(const WrittenFields& fields, const FieldDecimals& decimals, const MeanElements& shifted) {
    const Counts counts = {fields.inclination, fields.raan,        fields.eccentricity,
                           fields.argPerigee,  fields.meanAnomaly, fields.meanMotion};
    Layout layout;
    layout.decimals = {decimals.inclination, decimals.raan,        decimals.eccentricity,
                       decimals.argPerigee,  decimals.meanAnomaly, decimals.meanMotion};
    return ReadCounts(counts, layout, shifted);
}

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
    if (!deepSpace && nearEarth == NearEarthDistance::Skip) return result;

    // The target: the original at its own epoch, turned with the Earth by the delay.
    const Propagation start = Propagator(original).At(0.0);
    if (start.error != PropagationError::None) {
        if (deepSpace) result.outcome = RefitOutcome::OriginalFails;
        result.reason = std::string("the original set does not propagate at its epoch: ") + Describe(start.error);
        return result;
    }
    const double turnDeg = std::fmod(static_cast<double>(shiftSeconds) * kSiderealDegreesPerSecond, kFullTurnDeg);
    const double turn = turnDeg * kDegToRad;
    Target target;
    const auto rotate = [&](const std::array<double, 3>& v) {
        return std::array<double, 3>{v[0] * std::cos(turn) - v[1] * std::sin(turn),
                                     v[0] * std::sin(turn) + v[1] * std::cos(turn), v[2]};
    };
    target.state.positionKm = rotate(start.state.positionKm);
    target.state.velocityKmPerS = rotate(start.state.velocityKmPerS);
    const auto norm = [](const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    target.radiusKm = norm(target.state.positionKm);
    target.velocityScaleS = target.radiusKm / norm(target.state.velocityKmPerS);

    const Evaluation plain = Evaluate(shifted, target);
    result.plainDistanceM = plain.positionKm * kMetresPerKm;
    result.writtenDistanceM = result.plainDistanceM;
    if (!deepSpace) return result;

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
    if (!plain.Ok()) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = std::string("the shifted set does not propagate at its new epoch: ") + Describe(plain.error);
        return result;
    }

    const double goalKm = std::max(resolutionKm * kFitGoalOfResolution, kFitGoalFloorKm);
    const FitResult fit = FitFromStarts(shifted, plain, target, goalKm, resolutionKm);
    if (fit.failure != PropagationError::None) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = std::string("a fit step does not propagate: ") + Describe(fit.failure);
        return result;
    }
    if (!fit.settled) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = "the fit did not converge: still " + Metres(std::sqrt(fit.evaluation.cost)) +
                        " from the target after " + std::to_string(kFitIterations) + " steps";
        return result;
    }

    const Layout layout = MakeLayout(decimals);
    const Candidate written = RoundFit(fit.elements, layout, shifted, target, resolutionKm);
    if (!written.evaluation.Ok()) {
        result.outcome = RefitOutcome::FitFailed;
        result.reason = std::string("the rounded fit does not propagate: ") + Describe(written.evaluation.error);
        return result;
    }
    if (written.evaluation.positionKm >= plain.positionKm) {
        result.outcome = RefitOutcome::NotImproved;
        result.reason = "the refitted set would lie " + Metres(written.evaluation.positionKm) +
                        " from the target, the plain shift " + Metres(plain.positionKm);
        return result;
    }
    result.outcome = RefitOutcome::Refitted;
    if (const double fitKm = std::sqrt(fit.evaluation.cost); fitKm > resolutionKm) {
        result.reason = "the target is out of the model's reach at the new epoch: the nearest fit misses its position "
                        "and scaled velocity by " + Metres(fitKm);
    }
    result.fields = ToFields(written.counts);
    result.writtenDistanceM = written.evaluation.positionKm * kMetresPerKm;
    return result;
}

}  // namespace velmora::orbit
