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
    const testing::RefitSet nearEarth[] = {
        {"space station", "1 25544U 98067A   24187.50000000  .00016717  00000-0  10270-3 0  9992",
         "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537"},
        {"sun-synchronous", "1 43013U 17073A   24100.12345678  .00000123  00000-0  56789-4 0  9997",
         "2 43013  98.7123  12.3456 0001234  90.1234 269.9876 14.19512345345670"},
        {"6.45 rev/day, just inside the near-Earth band",
         "1 41019U 15062A   24050.25000000  .00000010  00000-0  00000+0 0  9997",
         "2 41019  55.0123 100.2345 0100123  45.6789 315.4321  6.45123456 65437"},
    };
    for (const testing::RefitSet& set : nearEarth) {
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

// A geostationary set whose inclination (0.0008 deg) is far below SDP4's lunar-solar
// inclination periodic: at some new epochs no set reaches the target's orbit plane.
constexpr const char* kFlatLine1 = "1 56123U 23088A   25012.87654321  .00000089  00000-0  00000+0 0  9990";
constexpr const char* kFlatLine2 = "2 56123   0.0008 301.5432 0000150  12.3456 200.9876  1.00273812  4563";

const FallbackCase kFallbacks[] = {
    {"no delay: the plain shift already lies within the resolution", testing::kDeepSpaceSets[3].line1,
     testing::kDeepSpaceSets[3].line2, 0, FieldDecimals{}, RefitOutcome::WithinResolution, ""},
    {"the original set fails at its own epoch (mean motion 0.00001 rev/day)",
     "1 33334U 78066F   06174.85818871  .00000620  00000-0  10000-3 0  6809",
     "2 33334  68.4714 236.1303 5602877 123.7484 302.5767  0.00001000 67521", 3600, FieldDecimals{},
     RefitOutcome::OriginalFails, "perturbed eccentricity"},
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
