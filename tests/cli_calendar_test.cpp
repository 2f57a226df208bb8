// velmora-cli and the calendar: moving to an instant years away from the set, results
// outside their year or outside the years a two-digit year stands for, and the fraction
// of --now for mean-elements records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::CliRun;
using testing::Line1;
using testing::Line2;

class CliCalendarTest : public testing::CliRunner {};

std::string SetOf(const std::string& year, const std::string& epoch) {
    return "ISS\n" + Line1(year, epoch) + "\n" + Line2("247.4627") + "\n";
}

// Both element-set routes, the catalog and the desktop form's.
const char* const kSetRoutes[] = {"", "--form "};

TEST_F(CliCalendarTest, NowYearsAwayLandsInTheClocksYear) {
    struct Case {
        const char* name;
        std::string set;
        const char* now;
        const char* yearAndEpoch;  // line 1, columns 19-32
    };
    const Case kCases[] = {
        {"2008 to 2026", SetOf("08", "200.00000000"), "2026-04-10T12:00:00Z", "26100.50000001"},
        {"1999 to 2000", SetOf("99", "365.50000000"), "2000-01-01T00:00:00Z", "00001.00000001"},
        {"2010 back to 2008", SetOf("10", "100.25000000"), "2008-12-31T06:00:00Z", "08366.25000001"},
    };
    for (const Case& c : kCases) {
        for (const char* route : kSetRoutes) {
            SCOPED_TRACE(std::string(c.name) + " " + route);
            const CliRun run = Cli(std::string(route) + "--now " + c.now + " -", c.set);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.substr(4 + 18, 14), c.yearAndEpoch);
            EXPECT_EQ(run.err, "");
        }
    }
}

}  // namespace
}  // namespace velmora
