#pragma once
// The refit of a launch-delayed deep-space element set.
//
// A launch that slips flies the same path over the Earth, later: the satellite is
// released at the same Earth-fixed position and velocity, turned with the Earth by the
// delay. The plain shift (epoch moved by the delay, RAAN turned by the delay times the
// Earth's rate) does exactly that for near-Earth sets, since SGP4 does not depend on the
// absolute time. SDP4's lunar and solar terms do, so a shifted deep-space set starts
// elsewhere: typically some 20 km, at times thousands of km, from the turned state.
//
// RefitShiftedSet fits the six mean elements of the shifted set so that its state at its
// new epoch is the original set's state at its own epoch, turned about the TEME z axis by
// the delay times the Earth's rate, and rounds them to the decimals they are written with.

#include <cstdint>
#include <string>

#include "orbit/sgp4.h"

namespace velmora::orbit {

// The decimals each fitted field is written with. The defaults are an element set's:
// four for the angles, seven digits of eccentricity (decimal point assumed), eight for
// the mean motion, which "%11.8f" limits to below 100 rev/day. Each count 0-15.
struct FieldDecimals {
    int inclination = 4;
    int raan = 4;
    int eccentricity = 7;
    int argPerigee = 4;
    int meanAnomaly = 4;
    int meanMotion = 8;
    double meanMotionBelow = 100.0;  // rev/day: a written mean motion stays under this
};

// The six fitted fields as exact decimals: integer counts of each field's last written
// unit. With four decimals, inclination 516416 is 51.6416; with seven, eccentricity 6703
// is 0.0006703. Angles lie in [0, 360), the inclination in [0, 180], the eccentricity in
// [0, 1) and the mean motion is positive and below FieldDecimals::meanMotionBelow.
struct WrittenFields {
    std::int64_t inclination = 0;
    std::int64_t raan = 0;
    std::int64_t eccentricity = 0;
    std::int64_t argPerigee = 0;
    std::int64_t meanAnomaly = 0;
    std::int64_t meanMotion = 0;
};

enum class RefitOutcome {
    NearEarth,         // SGP4 near-Earth: the plain shift is exact, and is kept
    WithinResolution,  // deep space, and the plain shift already lies as close as the fields can say
    Refitted,          // deep space: `fields` hold the fitted set
    FitFailed,         // deep space, but the fit did not come through: the plain shift is kept (see `reason`)
    NotImproved,       // deep space, but the fitted set as written is no closer: the plain shift is kept
    OriginalFails,     // the original set does not propagate at its own epoch: left alone (see `reason`)
};

// Whether the plain shift's distance is measured for a near-Earth set too (it takes two
// initialisations; without it a near-Earth set costs only the deep-space test).
enum class NearEarthDistance { Skip, Measure };

struct RefitResult {
    RefitOutcome outcome = RefitOutcome::NearEarth;
    // For a warning: why a deep-space set was not refitted, or how far a refitted one stays
    // from a target out of the model's reach. Empty otherwise.
    std::string reason;
    WrittenFields fields;   // only with RefitOutcome::Refitted
    // Distances from the turned original state at the new epoch, metres. NaN where not
    // measured; infinite for a plain shift that does not propagate at its new epoch.
    double plainDistanceM = 0.0;    // the plain shift's
    double writtenDistanceM = 0.0;  // what is written: the fitted set's, or the plain shift's again
    // What the fields can resolve at the target's radius: the largest move that half a last
    // unit of one field makes (deep space only). Closer than this, a set is left as it is.
    double resolutionM = 0.0;
};

// A pass over a catalogue asks IsDeepSpaceLine2 first and reads and refits only the
// deep-space sets; RefitShiftedSet makes the same decision as its own first step.
//
// `original`: the set as read. `shifted`: the plain shift of it as read back from its
// text (new epoch, turned RAAN, the rest as the original). `shiftSeconds`: the delay; the
// turn is shiftSeconds times the plain shift's RAAN rate. Drag terms and epoch stay as in
// `shifted`. A near-Earth set (decided as SGP4 decides, from the recovered mean motion)
// is never refitted.
RefitResult RefitShiftedSet(const MeanElements& original, const MeanElements& shifted, std::int64_t shiftSeconds,
                            const FieldDecimals& decimals = {}, NearEarthDistance nearEarth = NearEarthDistance::Skip);

// The elements a reader gets from the fitted fields written with these decimals: each
// count over its power of ten, a correctly rounded division, which equals strtod of the
// printed text. Epoch and drag terms come from `shifted`; a field whose decimals lie
// outside 0-15 reads as NaN.
MeanElements ReadBack(const WrittenFields& fields, const FieldDecimals& decimals, const MeanElements& shifted);

// A distance for a message: "1234.5 m", to the decimetre, or "an unknown distance" when
// it is not finite.
std::string DistanceText(double metres);

// A count as the decimal text it stands for: FixedDecimal(516416, 4) is "51.6416",
// FixedDecimal(6703, 7) is "0.0006703", FixedDecimal(-5, 2) is "-0.05".
std::string FixedDecimal(std::int64_t count, int decimals);

}  // namespace velmora::orbit
