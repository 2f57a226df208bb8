// The refit of launch-delayed element sets: deep-space sets come out where the delayed
// launch puts the satellite, near-Earth sets are left to the plain shift, and a set that
// cannot be refitted keeps the plain shift with its reason.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "orbit_refit_cases.h"

namespace velmora::orbit {
namespace {

using testing::Lines;
using testing::PlainShift;
using testing::WriteFields;

struct Shifted {
    Lines original, plain;
    MeanElements originalElements, plainElements;
};

Shifted Shift(const char* line1, const char* line2, std::int64_t seconds) {
    Shifted s{{line1, line2}, PlainShift({line1, line2}, seconds), {}, {}};
    s.originalElements = ReadTleLines(s.original.line1, s.original.line2).value();
    s.plainElements = ReadTleLines(s.plain.line1, s.plain.line2).value();
    return s;
}

// The delayed launch's release point: the original set at its epoch, turned with the Earth.
std::array<double, 3> TargetKm(const MeanElements& original, std::int64_t seconds) {
    const Propagation p = Propagator(original).At(0.0);
    EXPECT_EQ(p.error, PropagationError::None);
    const double turn = static_cast<double>(seconds) * kSiderealDegreesPerSecond * std::numbers::pi / 180.0;
    const auto& r = p.state.positionKm;
    return {r[0] * std::cos(turn) - r[1] * std::sin(turn), r[0] * std::sin(turn) + r[1] * std::cos(turn), r[2]};
}

double DistanceM(const std::string& line1, const std::string& line2, const std::array<double, 3>& targetKm) {
    const Propagation p = Propagator(ReadTleLines(line1, line2).value()).At(0.0);
    EXPECT_EQ(p.error, PropagationError::None);
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) sum += (p.state.positionKm[c] - targetKm[c]) * (p.state.positionKm[c] - targetKm[c]);
    return std::sqrt(sum) * 1000.0;
}

double NormM(const std::array<double, 3>& km) { return std::hypot(km[0], km[1], km[2]) * 1000.0; }

TEST(RefitShiftedSet, DeepSpaceSetsLandWhereTheDelayedLaunchReleasesThem) {
    for (const testing::RefitSet& set : testing::kDeepSpaceSets) {
        for (const std::int64_t delay : testing::kDelaysSeconds) {
            SCOPED_TRACE(std::string(set.name) + ", delay " + std::to_string(delay) + " s");
            const Shifted s = Shift(set.line1, set.line2, delay);
            const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, delay);
            ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
            EXPECT_EQ(r.reason, "");

            const WrittenFields& f = r.fields;
            EXPECT_TRUE(f.inclination >= 0 && f.inclination <= 1800000);
            for (const std::int64_t angle : {f.raan, f.argPerigee, f.meanAnomaly}) EXPECT_TRUE(angle >= 0 && angle < 3600000);
            EXPECT_TRUE(f.eccentricity >= 0 && f.eccentricity < 10000000);
            EXPECT_TRUE(f.meanMotion > 0 && f.meanMotion < 10000000000);

            const std::string written2 = WriteFields(s.plain.line2, f);
            const auto target = TargetKm(s.originalElements, delay);
            const double written = DistanceM(s.plain.line1, written2, target);
            EXPECT_LE(written, testing::ToleranceM(NormM(target)));
            EXPECT_NEAR(written, r.writtenDistanceM, 1e-3);
            EXPECT_NEAR(DistanceM(s.plain.line1, s.plain.line2, target), r.plainDistanceM, 1e-3);
            EXPECT_LT(r.writtenDistanceM, r.plainDistanceM);
        }
    }
}

// Near-Earth sets: SGP4 does not depend on absolute time, so the plain shift is exact and
// no set is touched; the distance it leaves (the RAAN's last digit and the epoch's) is
// measured only when asked for.
TEST(RefitShiftedSet, LeavesNearEarthSetsToThePlainShift) {
    for (const testing::RefitSet& set : testing::kNearEarthSets) {
        SCOPED_TRACE(set.name);
        const Shifted s = Shift(set.line1, set.line2, 86400 + 3600);
        ASSERT_FALSE(IsDeepSpace(s.plainElements));
        const RefitResult skipped = RefitShiftedSet(s.originalElements, s.plainElements, 86400 + 3600);
        EXPECT_EQ(skipped.outcome, RefitOutcome::NearEarth);
        EXPECT_TRUE(std::isnan(skipped.plainDistanceM));

        const RefitResult measured = RefitShiftedSet(s.originalElements, s.plainElements, 86400 + 3600, FieldDecimals{},
                                                     NearEarthDistance::Measure);
        EXPECT_EQ(measured.outcome, RefitOutcome::NearEarth);
        EXPECT_EQ(measured.reason, "");
        const auto target = TargetKm(s.originalElements, 86400 + 3600);
        EXPECT_NEAR(measured.plainDistanceM, DistanceM(s.plain.line1, s.plain.line2, target), 1e-3);
        EXPECT_LT(measured.plainDistanceM, 20.0);
    }
}

