// The refit of launch-delayed element sets: deep-space sets come out where the delayed
// launch puts the satellite, on the orbit the plain shift starts from and decaying as the
// original does; near-Earth sets are left to the plain shift, and a set that cannot be
// refitted keeps the plain shift with its reason.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/angles.h"
#include "orbit_refit_cases.h"

namespace velmora::orbit {
namespace {

using testing::Lines;
using testing::PlainShift;
using testing::WriteFields;
using testing::Written;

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
    const double turn = Radians(static_cast<double>(seconds) * kSiderealDegreesPerSecond);
    const auto& r = p.state.positionKm;
    return {r[0] * std::cos(turn) - r[1] * std::sin(turn), r[0] * std::sin(turn) + r[1] * std::cos(turn), r[2]};
}

double DistanceM(const MeanElements& elements, const std::array<double, 3>& targetKm) {
    const Propagation p = Propagator(elements).At(0.0);
    EXPECT_EQ(p.error, PropagationError::None);
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) sum += (p.state.positionKm[c] - targetKm[c]) * (p.state.positionKm[c] - targetKm[c]);
    return std::sqrt(sum) * 1000.0;
}

double DistanceM(const Lines& lines, const std::array<double, 3>& targetKm) {
    return DistanceM(ReadTleLines(lines.line1, lines.line2).value(), targetKm);
}

double NormM(const std::array<double, 3>& km) { return std::hypot(km[0], km[1], km[2]) * 1000.0; }

// A written set in the original's branch of the model that propagates through its first day.
void ExpectOnTheOriginalsBranch(const MeanElements& original, const MeanElements& written) {
    const Propagator model(written);
    EXPECT_TRUE(model.Branch() == Propagator(original).Branch());
    for (double minutes = 0.0; minutes <= 1440.0; minutes += 1.0) {
        ASSERT_EQ(model.At(minutes).error, PropagationError::None) << "after " << minutes << " minutes";
    }
}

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

            const Lines written = Written(s.plain, r);
            const auto target = TargetKm(s.originalElements, delay);
            const double distance = DistanceM(written, target);
            EXPECT_LE(distance, testing::ToleranceM(NormM(target)));
            EXPECT_LE(distance, r.boundM);
            EXPECT_NEAR(distance, r.writtenDistanceM, 1e-3);
            EXPECT_NEAR(DistanceM(s.plain, target), r.plainDistanceM, 1e-3);
            EXPECT_LT(r.writtenDistanceM, r.plainDistanceM);
            ExpectOnTheOriginalsBranch(s.originalElements, ReadTleLines(written.line1, written.line2).value());
        }
    }
}

// Where the fit used to find a far solution, none, or one that decays: each comes out on
// the orbit that grows out of the plain shift, within the bound, without a warning, in
// the original's branch of the model through its first day, decaying as the original.
TEST(RefitShiftedSet, ReachesTheHardOrbitsOnThePlainShiftsBranch) {
    for (const testing::HardCase& c : testing::kHardCases) {
        SCOPED_TRACE(std::string(c.set.name) + ", delay " + std::to_string(c.delay) + " s");
        const Shifted s = Shift(c.set.line1, c.set.line2, c.delay);
        const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay);
        ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
        EXPECT_LE(r.writtenDistanceM, r.boundM);
        EXPECT_EQ(SummarizeRefit(r).warning, "");

        const Lines lines = Written(s.plain, r);
        const MeanElements written = ReadTleLines(lines.line1, lines.line2).value();
        EXPECT_NEAR(DistanceM(written, TargetKm(s.originalElements, c.delay)), r.writtenDistanceM, 1e-3);
        // The plain shift's orbit: the size within a ten-thousandth, the plane within two degrees.
        EXPECT_NEAR(written.meanMotionRevPerDay / s.plainElements.meanMotionRevPerDay, 1.0, 1e-4);
        EXPECT_NEAR(written.inclinationDeg, s.plainElements.inclinationDeg, 2.0);
        ExpectOnTheOriginalsBranch(s.originalElements, written);
        const double decay = Propagator(s.originalElements).DragDecayKm(1440.0);
        EXPECT_NEAR(Propagator(written).DragDecayKm(1440.0), decay, 1e-4 * std::fabs(decay));
    }
}

