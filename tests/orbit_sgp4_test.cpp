// The propagator against the published verification sets and their expected states, and
// the reading of an element set's fixed columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/set_refit.h"
#include "orbit/sgp4.h"

namespace velmora::orbit {
namespace {

// The tolerance of python3-sgp4's own comparison with these files.
constexpr double kToleranceKm = 2e-7;

struct VerificationSet {
    std::string line1, line2;
    double start = 0.0, stop = 0.0, step = 0.0;  // minutes, from the columns after 69
};

struct ExpectedRow {
    double minutes;
    std::array<double, 6> state;
};

struct ExpectedBlock {
    std::string satnum;
    std::vector<ExpectedRow> rows;
};

std::vector<VerificationSet> ReadVerificationSets(const std::string& path) {
    std::ifstream in(path);
    std::vector<VerificationSet> sets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("1 ", 0) == 0) {
            sets.push_back({line, "", 0, 0, 0});
        } else if (line.rfind("2 ", 0) == 0 && !sets.empty()) {
            sets.back().line2 = line;
            std::istringstream times(line.substr(69));
            times >> sets.back().start >> sets.back().stop >> sets.back().step;
        }
    }
    return sets;
}

std::vector<ExpectedBlock> ReadExpected(const std::string& path) {
    std::ifstream in(path);
    std::vector<ExpectedBlock> blocks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            blocks.push_back({line.substr(0, line.find(' ')), {}});
        } else if (!blocks.empty()) {
            std::istringstream fields(line);
            ExpectedRow row{};
            fields >> row.minutes;
            for (double& value : row.state) fields >> value;
            if (fields) blocks.back().rows.push_back(row);
        }
    }
    return blocks;
}

// The times of a run: the epoch, then from the start by steps up to the stop, which
// closes the run even when it is not a whole step on.
std::vector<double> RunTimes(const VerificationSet& set) {
    std::vector<double> times{0.0};
    double t = set.start;
    if (std::fabs(t) > 1e-8) t -= set.step;
    while (t < set.stop) {
        t = std::min(t + set.step, set.stop);
        times.push_back(t);
    }
    return times;
}

// Why the runs that end early end, as python3-sgp4 reports it for the same time.
PropagationError ExpectedStop(const std::string& satnum) {
    static const std::map<std::string, PropagationError> stops = {
        {"22312", PropagationError::Eccentricity}, {"28350", PropagationError::Eccentricity},
        {"28872", PropagationError::Decayed},      {"29141", PropagationError::Decayed},
        {"20413", PropagationError::Decayed},      {"33333", PropagationError::SemiLatusRectum},
        {"33334", PropagationError::PerturbedEccentricity},
    };
    const auto found = stops.find(satnum);
    return found == stops.end() ? PropagationError::None : found->second;
}

TEST(Sgp4Verification, EverySetAndTimeAgreesWithTheExpectedStates) {
    const std::string dir = VELMORA_SGP4_DATA;
    const std::vector<VerificationSet> sets = ReadVerificationSets(dir + "/SGP4-VER.TLE");
    const std::vector<ExpectedBlock> expected = ReadExpected(dir + "/tcppver.out");
    ASSERT_FALSE(sets.empty()) << "no verification sets in " << dir << " (python3-sgp4 is installed by scripts/setup.sh)";
    ASSERT_EQ(sets.size(), expected.size());

    int compared = 0, stoppedEarly = 0;
    double worstKm = 0.0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const VerificationSet& set = sets[i];
        SCOPED_TRACE(set.line1.substr(2, 5));
        ASSERT_EQ(std::stoi(set.line1.substr(2, 5)), std::stoi(expected[i].satnum));
        const auto elements = ReadTleLines(set.line1, set.line2);
        ASSERT_TRUE(elements);
        const Propagator propagator(*elements);
        const std::vector<double> times = RunTimes(set);
        const std::vector<ExpectedRow>& rows = expected[i].rows;
        ASSERT_LE(rows.size(), times.size());
        // The program that wrote the file prints the epoch line even when the epoch fails;
        // it then repeats the last state it had, the previous set's.
        std::size_t ownRows = rows.size();
        if (ownRows == 1 && i > 0 && !expected[i - 1].rows.empty() &&
            rows[0].state == expected[i - 1].rows.back().state) {
            ownRows = 0;
        }

        for (std::size_t j = 0; j < ownRows; ++j) {
            ASSERT_NEAR(rows[j].minutes, times[j], 1e-7);
            const Propagation p = propagator.At(times[j]);
            ASSERT_EQ(p.error, PropagationError::None) << "at " << times[j] << " min: " << Describe(p.error);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(p.state.positionKm[c], rows[j].state[c], kToleranceKm) << "at " << times[j] << " min";
                EXPECT_NEAR(p.state.velocityKmPerS[c], rows[j].state[3 + c], kToleranceKm) << "at " << times[j] << " min";
                worstKm = std::max({worstKm, std::fabs(p.state.positionKm[c] - rows[j].state[c]),
                                    std::fabs(p.state.velocityKmPerS[c] - rows[j].state[3 + c])});
            }
            ++compared;
        }
        // Where the expected run stops early, the model stops there with an error.
        if (ownRows < times.size()) {
            const Propagation p = propagator.At(times[ownRows]);
            EXPECT_EQ(p.error, ExpectedStop(set.line1.substr(2, 5))) << "at " << times[ownRows] << " min";
            ++stoppedEarly;
        }
    }
    std::cout << sets.size() << " sets, " << compared << " states compared, " << stoppedEarly
              << " runs stop with an error; largest difference " << worstKm << " (km, km/s)\n";
}

