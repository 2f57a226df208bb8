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

// --now names an instant with its century: the shift counts every day from the set's
// epoch (its two digits read as 1957-2056) to it, and a result that two digits cannot
// hold is warned about instead of landing a century off.
TEST_F(CliCalendarTest, NowCountsTheWholeTimeToItsInstant) {
    struct Case {
        const char* name;
        std::string set;
        const char* now;
        const char* yearAndEpoch;  // line 1, columns 19-32
        const char* raan;          // line 2, columns 18-25: the shift's turn
        const char* lies;          // the year of the warning
    };
    const Case kCases[] = {
        {"last hour of 2056 to 2057", SetOf("56", "366.95833333"), "2057-01-01T00:00:00Z", "57001.00000001",
         "262.5038", "2057"},
        {"a century back", SetOf("24", "045.50000000"), "1924-01-17T00:00:00Z", "24017.00000001", " 38.5204", "1924"},
        {"a century on", SetOf("24", "045.50000000"), "2124-01-17T00:00:00Z", "24017.00000001", " 39.2373", "2124"},
        {"2100 has no 29 February", SetOf("24", "045.50000000"), "2100-03-01T00:00:00Z", "00060.00000001",
         " 82.4016", "2100"},
    };
    for (const Case& c : kCases) {
        for (const char* route : {"", "--form ", "--refit "}) {
            SCOPED_TRACE(std::string(c.name) + " " + route);
            const CliRun run = Cli(std::string(route) + "--now " + c.now + " -", c.set);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.substr(4 + 18, 14), c.yearAndEpoch);
            EXPECT_EQ(run.out.substr(4 + 70 + 17, 8), c.raan);
            EXPECT_THAT(run.err, HasSubstr(std::string("the shifted epoch lies in ") + c.lies +
                                           ", outside the years 1957-2056 of a two-digit year"));
        }
    }
}

// A record's element-set lines go to the instant as a set on its own does, into the
// instant's year, however far the record's EPOCH moves.
TEST_F(CliCalendarTest, NowMovesARecordsElementSetLinesToTheInstantsYear) {
    const std::string message = "[{\"OBJECT_NAME\": \"A\", \"EPOCH\": \"2024-01-17T00:00:00.000000\", "
                                "\"RA_OF_ASC_NODE\": 247.4627,\n  \"TLE_LINE1\": \"" + Line1("24", "017.00000000") +
                                "\", \"TLE_LINE2\": \"" + Line2("247.4627") + "\"}]\n";
    const struct {
        const char* now;
        const char* yearAndEpoch;
        const char* says;  // empty: no warning
    } kCases[] = {
        {"2030-06-01T00:00:00Z", "30152.00000001", ""},
        {"1924-01-17T00:00:00Z", "24017.00000001", "TLE_LINE1: the shifted epoch lies in 1924"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.now);
        const CliRun run = Cli(std::string("--now ") + c.now + " -", message);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr(Line1("", "").substr(0, 18) + c.yearAndEpoch));
        if (*c.says == '\0') {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_THAT(run.err, HasSubstr(c.says));
        }
    }
}

// An epoch field that names no day is refused with the field's text, on every route that
// reads element sets, rather than rewritten as a plausible epoch.
TEST_F(CliCalendarTest, AnEpochThatNamesNoDayIsRefused) {
    const struct {
        std::string year, epoch;
        const char* says;
    } kCases[] = {
        {"08", "-264.5178252", "the epoch field '-264.5178252' is not a day of year and its fraction"},
        {"08", "000.00000000", "the epoch field '000.00000000' names no day of 2008 (001-366)"},
        {"07", "366.00000000", "the epoch field '366.00000000' names no day of 2007 (001-365)"},
        {"-1", "264.51782528", "the year field '-1' is not two digits"},
    };
    for (const auto& c : kCases) {
        for (const char* route : {"--hours 1 ", "--form --hours 1 ", "--now 2024-01-17T00:00:00Z "}) {
            SCOPED_TRACE(c.year + c.epoch + " " + route);
            const CliRun run = Cli(std::string(route) + "-", SetOf(c.year, c.epoch));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_THAT(run.err, HasSubstr(c.says));
        }
        SCOPED_TRACE(c.year + c.epoch + " in a record");
        const CliRun record = Cli("--hours 1 -", "[{\"OBJECT_NAME\": \"A\", \"EPOCH\": \"2008-01-17T00:00:00\", "
                                                 "\"RA_OF_ASC_NODE\": 247.4627,\n  \"TLE_LINE1\": \"" +
                                                     Line1(c.year, c.epoch) + "\", \"TLE_LINE2\": \"" +
                                                     Line2("247.4627") + "\"}]\n");
        EXPECT_EQ(record.status, 1);
        EXPECT_THAT(record.err, HasSubstr(std::string("TLE_LINE1: ") + c.says));
    }
}