// Sets whose fit leaves the original's branch of the model (an inclination just under 3
// degrees or an eccentricity just under 0.5 taken over the line, a lunar transfer's
// inclination taken under 3 degrees): every set near that fit was refused and the plain
// shift kept. The fit stays inside; python3-sgp4 with scipy, bounded to the branch, finds
// nothing nearer in position and velocity than 3.4 km, 3.5 km and 73 km.
TEST(RefitShiftedSet, StaysInTheOriginalsBranchAtItsEdge) {
    const testing::HardCase kCases[] = {
        {{"graveyard at 2.9953 degrees", "1 10062U 24001A   24320.28722335  .00000000  00000-0  00000+0 0  9998",
          "2 10062   2.9953 350.3690 0019562 154.2667 359.1407  0.98220604    10"},
         10800},
        {{"half-day orbit at e 0.49995", "1 20000U 24001A   24117.25596258  .00000000  00000-0  00000+0 0  9995",
          "2 20000  62.0034 234.3364 4999500  33.8868 209.8037  2.00600000    14"},
         3600},
        {{"lunar transfer at 3.3607 degrees", "1 10080U 24001A   24027.53174682  .00000000  00000-0  00000+0 0  9996",
          "2 10080   3.3607 231.5736 9602176 327.3507   0.0615  0.12409961    10"},
         -3600},
    };
    for (const testing::HardCase& c : kCases) {
        SCOPED_TRACE(c.set.name);
        const Shifted s = Shift(c.set.line1, c.set.line2, c.delay);
        const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay);
        ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
        EXPECT_LT(r.writtenDistanceM, 0.9 * r.plainDistanceM);
        const Lines lines = Written(s.plain, r);
        const MeanElements written = ReadTleLines(lines.line1, lines.line2).value();
        EXPECT_NEAR(DistanceM(written, TargetKm(s.originalElements, c.delay)), r.writtenDistanceM, 1e-3);
        ExpectOnTheOriginalsBranch(s.originalElements, written);
    }
}

// Lunar transfers whose perigee SDP4's periodics take into the Earth a few hours after
// epoch: the original stops there, and so may the refitted set, at that same perigee, a
// minute or two apart. Keeping the plain shift left these sets thousands of km off.
TEST(RefitShiftedSet, MeetsTheEarthAtTheOriginalsPerigeeAndNoSooner) {
    const testing::HardCase kCases[] = {
        {{"lunar transfer meeting the Earth after 208 minutes",
          "1 72069U 96070A   96033.59045995  .00000000  00000-0  74191-4 0  9999",
          "2 72069  16.3874 225.1905 9651636 238.5711 357.2136  0.10302028720699"}, -2785},
        {{"lunar transfer meeting the Earth after 317 minutes",
          "1 12928U 25029A   25339.46118019  .00000000  00000-0  00000-0 0  9992",
          "2 12928  20.5310 222.1184 9661559 359.9009 357.4258  0.10123558129282"}, 18785},
    };
    const auto decayMinute = [](const MeanElements& elements) {
        const Propagator model(elements);
        for (double minutes = 0.0; minutes <= 1440.0; minutes += 0.1) {
            const PropagationError error = model.At(minutes).error;
            if (error != PropagationError::None) {
                EXPECT_EQ(error, PropagationError::Decayed);
                return minutes;
            }
        }
        return 1441.0;
    };
    for (const testing::HardCase& c : kCases) {
        SCOPED_TRACE(c.set.name);
        const Shifted s = Shift(c.set.line1, c.set.line2, c.delay);
        const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay);
        ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
        EXPECT_LE(r.writtenDistanceM, r.boundM);
        EXPECT_LT(r.writtenDistanceM, r.plainDistanceM / 1000.0);
        const Lines lines = Written(s.plain, r);
        const MeanElements written = ReadTleLines(lines.line1, lines.line2).value();
        const double original = decayMinute(s.originalElements);
        ASSERT_LT(original, 1440.0);
        EXPECT_NEAR(decayMinute(written), original, 2.0);
    }
}

