#pragma once
// The refit of a launch-delayed deep-space element set: its mean elements fitted so
// that it starts where the delayed launch releases the satellite. How, and why so, is
// said once, at the top of refit.cpp.

#include <cstdint>
#include <string>

#include "orbit/sgp4.h"

namespace velmora::orbit {

// The decimals each fitted field is written with. The defaults are an element set's:
// four for the angles, seven digits of eccentricity (decimal point assumed), eight for
// the mean motion, which "%11.8f" limits to below 100 rev/day, and five significant
// digits of the drag term. Each count 0-15 (the drag term's 1-15).
struct FieldDecimals {
    int inclination = 4;
    int raan = 4;
    int eccentricity = 7;
    int argPerigee = 4;
    int meanAnomaly = 4;
    int meanMotion = 8;
    double meanMotionBelow = 100.0;  // rev/day: a written mean motion stays under this
    int bstarDigits = 5;
};

// The fitted fields as exact decimals: integer counts of each field's last written unit.
// With four decimals, inclination 516416 is 51.6416; with seven, eccentricity 6703 is
// 0.0006703. Angles lie in [0, 360), the inclination in [0, 180], the eccentricity in
// [0, 1) and the mean motion is positive and below FieldDecimals::meanMotionBelow. The
// drag term is bstar times ten to the bstarExponent, bstar with FieldDecimals::bstarDigits
// digits (-34000 and -7 for -0.0034).
struct WrittenFields {
    std::int64_t inclination = 0;
    std::int64_t raan = 0;
    std::int64_t eccentricity = 0;
    std::int64_t argPerigee = 0;
    std::int64_t meanAnomaly = 0;
    std::int64_t meanMotion = 0;
    std::int64_t bstar = 0;
    int bstarExponent = 0;
};

enum class RefitOutcome {
    NearEarth,         // SGP4 near-Earth: the plain shift is exact, and is kept
    WithinResolution,  // deep space, and the plain shift already lies as close as the fields can say
    Refitted,          // deep space: `fields` hold the set written
    FitFailed,         // deep space, but no set closer than the plain shift stays on its orbit: the plain shift is kept
    NotImproved,       // deep space, but no set as written comes closer: the plain shift is kept
    OriginalFails,     // the original set does not propagate at its epoch: left alone (see `reason`)
};

// Whether the plain shift's distance is measured for a near-Earth set too (it takes two
// initialisations; without it a near-Earth set costs only the deep-space test).
enum class NearEarthDistance { Skip, Measure };

struct RefitResult {
    RefitOutcome outcome = RefitOutcome::NearEarth;
    // Why the plain shift is kept for a deep-space set that is not refitted; for one refitted,
    // how it falls short of the original where it does (it meets the Earth sooner, as the
    // plain shift does sooner still); empty otherwise.
    std::string reason;
    WrittenFields fields;        // only with RefitOutcome::Refitted
    bool bstarRescaled = false;  // refitted, and the drag term written differs from the set's
    // Distances from the turned original state at the new epoch, metres. NaN where not
    // measured; infinite for a plain shift that does not propagate at its new epoch.
    double plainDistanceM = 0.0;    // the plain shift's
    double writtenDistanceM = 0.0;  // what is written: the refitted set's, or the plain shift's again
    // What the fields can resolve at the target's radius: the largest move that half a last
    // unit of one field makes (deep space only). Closer than this, a set is left as it is.
    double resolutionM = 0.0;
    // How close a written set is promised to lie: 100 m, or one arc-second seen from the
    // Earth's centre where that is more (deep space only).
    double boundM = 0.0;
};

// A pass over a catalogue asks IsDeepSpaceLine2 first and reads and refits only the
// deep-space sets; RefitShiftedSet makes the same decision as its own first step.
//
// `original`: the set as read. `shifted`: the plain shift of it as read back from its
// text (new epoch, turned RAAN, the rest as the original). `shiftSeconds`: the delay; the
// turn is shiftSeconds times the plain shift's RAAN rate. The epoch and the mean motion's
// derivatives stay as in `shifted`. A near-Earth set (decided as SGP4 decides, from the
// recovered mean motion) is never refitted.
RefitResult RefitShiftedSet(const MeanElements& original, const MeanElements& shifted, std::int64_t shiftSeconds,
                            const FieldDecimals& decimals = {}, NearEarthDistance nearEarth = NearEarthDistance::Skip);

// A distance for a message: "1234.5 m", to the decimetre, or "an unknown distance" when
// it is not finite.
std::string DistanceText(double metres);

// A count as the decimal text it stands for: FixedDecimal(516416, 4) is "51.6416",
// FixedDecimal(6703, 7) is "0.0006703", FixedDecimal(-5, 2) is "-0.05".
std::string FixedDecimal(std::int64_t count, int decimals);

}  // namespace velmora::orbit