struct FallbackCase {
    const char* name;
    const char* line1;
    const char* line2;
    std::int64_t delay;
    FieldDecimals decimals;
    RefitOutcome outcome;
    const char* reasonHas;
};

const char* const kFlatLine1 = testing::kOutOfReach.line1;
const char* const kFlatLine2 = testing::kOutOfReach.line2;

const FallbackCase kFallbacks[] = {
    {"no delay: the plain shift already lies within the resolution", testing::kDeepSpaceSets[3].line1,
     testing::kDeepSpaceSets[3].line2, 0, FieldDecimals{}, RefitOutcome::WithinResolution, ""},
    {"the original set fails at its own epoch (mean motion 0.00001 rev/day)", testing::kFailsAtEpoch.line1,
     testing::kFailsAtEpoch.line2, 3600, FieldDecimals{}, RefitOutcome::OriginalFails, "perturbed eccentricity"},
    {"out of reach, and the nearest set as written lies farther than the plain shift", kFlatLine1, kFlatLine2, 10800,
     FieldDecimals{}, RefitOutcome::NotImproved, "the plain shift"},
    {"decimals no double can carry exactly", testing::kDeepSpaceSets[3].line1, testing::kDeepSpaceSets[3].line2, 3600,
     FieldDecimals{16, 4, 7, 4, 4, 8, 100.0}, RefitOutcome::FitFailed, "decimals"},
};

TEST(RefitShiftedSet, KeepsThePlainShiftWithItsReasonWhenItCannotDoBetter) {
    for (const FallbackCase& c : kFallbacks) {
        SCOPED_TRACE(c.name);
        const Shifted s = Shift(c.line1, c.line2, c.delay);
        const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay, c.decimals);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_NE(r.reason.find(c.reasonHas), std::string::npos) << r.reason;
        EXPECT_EQ(r.reason.empty(), *c.reasonHas == '\0') << r.reason;
        if (c.outcome != RefitOutcome::OriginalFails) {
            EXPECT_NEAR(r.plainDistanceM, DistanceM(s.plain.line1, s.plain.line2, TargetKm(s.originalElements, c.delay)),
                        1e-3);
            EXPECT_EQ(r.writtenDistanceM, r.plainDistanceM);
        }
    }
}

// Where the target is out of reach but the nearest set is still closer than the plain
// shift, that set is written, and the reason says how far it stays.
TEST(RefitShiftedSet, WritesTheNearestSetWhenTheTargetIsOutOfReach) {
    const Shifted s = Shift(kFlatLine1, kFlatLine2, -25200);
    const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, -25200);
    ASSERT_EQ(r.outcome, RefitOutcome::Refitted);
    EXPECT_NE(r.reason.find("out of the model's reach"), std::string::npos) << r.reason;
    EXPECT_GT(r.writtenDistanceM, r.resolutionM);
    EXPECT_LT(r.writtenDistanceM, r.plainDistanceM / 2);
}