// The deep-space decision without initialisation, from the elements or from line 2 alone,
// is the one the propagator makes.
TEST(Sgp4Verification, DeepSpaceDecisionMatchesThePropagators) {
    const std::vector<VerificationSet> sets = ReadVerificationSets(std::string(VELMORA_SGP4_DATA) + "/SGP4-VER.TLE");
    ASSERT_FALSE(sets.empty());
    int deep = 0;
    for (const VerificationSet& set : sets) {
        const auto elements = ReadTleLines(set.line1, set.line2);
        ASSERT_TRUE(elements);
        EXPECT_EQ(IsDeepSpace(*elements), Propagator(*elements).DeepSpace()) << set.line1;
        EXPECT_EQ(IsDeepSpaceLine2(set.line2), IsDeepSpace(*elements)) << set.line2;
        deep += IsDeepSpace(*elements);
    }
    EXPECT_GT(deep, 0);
    EXPECT_LT(deep, static_cast<int>(sets.size()));
}

// Around the 225-minute boundary the decision follows the recovered mean motion, not the
// element set's own: 6.4 rev/day is a period of exactly 225 minutes before recovery.
TEST(Sgp4DeepSpaceDecision, UsesTheRecoveredMeanMotion) {
    MeanElements e;
    e.eccentricity = 0.001;
    e.meanMotionRevPerDay = 6.4;
    e.inclinationDeg = 0.0;  // recovery lowers the mean motion: period over 225
    EXPECT_TRUE(IsDeepSpace(e));
    e.inclinationDeg = 90.0;  // 3cos^2(i) - 1 < 0: recovery raises it
    EXPECT_FALSE(IsDeepSpace(e));
}

struct ReadCase {
    const char* name;
    std::string line1, line2;
    double bstar, nddot, ndot;
};

const std::string kLine2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";

const ReadCase kReads[] = {
    {"positive drag, zero second derivative",
     "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927", kLine2, -0.11606e-4, 0.0, -0.00002182},
    {"positive exponent sign and a second derivative",
     "1 25544U 98067A   08264.51782528  .00002182  12345+1  16538-3 0  2927", kLine2, 0.16538e-3, 1.2345, 0.00002182},
    {"negative second derivative",
     "1 25544U 98067A   08264.51782528  .00002182 -12345-5  16538-3 0  2927", kLine2, 0.16538e-3, -0.12345e-5,
     0.00002182},
};

TEST(ReadTleLines, ReadsTheFixedColumns) {
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.name);
        const auto e = ReadTleLines(c.line1, c.line2);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->epochYear, 8);
        EXPECT_EQ(e->epochDay, 264.51782528);
        EXPECT_DOUBLE_EQ(e->bstar, c.bstar);
        EXPECT_DOUBLE_EQ(e->meanMotionDdot, c.nddot);
        EXPECT_EQ(e->meanMotionDot, c.ndot);
        EXPECT_EQ(e->inclinationDeg, 51.6416);
        EXPECT_EQ(e->raanDeg, 247.4627);
        EXPECT_EQ(e->eccentricity, 0.0006703);
        EXPECT_EQ(e->argPerigeeDeg, 130.5360);
        EXPECT_EQ(e->meanAnomalyDeg, 325.0288);
        EXPECT_EQ(e->meanMotionRevPerDay, 15.72125391);
    }
}

TEST(ReadTleLines, RefusesWhatIsNotAnElementSet) {
    const std::string line1 = kReads[0].line1;
    EXPECT_FALSE(ReadTleLines(line1.substr(0, 60), kLine2));
    EXPECT_FALSE(ReadTleLines(line1, kLine2.substr(0, 62)));
    std::string badExponent = line1;
    badExponent[59] = 'x';
    EXPECT_FALSE(ReadTleLines(badExponent, kLine2));
    std::string badInclination = kLine2;
    badInclination[10] = 'o';
    EXPECT_FALSE(ReadTleLines(line1, badInclination));
}

}  // namespace
}  // namespace velmora::orbit