TEST_F(CliCalendarTest, AResultOutsideTheYearsOfTheYearFieldIsWarnedAbout) {
    struct Case {
        const char* name;
        std::string set;
        const char* change;
        const char* yearAndEpoch;  // line 1, columns 19-32
        const char* says;          // empty: no warning
    };
    const Case kCases[] = {
        {"2056 into 2057", SetOf("56", "366.99999000"), "--seconds 10", "57001.00010575",
         "the shifted epoch lies in 2057, outside the years 1957-2056 of a two-digit year: year 57 reads as 1957"},
        {"1957 back into 1956", SetOf("57", "001.00000000"), "--hours -1", "56366.95833334",
         "the shifted epoch lies in 1956, outside the years 1957-2056 of a two-digit year: year 56 reads as 2056"},
        {"1999 into 2000 is no such case", SetOf("99", "365.50000000"), "--hours 24", "00001.50000001", ""},
    };
    for (const Case& c : kCases) {
        for (const char* route : kSetRoutes) {
            SCOPED_TRACE(std::string(c.name) + " " + route);
            const CliRun run = Cli(std::string(route) + c.change + " -", c.set);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.substr(4 + 18, 14), c.yearAndEpoch);
            if (*c.says == '\0') {
                EXPECT_EQ(run.err, "");
            } else {
                EXPECT_THAT(run.err, HasSubstr(std::string("velmora-cli: warning: standard input: ") +
                                               (*route == '\0' ? "line 1: " : "") + c.says));
            }
        }
    }
}

// A mean-elements record's element-set lines are moved as a catalog's set is, and the
// same warnings name the record.
TEST_F(CliCalendarTest, ElementSetLinesOfARecordWarnAsTheElementSetRoutesDo) {
    const auto record = [](const char* epoch, const std::string& year, const std::string& day) {
        return std::string("[{\"OBJECT_NAME\": \"A\", \"NORAD_CAT_ID\": 25544, \"EPOCH\": \"") + epoch +
               "\", \"RA_OF_ASC_NODE\": 247.4627,\n  \"TLE_LINE1\": \"" + Line1(year, day) +
               "\", \"TLE_LINE2\": \"" + Line2("247.4627") + "\"}]\n";
    };
    struct Case {
        const char* name;
        std::string message;
        const char* change;
        const char* line1YearAndEpoch;
        const char* says;
    };
    const Case kCases[] = {
        {"more than a year", record("2008-05-02T10:57:46.570464", "08", "123.45678901"), "--hours 20000",
         "09590.79012235", "the shifted epoch, day 590.79012235 of year 09, lies outside its year"},
        {"2056 into 2057", record("2056-366T23:59:59.136", "56", "366.99999000"), "--seconds 10", "57001.00010575",
         "the shifted epoch lies in 2057, outside the years 1957-2056 of a two-digit year"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(std::string(c.change) + " -", c.message);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr(Line1("", "").substr(0, 18) + c.line1YearAndEpoch));
        EXPECT_THAT(run.err, HasSubstr("velmora-cli: warning: standard input: record 1 (line 1, OBJECT_NAME A, "
                                       "NORAD_CAT_ID 25544): TLE_LINE1: " + std::string(c.says)));
    }
}

// A record moves to the instant with its fraction; an element set to the second that has
// begun, as the desktop clock shows it.
TEST_F(CliCalendarTest, NowsFractionMovesRecordsAndNotElementSets) {
    const std::string message = "[{\"OBJECT_NAME\": \"A\", \"EPOCH\": \"2024-01-17T00:00:00.000000\", "
                                "\"RA_OF_ASC_NODE\": 247.4627}]\n";
    const CliRun record = Cli("--now 2024-01-18T00:00:00.9Z --json -", message);
    ASSERT_EQ(record.status, 0) << record.err;
    const auto report = nlohmann::json::parse(record.out);
    EXPECT_EQ(report["records"][0]["modifiedEpoch"], "2024-01-18T00:00:01.000000");
    EXPECT_EQ(report["records"][0]["shiftSeconds"], 86401);

    for (const char* route : kSetRoutes) {
        SCOPED_TRACE(route);
        const CliRun set = Cli(std::string(route) + "--now 2009-02-13T23:31:30.9Z -", SetOf("09", "044.50000000"));
        EXPECT_EQ(set.status, 0);
        EXPECT_EQ(set.out.substr(4 + 18, 14), "09044.98020834");  // shifted by 41490 s, to 23:31:30
    }
}

}  // namespace
}  // namespace velmora