// The low perigee of the transfer orbit: the fit lowers SGP4's mean perigee, and with it
// the drag term as read would take many times the original's first day's decay off.
TEST(RefitShiftedSet, RescalesTheDragTermToKeepTheFirstDaysDecay) {
    const testing::HardCase& c = testing::kHardCases[5];
    const Shifted s = Shift(c.set.line1, c.set.line2, c.delay);
    const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay);
    ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
    ASSERT_TRUE(r.bstarRescaled);
    const Lines lines = Written(s.plain, r);
    const MeanElements written = ReadTleLines(lines.line1, lines.line2).value();
    MeanElements unscaled = written;
    unscaled.bstar = s.originalElements.bstar;
    const double decay = Propagator(s.originalElements).DragDecayKm(1440.0);
    EXPECT_GT(Propagator(unscaled).DragDecayKm(1440.0), 3.0 * decay);
    EXPECT_NEAR(Propagator(written).DragDecayKm(1440.0), decay, 1e-4 * decay);
    EXPECT_LT(written.bstar, s.originalElements.bstar);
    // Line 1 changes in its drag term and its checksum only.
    EXPECT_EQ(lines.line1.substr(0, 53), s.plain.line1.substr(0, 53));
    EXPECT_EQ(lines.line1.substr(61, 7), s.plain.line1.substr(61, 7));
    EXPECT_EQ(StoredChecksum(lines.line1), ExpectedChecksum(lines.line1));

    // A set without a drag term keeps none.
    const Shifted geostationary = Shift(testing::kDeepSpaceSets[3].line1, testing::kDeepSpaceSets[3].line2, 10800);
    const RefitResult g = RefitShiftedSet(geostationary.originalElements, geostationary.plainElements, 10800);
    EXPECT_FALSE(g.bstarRescaled);
    EXPECT_EQ(g.fields.bstar, 0);
}

// Rounded by the state at the epoch alone, a Molniya set's mean motion wandered a thousand
// last digits from the fit's, kilometres off after three orbits. The digits follow the
// unrounded fit's trajectory: finely written, the same fit is as good as unrounded.
TEST(RefitShiftedSet, ChoosesTheDigitsThatFollowTheUnroundedTrajectory) {
    const FieldDecimals fine{10, 10, 12, 10, 10, 13, 100.0, 12};
    for (const std::int64_t delay : {30, -90, 600}) {
        SCOPED_TRACE(delay);
        const testing::RefitSet& molniya = testing::kDeepSpaceSets[5];
        const Shifted s = Shift(molniya.line1, molniya.line2, delay);
        const RefitResult coarse = RefitShiftedSet(s.originalElements, s.plainElements, delay);
        const RefitResult unrounded = RefitShiftedSet(s.originalElements, s.plainElements, delay, fine);
        ASSERT_EQ(coarse.outcome, RefitOutcome::Refitted) << coarse.reason;
        ASSERT_EQ(unrounded.outcome, RefitOutcome::Refitted) << unrounded.reason;
        EXPECT_NEAR(static_cast<double>(coarse.fields.meanMotion),
                    static_cast<double>(unrounded.fields.meanMotion) / 1e5, 10.0);
        const auto read = [&](const WrittenFields& f, const FieldDecimals& d) {
            MeanElements e = s.plainElements;
            const auto value = [](std::int64_t count, int decimals) {
                return std::strtod(FixedDecimal(count, decimals).c_str(), nullptr);
            };
            e.inclinationDeg = value(f.inclination, d.inclination);
            e.raanDeg = value(f.raan, d.raan);
            e.eccentricity = value(f.eccentricity, d.eccentricity);
            e.argPerigeeDeg = value(f.argPerigee, d.argPerigee);
            e.meanAnomalyDeg = value(f.meanAnomaly, d.meanAnomaly);
            e.meanMotionRevPerDay = value(f.meanMotion, d.meanMotion);
            return Propagator(e);
        };
        const Propagator written = read(coarse.fields, FieldDecimals{}), reference = read(unrounded.fields, fine);
        double most = 0.0;
        for (double minutes = 0.0; minutes <= 3.0 * 1440.0 / 2.006; minutes += 10.0) {
            const auto a = written.At(minutes).state.positionKm, b = reference.At(minutes).state.positionKm;
            most = std::max(most, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) * 1000.0);
        }
        EXPECT_LT(most, 2.0 * coarse.boundM);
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
        EXPECT_NEAR(measured.plainDistanceM, DistanceM(s.plain, target), 1e-3);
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
     FieldDecimals{}, RefitOutcome::NotImproved, "comes closer"},
    {"decimals no double can carry exactly", testing::kDeepSpaceSets[3].line1, testing::kDeepSpaceSets[3].line2, 3600,
     FieldDecimals{16, 4, 7, 4, 4, 8, 100.0, 5}, RefitOutcome::FitFailed, "decimals"},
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
            EXPECT_NEAR(r.plainDistanceM, DistanceM(s.plain, TargetKm(s.originalElements, c.delay)), 1e-3);
            EXPECT_EQ(r.writtenDistanceM, r.plainDistanceM);
        }
    }
}