// The refit of a set in its text: line 2 is rewritten only when the refit comes closer,
// and then only in the six fields and column 69; every set kept as the plain shift wrote
// it that is deep space says why.
TEST(RefitShiftedLines, RewritesLine2OnlyWhenItComesCloser) {
    const testing::RefitSet& geostationary = testing::kDeepSpaceSets[3];
    const char* const kIss1 = "1 25544U 98067A   24187.50000000  .00016717  00000-0  10270-3 0  9992";
    const char* const kIss2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    std::string unreadable1 = geostationary.line1;
    unreadable1.replace(53, 8, " 1x000-3");  // the drag term
    const struct {
        const char* name;
        std::string line1, line2;
        std::int64_t delay;
        NearEarthDistance nearEarth;
        bool refitted;
        const char* warningStart;  // "" for none
        bool distances;            // measured
    } kCases[] = {
        {"near-Earth", kIss1, kIss2, 10800, NearEarthDistance::Skip, false, "", false},
        {"near-Earth, measured", kIss1, kIss2, 10800, NearEarthDistance::Measure, false, "", true},
        {"geostationary", geostationary.line1, geostationary.line2, 10800, NearEarthDistance::Skip, true, "", true},
        {"out of reach, refitted nearer", kFlatLine1, kFlatLine2, -25200, NearEarthDistance::Skip, true,
         "refitted to ", true},
        {"out of reach, not improved", kFlatLine1, kFlatLine2, 10800, NearEarthDistance::Skip, false,
         "not refitted, the plain shift is kept (", true},
        {"the original fails at its epoch", kFallbacks[1].line1, kFallbacks[1].line2, 3600, NearEarthDistance::Skip,
         false, "not refitted, the plain shift is kept: the original set does not propagate", false},
        {"a drag term that is no number", unreadable1, geostationary.line2, 10800, NearEarthDistance::Skip, false,
         "not refitted, the plain shift is kept: a field that the propagator reads", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Lines plain = PlainShift({c.line1, c.line2}, c.delay);
        std::string line2 = plain.line2;
        const SetRefit r = RefitShiftedLines({c.line1, c.line2, plain.line1, line2.data(), line2.size()}, c.delay,
                                             c.nearEarth);
        EXPECT_EQ(r.refitted, c.refitted);
        EXPECT_EQ(r.warning.rfind(c.warningStart, 0), 0u) << r.warning;
        EXPECT_EQ(r.warning.empty(), *c.warningStart == '\0') << r.warning;
        EXPECT_EQ(std::isfinite(r.plainDistanceM), c.distances);
        if (!c.refitted) {
            EXPECT_EQ(line2, plain.line2);
            if (c.distances) EXPECT_EQ(r.writtenDistanceM, r.plainDistanceM);
            else EXPECT_TRUE(std::isnan(r.writtenDistanceM));
            continue;
        }
        EXPECT_LT(r.writtenDistanceM, r.plainDistanceM);
        EXPECT_EQ(line2.substr(0, 8), plain.line2.substr(0, 8));
        EXPECT_EQ(line2.substr(63, 5), plain.line2.substr(63, 5));
        EXPECT_NE(line2.substr(8, 55), plain.line2.substr(8, 55));
        EXPECT_EQ(StoredChecksum(line2), ExpectedChecksum(line2));
    }
}

// More decimals (as a mean-elements message may carry) bring the written set closer.
TEST(RefitShiftedSet, HonoursTheDecimalsTheFieldsAreWrittenWith) {
    const testing::RefitSet& set = testing::kDeepSpaceSets[3];  // geostationary
    const Shifted s = Shift(set.line1, set.line2, 10800);
    const FieldDecimals fine{8, 8, 10, 8, 8, 12, 100.0};
    const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, 10800, fine);
    ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
    EXPECT_LT(r.resolutionM, 0.01);
    EXPECT_LT(r.writtenDistanceM, 0.01);
    const Propagation p = Propagator(ReadBack(r.fields, fine, s.plainElements)).At(0.0);
    const auto target = TargetKm(s.originalElements, 10800);
    EXPECT_NEAR(p.state.positionKm[0], target[0], 1e-5);
    EXPECT_NEAR(p.state.positionKm[1], target[1], 1e-5);
    EXPECT_NEAR(p.state.positionKm[2], target[2], 1e-5);
}