// Where the target is out of reach but the nearest set found is still closer than the
// plain shift, that set is written, and the caller is told how far it stays: a
// geostationary inclination of 0.0008 degrees at the new epoch, and one of 0.0018 degrees
// nineteen days earlier, where no set comes within kilometres (a search of the whole
// polar plane finds none nearer, as python3-sgp4 confirms).
TEST(RefitShiftedSet, WritesTheNearestSetFoundWhenTheTargetIsOutOfReach) {
    const struct {
        const char* line1;
        const char* line2;
        std::int64_t delay;
    } kCases[] = {
        {kFlatLine1, kFlatLine2, -25200},
        {"1 38533U 93134A   93361.71057413  .00000000  00000-0  00000-0 0  9992",
         "2 38533   0.0018 111.8837 0001073 276.7270 319.7290  1.00263076385332", -1628922},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.delay);
        const Shifted s = Shift(c.line1, c.line2, c.delay);
        const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, c.delay);
        ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
        EXPECT_GT(r.writtenDistanceM, r.boundM);
        EXPECT_LT(r.writtenDistanceM, r.plainDistanceM / 2);
        EXPECT_NEAR(DistanceM(Written(s.plain, r), TargetKm(s.originalElements, c.delay)), r.writtenDistanceM, 1e-3);
    }
}

// A lunar transfer whose fit stops on another orbit, its perigee thousands of kilometres
// higher: matching the first day's decay there took 294 times the drag term, and the set
// was written 74,334 km from the target. The plain shift is kept, and the reason says why.
TEST(RefitShiftedSet, RefusesADragTermRescaledBeyondReason) {
    const char* kLine1 = "1 10083U 24001A   24189.30992609  .00000000  00000-0  10000-3 0  9995";
    const char* kLine2 = "2 10083  11.2530 135.4966 9676114  39.0214   4.2847  0.07955852    10";
    const Shifted s = Shift(kLine1, kLine2, 10800);
    const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, 10800);
    EXPECT_EQ(r.outcome, RefitOutcome::FitFailed);
    EXPECT_EQ(r.writtenDistanceM, r.plainDistanceM);
    EXPECT_NE(r.reason.find("x294"), std::string::npos) << r.reason;
}

// One message for each outcome that needs one, its figures those of the result (and so of
// --json, which prints the same distances).
TEST(SummarizeRefit, GivesEachOutcomeOneMessageWithItsOwnFigures) {
    const auto result = [](RefitOutcome outcome, double plain, double written, const char* reason) {
        RefitResult r;
        r.outcome = outcome;
        r.plainDistanceM = plain;
        r.writtenDistanceM = written;
        r.boundM = 100.0;
        r.reason = reason;
        return r;
    };
    const double kUnknown = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        RefitResult result;
        bool refitted;
        const char* warning;
    } kCases[] = {
        {"near-Earth", result(RefitOutcome::NearEarth, kUnknown, kUnknown, ""), false, ""},
        {"within the resolution", result(RefitOutcome::WithinResolution, 12.0, 12.0, ""), false, ""},
        {"refitted within the bound", result(RefitOutcome::Refitted, 5678.94, 99.96, ""), true, ""},
        {"refitted, the closest the fit came", result(RefitOutcome::Refitted, 5678.94, 123.44, ""), true,
         "refitted to 123.4 m from the target, the closest the fit came on the original's branch (the plain shift: "
         "5678.9 m)"},
        {"refitted, meeting the Earth sooner", result(RefitOutcome::Refitted, 5678.94, 99.96, "it stops sooner"), true,
         "refitted, but it stops sooner"},
        {"refitted beyond the bound, meeting the Earth sooner",
         result(RefitOutcome::Refitted, 5678.94, 123.44, "it stops sooner"), true,
         "refitted to 123.4 m from the target, the closest the fit came on the original's branch (the plain shift: "
         "5678.9 m); it stops sooner"},
        {"no nearer set", result(RefitOutcome::NotImproved, 276.39, 276.39, "no set comes closer"), false,
         "not refitted, the plain shift is kept (276.4 m from the target): no set comes closer"},
        {"the original fails", result(RefitOutcome::OriginalFails, kUnknown, kUnknown, "it decays"), false,
         "not refitted, the plain shift is kept: it decays"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const SetRefit summary = SummarizeRefit(c.result);
        EXPECT_EQ(summary.refitted, c.refitted);
        EXPECT_EQ(summary.warning, c.warning);
        EXPECT_TRUE(summary.plainDistanceM == c.result.plainDistanceM || std::isnan(summary.plainDistanceM));
        EXPECT_TRUE(summary.writtenDistanceM == c.result.writtenDistanceM || std::isnan(summary.writtenDistanceM));
    }
}

// The refit of a set in its text: line 2 is rewritten only when the refit comes closer,
// and then only in the six fields and column 69; line 1 only in its drag term and column
// 69; every set kept as the plain shift wrote it that is deep space and farther than the
// bound says why.
TEST(RefitShiftedLines, RewritesTheLinesOnlyWhenItComesCloser) {
    const testing::RefitSet& geostationary = testing::kDeepSpaceSets[3];
    const testing::RefitSet& drag = testing::kHardCases[5].set;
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
        bool bstarRescaled;
        const char* warningStart;  // "" for none
        bool distances;            // measured
    } kCases[] = {
        {"near-Earth", kIss1, kIss2, 10800, NearEarthDistance::Skip, false, false, "", false},
        {"near-Earth, measured", kIss1, kIss2, 10800, NearEarthDistance::Measure, false, false, "", true},
        {"geostationary", geostationary.line1, geostationary.line2, 10800, NearEarthDistance::Skip, true, false, "",
         true},
        {"a drag term rescaled", drag.line1, drag.line2, 10800, NearEarthDistance::Skip, true, true, "", true},
        {"out of reach, refitted nearer", kFlatLine1, kFlatLine2, -25200, NearEarthDistance::Skip, true, false,
         "refitted to ", true},
        {"out of reach, not improved", kFlatLine1, kFlatLine2, 10800, NearEarthDistance::Skip, false, false,
         "not refitted, the plain shift is kept (", true},
        {"the original fails at its epoch", kFallbacks[1].line1, kFallbacks[1].line2, 3600, NearEarthDistance::Skip,
         false, false, "not refitted, the plain shift is kept: the original set does not propagate", false},
        {"a drag term that is no number", unreadable1, geostationary.line2, 10800, NearEarthDistance::Skip, false, false,
         "not refitted, the plain shift is kept: a field that the propagator reads", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Lines plain = PlainShift({c.line1, c.line2}, c.delay);
        Lines lines = plain;
        const SetRefit r = RefitShiftedLines({c.line1, c.line2}, lines.line1, lines.line2, c.delay, c.nearEarth);
        EXPECT_EQ(r.refitted, c.refitted);
        EXPECT_EQ(r.bstarRescaled, c.bstarRescaled);
        EXPECT_EQ(r.warning.rfind(c.warningStart, 0), 0u) << r.warning;
        EXPECT_EQ(r.warning.empty(), *c.warningStart == '\0') << r.warning;
        EXPECT_EQ(std::isfinite(r.plainDistanceM), c.distances);
        EXPECT_EQ(lines.line1 != plain.line1, c.bstarRescaled);
        if (!c.refitted) {
            EXPECT_EQ(lines.line2, plain.line2);
            if (c.distances) {
                EXPECT_EQ(r.writtenDistanceM, r.plainDistanceM);
            } else {
                EXPECT_TRUE(std::isnan(r.writtenDistanceM));
            }
            continue;
        }
        EXPECT_LT(r.writtenDistanceM, r.plainDistanceM);
        EXPECT_EQ(lines.line2.substr(0, 8), plain.line2.substr(0, 8));
        EXPECT_EQ(lines.line2.substr(63, 5), plain.line2.substr(63, 5));
        EXPECT_NE(lines.line2.substr(8, 55), plain.line2.substr(8, 55));
        EXPECT_EQ(StoredChecksum(lines.line2), ExpectedChecksum(lines.line2));
        EXPECT_EQ(lines.line1.substr(0, 53) + lines.line1.substr(61, 7),
                  plain.line1.substr(0, 53) + plain.line1.substr(61, 7));
        if (c.bstarRescaled) {
            EXPECT_EQ(StoredChecksum(lines.line1), ExpectedChecksum(lines.line1));
        }
    }
}