// The fields land in their columns as an element set prints them (blanks before the
// angles and before a mean motion below 10, zeros before the eccentricity's digits), and
// column 69 follows the new digits; what lies past column 69 stays, and a line trimmed to
// 68 columns stays so.
TEST(WriteLine2Fields, WritesEachFieldRightAlignedThenTheChecksum) {
    const std::string line2 = testing::kDeepSpaceSets[4].line2;  // "2 56123   0.0300 301.5432 ... 4568"
    const struct {
        const char* name;
        std::string line2;
        WrittenFields fields;
        std::string expected;
    } kCases[] = {
        {"small values", line2, {55000, 0, 7, 3599999, 100000, 100271234},
         "2 56123   5.5000   0.0000 0000007 359.9999  10.0000  1.00271234  4565"},
        {"the largest values the columns hold", line2, {1800000, 3599999, 9999999, 1, 1234567, 9999999999},
         "2 56123 180.0000 359.9999 9999999   0.0001 123.4567 99.99999999  4568"},
        {"text after column 69", line2 + " tail", {55000, 0, 7, 3599999, 100000, 100271234},
         "2 56123   5.5000   0.0000 0000007 359.9999  10.0000  1.00271234  4565 tail"},
        {"no column 69", line2.substr(0, 68), {55000, 0, 7, 3599999, 100000, 100271234},
         "2 56123   5.5000   0.0000 0000007 359.9999  10.0000  1.00271234  456"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string written = c.line2;
        WriteLine2Fields(written.data(), written.size(), c.fields);
        EXPECT_EQ(written, c.expected);
    }
}

// A mean-elements record's fitted values as its element-set lines carry them.
TEST(ToElementSetDecimals, RoundsHalfUpWrapsAnglesAndKeepsTheColumnsLimits) {
    const FieldDecimals fine{6, 8, 10, 5, 4, 12, 100.0};
    const WrittenFields rounded = ToElementSetDecimals({51641650, 35999995000, 67034999, 13053605, 3250288, 15721253914999},
                                                       fine);
    EXPECT_EQ(rounded.inclination, 516417);     // 51.641650 -> 51.6417: a half goes up
    EXPECT_EQ(rounded.raan, 0);                 // 359.99995000 -> 360.0000 is 0.0000
    EXPECT_EQ(rounded.eccentricity, 67035);     // 0.0067034999 -> 0.0067035
    EXPECT_EQ(rounded.argPerigee, 1305361);     // 130.53605 -> 130.5361
    EXPECT_EQ(rounded.meanAnomaly, 3250288);    // already four decimals
    EXPECT_EQ(rounded.meanMotion, 1572125391);  // 15.721253914999 -> 15.72125391

    const WrittenFields limits = ToElementSetDecimals({1800000, 0, 99999999, 0, 0, 999999999999}, {5, 4, 8, 4, 4, 10});
    EXPECT_EQ(limits.inclination, 180000);      // 18.00000 -> 18.0000
    EXPECT_EQ(limits.eccentricity, 9999999);    // 0.99999999 would round to 1.0000000: seven nines
    EXPECT_EQ(limits.meanMotion, 9999999999);   // 99.9999999999 would round to 100.00000000
}

TEST(FixedDecimal, WritesTheCountsDigitsWithItsPoint) {
    EXPECT_EQ(FixedDecimal(516416, 4), "51.6416");
    EXPECT_EQ(FixedDecimal(6703, 7), "0.0006703");
    EXPECT_EQ(FixedDecimal(0, 4), "0.0000");
    EXPECT_EQ(FixedDecimal(3599999, 4), "359.9999");
    EXPECT_EQ(FixedDecimal(100271234, 8), "1.00271234");
    EXPECT_EQ(FixedDecimal(7, 0), "7");
    EXPECT_EQ(FixedDecimal(-5, 2), "-0.05");
    EXPECT_EQ(FixedDecimal(-123456, 4), "-12.3456");
}

// What the refit evaluates is what a reader of the printed text gets.
TEST(ReadBack, EqualsReadingThePrintedText) {
    const FieldDecimals d{4, 4, 7, 4, 13, 8, 100.0};
    const WrittenFields f{1800000, 3599999, 9999999, 1, 1234567890123456, 9999999999};
    const MeanElements e = ReadBack(f, d, MeanElements{});
    EXPECT_EQ(e.inclinationDeg, std::strtod(FixedDecimal(f.inclination, 4).c_str(), nullptr));
    EXPECT_EQ(e.raanDeg, std::strtod(FixedDecimal(f.raan, 4).c_str(), nullptr));
    EXPECT_EQ(e.eccentricity, std::strtod(FixedDecimal(f.eccentricity, 7).c_str(), nullptr));
    EXPECT_EQ(e.argPerigeeDeg, std::strtod(FixedDecimal(f.argPerigee, 4).c_str(), nullptr));
    EXPECT_EQ(e.meanAnomalyDeg, std::strtod(FixedDecimal(f.meanAnomaly, 13).c_str(), nullptr));
    EXPECT_EQ(e.meanMotionRevPerDay, std::strtod(FixedDecimal(f.meanMotion, 8).c_str(), nullptr));
}

}  // namespace
}  // namespace velmora::orbit