// The whole of --refit for one set held as text: the plain shift written first, with its
// checksums as they were, then the refit where it comes closer.
TEST(RefitElementSet, ShiftsThenRefitsOneSetHeldAsText) {
    const testing::RefitSet& drag = testing::kHardCases[5].set;
    const std::optional<RefittedSet> nearEarth =
        RefitElementSet("1 25544U 98067A   24187.50000000  .00016717  00000-0  10270-3 0  9992",
                        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537", 3600);
    ASSERT_TRUE(nearEarth);
    EXPECT_EQ(nearEarth->line1, "1 25544U 98067A   24187.54166668  .00016717  00000-0  10270-3 0  9992");
    EXPECT_EQ(nearEarth->line2, "2 25544  51.6416 262.5038 0006703 130.5360 325.0288 15.72125391563537");
    EXPECT_FALSE(nearEarth->refit.refitted);
    EXPECT_EQ(nearEarth->refit.warning, "");

    const std::optional<RefittedSet> refitted = RefitElementSet(drag.line1, drag.line2, 10800);
    ASSERT_TRUE(refitted);
    const Lines plain = PlainShift({drag.line1, drag.line2}, 10800);
    EXPECT_TRUE(refitted->refit.refitted);
    EXPECT_TRUE(refitted->refit.bstarRescaled);
    EXPECT_EQ(refitted->line1.substr(0, 53) + refitted->line1.substr(61, 7),
              plain.line1.substr(0, 53) + plain.line1.substr(61, 7));
    EXPECT_EQ(StoredChecksum(refitted->line1), ExpectedChecksum(refitted->line1));
    EXPECT_EQ(StoredChecksum(refitted->line2), ExpectedChecksum(refitted->line2));
    EXPECT_LT(refitted->refit.writtenDistanceM, refitted->refit.plainDistanceM);

    std::string badEpoch = drag.line1;
    badEpoch.replace(20, 3, "0x7");
    EXPECT_FALSE(RefitElementSet(badEpoch, drag.line2, 10800));
}

// More decimals (as a mean-elements message may carry) bring the written set closer: the
// fields as a reader takes them from their printed text start at the target.
TEST(RefitShiftedSet, HonoursTheDecimalsTheFieldsAreWrittenWith) {
    const testing::RefitSet& set = testing::kDeepSpaceSets[3];  // geostationary
    const Shifted s = Shift(set.line1, set.line2, 10800);
    const FieldDecimals fine{8, 8, 10, 8, 8, 12, 100.0, 5};
    const RefitResult r = RefitShiftedSet(s.originalElements, s.plainElements, 10800, fine);
    ASSERT_EQ(r.outcome, RefitOutcome::Refitted) << r.reason;
    EXPECT_LT(r.resolutionM, 0.01);
    EXPECT_LT(r.writtenDistanceM, 0.01);
    const auto read = [](std::int64_t count, int decimals) {
        return std::strtod(FixedDecimal(count, decimals).c_str(), nullptr);
    };
    MeanElements printed = s.plainElements;
    printed.inclinationDeg = read(r.fields.inclination, fine.inclination);
    printed.raanDeg = read(r.fields.raan, fine.raan);
    printed.eccentricity = read(r.fields.eccentricity, fine.eccentricity);
    printed.argPerigeeDeg = read(r.fields.argPerigee, fine.argPerigee);
    printed.meanAnomalyDeg = read(r.fields.meanAnomaly, fine.meanAnomaly);
    printed.meanMotionRevPerDay = read(r.fields.meanMotion, fine.meanMotion);
    EXPECT_NEAR(DistanceM(printed, TargetKm(s.originalElements, 10800)), r.writtenDistanceM, 1e-6);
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

// The drag term in line 1's implied-decimal form, five digits after the point and a power
// of ten, then column 69.
TEST(WriteBstarField, WritesTheImpliedDecimalFormThenTheChecksum) {
    const std::string line1 = testing::kHardCases[5].set.line1;  // "... .00015000  00000-0  34000-2 0  8831"
    const struct {
        std::int64_t mantissa;
        int exponent;
        std::string expected;
    } kCases[] = {
        {28781, -8, "1 51230U 22013B   22075.87563037  .00015000  00000-0  28781-3 0  8831"},
        {-12345, -9, "1 51230U 22013B   22075.87563037  .00015000  00000-0 -12345-4 0  8832"},
        {99999, -5, "1 51230U 22013B   22075.87563037  .00015000  00000-0  99999+0 0  8836"},
        {10000, -14, "1 51230U 22013B   22075.87563037  .00015000  00000-0  10000-9 0  8832"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        std::string written = line1;
        WrittenFields fields;
        fields.bstar = c.mantissa;
        fields.bstarExponent = c.exponent;
        WriteBstarField(written.data(), written.size(), fields);
        EXPECT_EQ(written, c.expected);
        EXPECT_NEAR(ReadTleLines(written, testing::kHardCases[5].set.line2)->bstar,
                    static_cast<double>(c.mantissa) * std::pow(10.0, c.exponent), 1e-20);
    }
}

// A mean-elements record's fitted values as its element-set lines carry them.
TEST(ToElementSetDecimals, RoundsHalfUpWrapsAnglesAndKeepsTheColumnsLimits) {
    const FieldDecimals fine{6, 8, 10, 5, 4, 12, 100.0, 8};
    const WrittenFields rounded =
        ToElementSetDecimals({51641650, 35999995000, 67034999, 13053605, 3250288, 15721253914999, 34000499, -11}, fine);
    EXPECT_EQ(rounded.inclination, 516417);     // 51.641650 -> 51.6417: a half goes up
    EXPECT_EQ(rounded.raan, 0);                 // 359.99995000 -> 360.0000 is 0.0000
    EXPECT_EQ(rounded.eccentricity, 67035);     // 0.0067034999 -> 0.0067035
    EXPECT_EQ(rounded.argPerigee, 1305361);     // 130.53605 -> 130.5361
    EXPECT_EQ(rounded.meanAnomaly, 3250288);    // already four decimals
    EXPECT_EQ(rounded.meanMotion, 1572125391);  // 15.721253914999 -> 15.72125391
    EXPECT_EQ(rounded.bstar, 34000);            // 0.00034000499 -> 0.00034000 in five digits
    EXPECT_EQ(rounded.bstarExponent, -8);

    const WrittenFields limits =
        ToElementSetDecimals({1800000, 0, 99999999, 0, 0, 999999999999, -99999950, -12}, {5, 4, 8, 4, 4, 10, 100.0, 8});
    EXPECT_EQ(limits.inclination, 180000);      // 18.00000 -> 18.0000
    EXPECT_EQ(limits.eccentricity, 9999999);    // 0.99999999 would round to 1.0000000: seven nines
    EXPECT_EQ(limits.meanMotion, 9999999999);   // 99.9999999999 would round to 100.00000000
    EXPECT_EQ(limits.bstar, -10000);            // -0.00009999995 rounds to -0.00010000: one digit shorter
    EXPECT_EQ(limits.bstarExponent, -8);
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

}  // namespace
}  // namespace velmora::orbit
