// velmora-cli as a script uses it: the real program, its output bytes and exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli_run.h"
#include "cli_runner.h"
#include "core/tle_checksum.h"
#include "fault_injection_system.h"
#include "omm/form_detection.h"
#include "omm_fixtures.h"
#include "temp_folder.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::kWorkedExample;
using testing::Line1;
using testing::Line2;
using testing::ReadBytes;
using testing::TempFolder;

using testing::CliRun;

// Adds nothing to the runner; it gives these tests their own suite name and is the base for the
// narrower suites further down. GoogleTest builds a new fixture object for each test, so files a
// test leaves in `folder` are not seen by the next one, and the order of the tests does not
// matter.
class CliTest : public testing::CliRunner {};

const std::string kAdjusted = "ISS (ZARYA)\r\n" + Line1("08", "123.51928902") + "\r\n" + Line2("270.0243");

// Runs one shift through several spellings and compares whole streams, so a stray byte on either
// output fails the test as surely as a wrong digit does.
TEST_F(CliTest, PrintsTheAdjustedBytesAndNothingElse) {
    // The blank in the name shows that the path survives as a single argument once it is quoted.
    const std::string file = folder.Write("any name.txt", kWorkedExample);
    // The spellings all come to 90 minutes: 60 + 30, 90 alone, and 120 - 30. That is why a single
    // expected text serves for the whole list, and a new entry has to keep to the same sum.
    const std::string kArguments[] = {"--form --hours 1 --minutes 30 " + Quoted(file),
                                      "--form --minutes=90 " + Quoted(file), "--form --hours 2 --minutes -30 -",
                                      "--hours 1 --minutes 30 -"};  // the catalog route, one set without a last line end
    const std::string input = kWorkedExample.substr(0, kWorkedExample.size() - 2);
    for (const std::string& arguments : kArguments) {
        SCOPED_TRACE(arguments);
        // The prefix of the argument text picks the input. An entry for the form must therefore
        // begin with --form, or it would be given the shortened set.
        const CliRun run = Cli(arguments, arguments.find("--form") == 0 ? kWorkedExample : input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kAdjusted);
        EXPECT_EQ(run.err, "");
    }
}

// Checks the report's texts against a shift with mixed signs: -2 hours and +15 seconds give -7200
// + 15 = -7185 seconds, and -7185 / 86400 is the -0.08315972 day of userDelta.
TEST_F(CliTest, JsonReportsTheFormsTexts) {
    const CliRun run = Cli("--form --hours=-2 --seconds 15 --json -", kWorkedExample + "\xE9");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["adjustedTle"], "ISS (ZARYA)\r\n" + Line1("08", "123.37362930") + "\r\n" + Line2("217.4432"));
    // The day fraction written as a clock time: 0.45678901 of 86400 seconds is 39466.57 seconds,
    // or 10:57:46.57. Taking 7185 seconds (1:59:45) from it gives the 08:58:01.57 of the next
    // check.
    EXPECT_EQ(report["originalEpoch"], "123:10:57:46.57");
    EXPECT_EQ(report["modifiedEpoch"], "123:08:58:01.57");
    EXPECT_EQ(report["userDelta"], "-0.08315972");
    EXPECT_EQ(report["realTimeDelta"], "0");
    EXPECT_EQ(report["shiftSeconds"], -7185);
    EXPECT_EQ(report["mode"], "user");

    // A title byte outside ASCII is read as Latin-1: 0xB0 has to arrive as U+00B0. That character
    // takes two bytes in UTF-8, hence the comparison of the first two bytes of the parsed string.
    const CliRun latin1 = Cli("--form --json -", "\xB0 title\n" + Line1("08", "123.45678901") + "\n" + Line2("247.4627"));
    EXPECT_EQ(nlohmann::json::parse(latin1.out)["adjustedTle"].get<std::string>().substr(0, 2), "\u00B0");
}

TEST_F(CliTest, OutputFileReceivesTheBytes) {
    // The old content is much longer than the result, so an output written over it without being
    // cut to length would leave a tail of 'o' and fail the comparison.
    const std::string out = folder.Write("out.tce", std::string(1000, 'o'));
    const CliRun run = Cli("--form --hours 1 --minutes 30 -o " + Quoted(out) + " -", kWorkedExample);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(out), kAdjusted);
}

// The given instant falls on day 31 + 13 = 44 of 2009, the day of the set's epoch. From noon
// (044.5) to 23:31:30 there are 11:31:30, which is 41490 seconds or about 0.4802083 day.
TEST_F(CliTest, NowShiftsToTheGivenInstant) {
    const std::string set = "ISS\n" + Line1("09", "044.50000000") + "\n" + Line2("247.4627") + "\n";
    const CliRun run = Cli("--form --now 2009-02-13T23:31:30Z --json -", set);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["mode"], "real-time");
    EXPECT_EQ(report["realTimeDelta"], "0.48020832");
    EXPECT_EQ(report["userDelta"], "0.00000000");  // from the first conversion, without a change
    EXPECT_EQ(report["shiftSeconds"], 41490);
    EXPECT_EQ(report["modifiedEpoch"], "044:23:31:30.00");
    // Here the RAAN passes a full turn: 247.4627 + 173.3483 = 420.8110, which is written as
    // 60.8110. The blank in front keeps the field eight columns wide.
    EXPECT_EQ(report["adjustedTle"], "ISS\n" + Line1("09", "044.98020834") + "\n" + Line2(" 60.8110"));
}

// The result depends on the moment of the run, so only the exit status and the mode can be
// checked. The arithmetic of a clock shift is covered with a given instant instead.
TEST_F(CliTest, RealTimeUsesTheSystemClock) {
    const CliRun run = Cli("--form --real-time --json -", kWorkedExample);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["mode"], "real-time");
}

// Status 1 stands for input that cannot be read or converted, status 2 for a command line that is
// refused. In both cases standard output stays empty, so a script that pipes it onward passes on
// nothing half done.
TEST_F(CliTest, FailuresGiveAMessageAndNoOutput) {
    struct Case {
        const char* name;
        std::string arguments;
        std::string input;
        int status;
        const char* message;
    };
    // The rows with status 2 are given a good element set, so the refusal can come from the
    // arguments alone. 2147483648 is 2^31, one more than a signed 32-bit number holds, and
    // 2009-02-30 is well formed but not a day of the calendar.
    const Case kCases[] = {
        {"missing file", Quoted(folder.Path("missing.tle")), "", 1, "missing.tle"},
        {"text too short for the form", "--form -", "ISS\n1 25544U\n2 25544", 1, "line 2"},
        {"text too short", "-", "ISS\n1 25544U\n2 25544", 1, "line 2: line 1 has 8 columns"},
        {"empty input", "-", "", 1, "no element set found"},
        {"empty input for the form", "--form -", "", 1, "element set"},
        {"--form and --all", "--form --all -", kWorkedExample, 2, "usage"},
        {"hours not a number", "--hours x -", kWorkedExample, 2, "usage"},
        {"hours beyond 32 bits", "--hours 2147483648 -", kWorkedExample, 2, "usage"},
        {"unknown option", "--days 3 -", kWorkedExample, 2, "usage"},
        {"no file", "--hours 1", kWorkedExample, 2, "usage"},
        {"malformed instant", "--now 2009-02-30T00:00:00Z -", kWorkedExample, 2, "2009-02-30"},
        {"now and real-time together", "--now 2009-02-13T23:31:30Z --real-time -", kWorkedExample, 2, "usage"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
}

TEST_F(CliTest, AFailedSaveKeepsTheOldFile) {
    // The folder `missing` is not created, so the set converts and the failure comes from the
    // output path.
    const CliRun run = Cli("-o " + Quoted(folder.Path("missing/out.tce")) + " -", kWorkedExample);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("missing/out.tce"));

    const std::string shortInput = folder.Write("keep.tce", "previous");
    // The failure lies in the input here, and the output file already exists. It must keep its
    // bytes, so the output may not be emptied before the input has proved good.
    const CliRun failed = Cli("-o " + Quoted(shortInput) + " -", "too short");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ReadBytes(shortInput), "previous");
    const CliRun failedForm = Cli("--form -o " + Quoted(shortInput) + " -", "too short");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ReadBytes(shortInput), "previous");
}

// Ties the help text to what scripts and terminals expect of it: status 0, the usage on the first
// line, and lines that fit a narrow terminal.
TEST_F(CliTest, HelpStartsWithTheUsageAndFitsEightyColumns) {
    const CliRun help = Cli("--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the text.
    EXPECT_EQ(help.out.rfind("usage: velmora-cli ", 0), 0u);
    std::istringstream lines(help.out);
    // size() counts bytes, not columns. For plain ASCII the two agree; a character of several
    // bytes in the help would use up more of the 80 than it shows.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_THAT(help.out, HasSubstr("[-o OUT]"));
    EXPECT_THAT(help.out, HasSubstr("-o, --output OUT"));
    EXPECT_THAT(help.out, HasSubstr("--form"));
    const CliRun version = Cli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr("velmora-cli"));
}

// A catalog as scripts meet it: sets with and without titles, CR LF and LF, a blank line,
// a last set trimmed to 68 columns without a line end.
const std::string kPublished1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
// Column positions matter to the tests that cut this line: the RAAN lies in columns 18-25 (index
// 17, length 8) and the checksum '7' in column 69 (index 68).
const std::string kPublished2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
// The sets are kept apart from the line ends that join them, so that a test can load one alone and
// then put the catalog together again.
const std::string kCatalogSets[] = {
    kWorkedExample.substr(0, kWorkedExample.size() - 2),  // its own line end comes from the catalog
    Line1("07", "365.50000000") + "\n" + Line2(" 10.0000"),
    "SAT 3\n" + kPublished1 + "\n" + kPublished2.substr(0, 68),
};
const std::string kCatalog = kCatalogSets[0] + "\r\n" + kCatalogSets[1] + "\n\n" + kCatalogSets[2];

// Builds the expected catalog from runs of the form on one set at a time, then asks the catalog
// route for the same bytes. The form thus serves as the reference, and the blank line and mixed
// line ends between the sets must come through unchanged.
TEST_F(CliTest, AllAdjustsEverySetAsIfEachWereLoadedAlone) {
    // Must match the separators used in kCatalog, in the same order. They are added here because a
    // set loaded alone is given without them.
    const std::string expectedEnds[] = {"\r\n", "\n\n", ""};
    std::string expected;
    for (std::size_t i = 0; i < std::size(kCatalogSets); ++i) {
        // A set without a title is loaded alone with an empty title line, which its output keeps first.
        const bool untitled = kCatalogSets[i].rfind("1 ", 0) == 0;
        // The line feed in front stands for the empty title of an untitled set. The output repeats
        // it as its first byte, which substr(1) drops again two lines further down.
        const CliRun alone = Cli("--form --hours 1 --minutes 30 -", (untitled ? "\n" : "") + kCatalogSets[i]);
        ASSERT_EQ(alone.status, 0) << alone.err;
        expected += alone.out.substr(untitled ? 1 : 0) + expectedEnds[i];
    }
    const CliRun all = Cli("--all --hours 1 --minutes 30 -", kCatalog);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(all.out, expected);
    // The first set comes out as the single-set path gives it, followed by its line end.
    EXPECT_EQ(all.out.substr(0, kAdjusted.size() + 2), kAdjusted + "\r\n");
    EXPECT_EQ(all.out.substr(kAdjusted.size() + 2, 72),
              Line1("07", "365.56250001") + "\n" + Line2(" 32.5616").substr(0, 2));

    // The same shift as one option and written to a file that does not exist yet; neither may
    // change the bytes.
    const std::string out = folder.Path("all.tce");
    EXPECT_EQ(Cli("--all --minutes=90 -o " + Quoted(out) + " -", kCatalog).status, 0);
    EXPECT_EQ(ReadBytes(out), expected);
}

// Without --form the report is an array with one object for each set, in the order of the input.
// The objects carry the same keys as the form's report, plus the line at which the set starts.
TEST_F(CliTest, AllWithJsonGivesOneObjectPerSet) {
    const CliRun run = Cli("--all --json --hours 1 --minutes 30 -", kCatalog);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto reports = nlohmann::json::parse(run.out);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["adjustedTle"], kAdjusted);
    EXPECT_EQ(reports[0]["modifiedEpoch"], "123:12:27:46.57");
    EXPECT_EQ(reports[1]["adjustedTle"], Line1("07", "365.56250001") + "\n" + Line2(" 32.5616"));
    // The third set has no worked example behind it: 0.51782528 of a day is 12:25:40.10, and 90
    // minutes later it is 13:55:40.10.
    EXPECT_EQ(reports[2]["modifiedEpoch"], "264:13:55:40.10");
    const int kFirstLines[] = {1, 4, 7};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i]["line"], kFirstLines[i]);
        EXPECT_EQ(reports[i]["shiftSeconds"], 5400);
        EXPECT_EQ(reports[i]["mode"], "user");
    }

    // With a clock each set is moved as the single-set path moves a loaded set.
    const std::string kNow = "--now 2009-02-13T23:31:30Z --json ";
    auto realTime = nlohmann::json::parse(Cli("--all " + kNow + "-", kCatalog).out);
    // `line` is the one key the form's report lacks. With it removed, the two objects must be
    // equal in every other key, the shift to the clock included.
    realTime[0].erase("line");
    EXPECT_EQ(realTime[0], nlohmann::json::parse(Cli("--form " + kNow + "-", kWorkedExample).out));
}

// A catalog is converted whole or not at all. Good sets stand before the bad one in all but the
// last row, so output started too early would show up either in the file or on standard output.
TEST_F(CliTest, AllRefusesTheWholeCatalogForOneBadSet) {
    const std::string shortSet = "SAT 4\n" + kPublished1 + "\n" + kPublished2.substr(0, 60) + "\n";
    const struct {
        const char* name;
        std::string input;
        const char* message;
    } kCases[] = {
        {"line 2 too short in the set at line 10", kCatalog + "\n" + shortSet, "line 12: line 2 has 60 columns"},
        {"stray line 4", kCatalogSets[0] + "\r\n" + "stray\n\n" + kCatalogSets[1], "line 4: not part of an element set"},
        {"line 1 without line 2", kCatalogSets[0] + "\r\n" + kPublished1 + "\n", "line 4: line 1 is not followed"},
        {"no set at all", "\n\n", "no element set found"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, so that a row which did damage the file could not spoil the
        // check of the next.
        const std::string out = folder.Write("out.tce", "previous");
        const CliRun run = Cli("--all --hours 1 -o " + Quoted(out) + " -", c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(out), "previous");
        // The same input without -o: the JSON array may not be opened and then abandoned, so
        // standard output must hold nothing, not even a bracket.
        const CliRun toStdout = Cli("--all --json -", c.input);
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, "");
    }
}

// Compares two whole reports, so --from and --to must agree with the typed change in mode, seconds
// and every digit of the result, not just in the adjusted set.
TEST_F(CliTest, FromToIsTheChangeTypedAsHoursMinutesSeconds) {
    // The difference is rounded to whole seconds, halves away from zero: 5400.5 becomes 5401 and
    // -1.5 becomes -2. From the last second of 2023 to the first of March 2024 there are 60 days
    // and 2 seconds, since February has 29 days: 1440 hours and 2 seconds.
    const struct {
        const char* from;
        const char* to;
        const char* typed;
    } kCases[] = {
        {"2024-03-01T10:00:00Z", "2024-03-01T11:30:00Z", "--hours 1 --minutes 30"},
        {"2024-03-01T10:00:00Z", "2024-03-01T07:59:45Z", "--hours=-2 --minutes=0 --seconds=-15"},
        {"2023-12-31T23:59:59Z", "2024-03-01T00:00:01Z", "--hours 1440 --seconds 2"},  // across a leap day
        {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z", ""},
        {"2024-03-01T10:00:00.25+00:00", "2024-03-01T11:30:00.75Z", "--hours 1 --minutes 30 --seconds 1"},
        {"2024-03-01T10:00:00.5Z", "2024-03-01T09:59:59Z", "--seconds=-2"},  // half a second away from zero
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        const CliRun fromTo = Cli(std::string("--form --json --from ") + c.from + " --to " + c.to + " -", kWorkedExample);
        const CliRun typed = Cli(std::string("--form --json ") + c.typed + " -", kWorkedExample);
        ASSERT_EQ(fromTo.status, 0) << fromTo.err;
        EXPECT_EQ(fromTo.out, typed.out);
    }
}

// --from and --to form a pair that excludes every other way to give a time change; one of them
// alone is refused as well.
TEST_F(CliTest, FromToRefusesOtherTimeChanges) {
    const std::string kFrom = "--from 2024-03-01T10:00:00Z ", kTo = "--to 2024-03-01T11:00:00Z ";
    // `--seconds 0` is refused although it would change nothing: it counts that the option was
    // given, not its value. The last entry fails because a date without a time of day is not an
    // instant.
    const std::string kArguments[] = {
        kFrom + kTo + "--hours 1 -",  kFrom + kTo + "--seconds 0 -", kFrom + kTo + "--now 2024-03-01T11:00:00Z -",
        kFrom + kTo + "--real-time -", kFrom + "-",                  kTo + "-",
        "--from 2024-03-01 " + kTo + "-",
    };
    for (const std::string& arguments : kArguments) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments, kWorkedExample);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("usage"));
    }
}

TEST_F(CliTest, FixChecksumsRewritesColumn69) {
    const std::string set = "SAT\n" + kPublished1 + "\n" + kPublished2 + "\n";
    // Epoch 264.58032529 and RAAN 270.0243: the digit sums give 3 and 3.
    const std::string fixed = "SAT\n1 25544U 98067A   08264.58032529 -.00002182  00000-0 -11606-4 0  2923\n"
                              "2 25544  51.6416 270.0243 0006703 130.5360 325.0288 15.72125391563533";
    EXPECT_EQ(Cli("--form --fix-checksums --minutes 90 -", set).out, fixed);
    EXPECT_EQ(Cli("--fix-checksums --minutes 90 -", set + set).out, fixed + "\n" + fixed + "\n");
    EXPECT_EQ(nlohmann::json::parse(Cli("--form --fix-checksums --json --minutes 90 -", set).out)["adjustedTle"], fixed);
    // Off by default: the loaded checksums stay.
    EXPECT_EQ(Cli("--form --minutes 90 -", set).out.back(), '7');
}

// A doubtful checksum is worth a warning but does not stop the conversion: the status stays 0 and
// the output equals that of a run without --check.
TEST_F(CliTest, CheckWarnsAboutWrongChecksumsAndChangesNothing) {
    const std::string good = "SAT\n" + kPublished1 + "\n" + kPublished2 + "\n";
    const std::string bad = "SAT\n" + kPublished1.substr(0, 68) + "5\n" + kPublished2.substr(0, 68) + "\n";
    const CliRun clean = Cli("--check --all -", good + good);
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");

    const CliRun run = Cli("--check --all -", good + bad);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Cli("--all -", good + bad).out);
    EXPECT_EQ(run.err,
              "velmora-cli: warning: standard input: element set at line 4: line 1 checksum is '5', its digits "
              "give '7'; line 2 has only 68 columns, no checksum in column 69\n");
    EXPECT_THAT(Cli("--form --check -", bad).err, HasSubstr("element set at line 1: line 1 checksum is '5'"));
}

// A catalog of `count` generated sets, titled, LF line ends.
std::string GeneratedCatalog(std::size_t count) {
    // Each set takes three lines and 145 bytes plus the digits of its number. Tests count on both:
    // the lines for the line numbers in messages, the size for passing the limits of buffers,
    // pipes and --form.
    std::string catalog;
    for (std::size_t i = 0; i < count; ++i) catalog += "SAT " + std::to_string(i) + "\n" + kPublished1 + "\n" + kPublished2 + "\n";
    return catalog;
}

// The faults of the old default, each with what a user now gets.
TEST_F(CliTest, TheDefaultConvertsEverySetOfTheInput) {
    const std::string catalogPath = folder.Write("catalog.tle", kCatalog + "\n");
    // Taken before the run below, which replaces the catalog on disk. The reference therefore
    // comes from the text in memory and not from the file that is being changed.
    const std::string expected = Cli("--all --hours 1 -", kCatalog + "\n").out;
    // Forgetting --all no longer replaces a catalog with its first set.
    EXPECT_EQ(Cli("--hours 1 " + Quoted(catalogPath) + " -o " + Quoted(catalogPath)).status, 0);
    EXPECT_EQ(ReadBytes(catalogPath), expected);
    // Guards the reference itself: nine line feeds mean that all nine lines of the catalog are
    // there, so two equally shortened outputs cannot pass as equal.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 9);

    // A plain two-line set, as many sources publish them.
    const CliRun twoLines = Cli("--minutes 90 -", kPublished1 + "\n" + kPublished2 + "\n");
    EXPECT_EQ(twoLines.status, 0);
    EXPECT_EQ(twoLines.out, "1 25544U 98067A   08264.58032529 -.00002182  00000-0 -11606-4 0  2927\n"
                            "2 25544  51.6416 270.0243 0006703 130.5360 325.0288 15.72125391563537\n");

    // Text after column 69 stays on every line, line 2 included.
    const CliRun trailing = Cli("--minutes 90 -", "T x\n" + kPublished1 + " a\n" + kPublished2 + " b\r\n");
    EXPECT_EQ(trailing.out, "T x\n1 25544U 98067A   08264.58032529 -.00002182  00000-0 -11606-4 0  2927 a\n"
                            "2 25544  51.6416 270.0243 0006703 130.5360 325.0288 15.72125391563537 b\r\n");
}

// Common number parsers such as strtod accept `nan`, `inf` and `1e308`, so a conversion that
// merely succeeds is not enough; the field must hold a usable plain number. The message names the
// line and quotes the field.
TEST_F(CliTest, FieldsThatAreNoNumberRefuseTheInput) {
    // The values are padded to the full width of their fields. With a shorter text the columns
    // behind it would move, and the input would be refused for another reason than the one tested.
    const struct {
        std::string input;
        const char* message;
    } kCases[] = {
        {"T\n" + Line1("08", "nan         ") + "\n" + Line2("247.4627") + "\n", "line 2: the epoch field 'nan         '"},
        {"T\n" + Line1("08", "123.45678901") + "\n" + Line2("inf     ") + "\n", "line 3: the RAAN field 'inf     '"},
        {"T\n" + Line1("08", "1e308       ") + "\n" + Line2("247.4627") + "\n", "line 2: the epoch field '1e308"},
        {"T\n" + Line1("0x", "123.45678901") + "\n" + Line2("247.4627") + "\n", "line 2: the year field '0x'"},
        {"T\n" + Line1("08", "abc         ") + "\n" + Line2("247.4627") + "\n", "the epoch field 'abc         ' is not a number"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.message);
        const std::string out = folder.Write("out.tce", "previous");
        const CliRun run = Cli("--hours 1 -o " + Quoted(out) + " -", c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(out), "previous");
        const CliRun toStdout = Cli("--hours 1 -", c.input);
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, "");
    }
}

// Time values are taken strictly: a whole value in another notation, such as 1e3 or 5.0, is
// refused, and so is a blank after the sign. 23:59:60 was a real leap second at the end of 2016,
// but the program's time does not count those.
TEST_F(CliTest, BadTimeValuesAreUsageErrors) {
    const struct {
        const char* arguments;
        const char* message;
    } kCases[] = {
        {"--hours ''", "--hours: '' is not a whole decimal number"},
        {"--hours 0x10", "'0x10'"},
        {"--minutes 1e3", "'1e3'"},
        {"--seconds '+ 5'", "'+ 5'"},
        {"--seconds 5.0", "'5.0'"},
        {"--now 2016-12-31T23:59:60Z", "leap seconds are not counted"},
        {"--from 2016-12-31T23:59:60Z --to 2017-01-01T00:00:00Z", "leap seconds are not counted"},
        {"--now 2024-01-01T00:00:00+01:00", "is not a UTC instant"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Cli(std::string(c.arguments) + " -", kWorkedExample);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // Fractions of a second and +00:00: the clock shows the second that has begun.
    EXPECT_EQ(Cli("--now 2009-02-13T23:31:30.999+00:00 -", kWorkedExample).out,
              Cli("--now 2009-02-13T23:31:30Z -", kWorkedExample).out);
}

// The limit keeps a file of the wrong kind from flooding the terminal. Of 25 faulty lines ten are
// reported, and the eleventh message gives the other 15 as a number.
TEST_F(CliTest, AtMostTenLineErrorsThenACount) {
    std::string junk;
    for (int i = 0; i < 25; ++i) junk += "junk\n";
    const CliRun run = Cli("-", junk + GeneratedCatalog(1));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 11);
    EXPECT_THAT(run.err, HasSubstr("line 10: not part of an element set"));
    EXPECT_THAT(run.err, ::testing::EndsWith("velmora-cli: \u2026 and 15 more\n"));
}

TEST_F(CliTest, LongLinesAreRefusedAndAnyLengthOfInputStreams) {
    const CliRun longLine = Cli("-", GeneratedCatalog(2) + std::string(5000, 'x') + "\n" + GeneratedCatalog(1));
    EXPECT_EQ(longLine.status, 1);
    EXPECT_THAT(longLine.err, HasSubstr("line 7: the line is longer than 4096 characters"));

    // More than the 64 MiB that --form reads: the catalog streams through.
    const std::string large = GeneratedCatalog(450000);
    ASSERT_GT(large.size(), 64u * 1024 * 1024);
    const std::string path = folder.Write("large.tle", large);
    const std::string out = folder.Path("large.tce");
    const CliRun run = Cli("--minutes 1 -o " + Quoted(out) + " " + Quoted(path));
    EXPECT_EQ(run.status, 0) << run.err;
    // New values take the place of old ones in columns of fixed width, so the size must not
    // change. That is a cheap check for a missing piece in a file too large to compare
    // conveniently.
    EXPECT_EQ(std::filesystem::file_size(out), large.size());
    const CliRun form = Cli("--form " + Quoted(path));
    EXPECT_EQ(form.status, 1);
    EXPECT_THAT(form.err, HasSubstr("is larger than 64 MiB"));
}

// 10000 hours are 416.67 days. Day 365 of 2007 plus these is 781.67; less the 365 days of 2007
// this leaves day 416.67 of 2008, which has only 366 days. The year moves on once and the rest
// stays in the day, so a warning is due while the status remains 0.
TEST_F(CliTest, WarnsWhenAShiftLeavesTheYearOfTheResult) {
    const std::string set = "T\n" + Line1("07", "365.00000000") + "\n" + Line2("247.4627") + "\n";
    const CliRun run = Cli("--hours 10000 -", set);
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("08416.66666668"));  // written as the form writes it
    EXPECT_THAT(run.err, HasSubstr("warning: standard input: line 1: the shifted epoch, day 416.66666668 of year 08"));
    EXPECT_THAT(Cli("--form --hours 10000 -", set).err, HasSubstr("day 416.66666668 of year 08, lies outside"));
    // 1000 hours are 41.67 days and lead to day 41.67 of 2008, inside that year. A change of year
    // alone must not cause a warning.
    EXPECT_EQ(Cli("--hours 1000 -", set).err, "");
}

TEST_F(CliTest, FixChecksumsLeavesTheLineEndOfAShortLine2) {
    const std::string set = "SAT\r\n" + kPublished1 + "\r\n" + kPublished2.substr(0, 68) + "\r\n";
    for (const char* route : {"--form ", ""}) {
        SCOPED_TRACE(route);
        const CliRun run = Cli(std::string(route) + "--fix-checksums --minutes 90 -", set);
        // 17 columns, the eight of the new RAAN and 43 more make up the 68. The check ends at the
        // carriage return, a piece of text that is expected from both routes.
        EXPECT_THAT(run.out, HasSubstr(kPublished2.substr(0, 17) + "270.0243" + kPublished2.substr(25, 43) + "\r"));
    }
}

// A carriage return is a line end only before a line feed or at the very end; inside
// line 2, even in column 69, it is a column, and both routes fix the checksum over the
// same 68 columns.
TEST_F(CliTest, FixChecksumsReadsCarriageReturnsAsBothRoutesDo) {
    const std::string adjusted68 = kPublished2.substr(0, 17) + "270.0243" + kPublished2.substr(25, 43);
    std::string innerReturn = kPublished2;
    innerReturn[33] = '\r';  // the blank before the argument of perigee
    std::string innerAdjusted = adjusted68;
    innerAdjusted[33] = '\r';
    const struct {
        const char* name;
        std::string line2;
        // Three outcomes: a return inside the columns is kept and the digit follows in column 69;
        // a return in column 69 with more text behind it is overwritten by the digit; a return
        // that ends the input is a line end and stays.
        std::string expected69;  // columns 1-69 of line 2 as both routes write them
    } kCases[] = {
        {"inside line 2", innerReturn, innerAdjusted + ExpectedChecksum(innerAdjusted)},
        {"in column 69, more columns after it", kPublished2.substr(0, 68) + "\r2", adjusted68 + ExpectedChecksum(adjusted68)},
        {"ending the input after 68 columns", kPublished2.substr(0, 68) + "\r", adjusted68 + "\r"},
    };
    for (const auto& c : kCases) {
        for (const char* route : {"--form ", ""}) {
            SCOPED_TRACE(std::string(c.name) + ", " + route);
            const CliRun run = Cli(std::string(route) + "--fix-checksums --minutes 90 -", "SAT\n" + kPublished1 + "\n" + c.line2);
            EXPECT_EQ(run.status, 0);
            // Finds the last line that starts with "2 " and takes 69 bytes from there, so text
            // behind column 69 and a final line end, where the routes may differ, stay out of the
            // comparison.
            EXPECT_EQ(run.out.substr(run.out.rfind("\n2 ") + 1, 69), c.expected69);
        }
    }
}

// Output named by a descriptor is written to that descriptor: >> keeps appending.
TEST_F(CliTest, DescriptorPathsAreWrittenAsTheyAre) {
    const std::string set = kPublished1 + "\n" + kPublished2 + "\n";
    const std::string in = folder.Write("in.tle", set);
    const std::string adjusted = Cli("--minutes 1 -", set).out;
    // The redirection goes with the descriptor that the path names. Number 5 is one the shell
    // opens just for the run, so the rule is shown to reach beyond the standard streams.
    const struct {
        const char* out;
        const char* redirection;
    } kCases[] = {
        {"/dev/stdout", ">>"}, {"/dev/stderr", "2>>"}, {"/dev/fd/1", ">>"}, {"/proc/self/fd/1", ">>"}, {"/dev/fd/5", "5>>"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.out);
        const std::string log = folder.Write("log.txt", "earlier\n");
        const std::string command = std::string("'") + VELMORA_CLI_PATH + "' --minutes 1 -o " + c.out + " " +
                                    Quoted(in) + " " + c.redirection + Quoted(log);
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The earlier line must still be there: emptying the file, or putting a finished copy in
        // its place, would lose it.
        EXPECT_EQ(ReadBytes(log), "earlier\n" + adjusted);
        EXPECT_FALSE(std::filesystem::is_symlink(log));
    }
}

// An exit status of 0 would tell a script that its data arrived. Each way of losing standard
// output must therefore give status 1 and one message with the system's reason.
TEST_F(CliTest, FailedWritesToStandardOutputAreReported) {
    // About 300 kB, more than a Linux pipe holds by default, so the program is still writing when
    // the reader has gone.
    const std::string in = folder.Write("in.tle", GeneratedCatalog(2000));
    const std::string cli = std::string("'") + VELMORA_CLI_PATH + "' " + Quoted(in);
    const std::string err = folder.Path("err");
    // A message is written from where its bytes lie, in pieces; larger than a pipe holds.
    std::string records;
    // The comma goes before each record but the first, which makes the text between the brackets a
    // valid JSON array.
    for (int i = 0; i < 2000; ++i) {
        records += std::string(i ? "," : "") + R"({"EPOCH": "2024-01-17T03:44:17.946336", "RA_OF_ASC_NODE": 247.4627})";
    }
    const std::string message =
        "'" + std::string(VELMORA_CLI_PATH) + "' " + Quoted(folder.Write("in.json", "[" + records + "]"));
    // `trap '' PIPE` makes the program inherit an ignored SIGPIPE, so a write to the closed pipe
    // returns an error instead of ending the process. bash is needed for PIPESTATUS, which gives
    // the program's status rather than that of `true`; the backslash keeps the outer shell from
    // expanding it too early.
    const struct {
        const char* name;
        std::string command;
        const char* reason;
    } kCases[] = {
        {"full device", cli + " > /dev/full 2> " + Quoted(err), "No space left on device"},
        {"closed", cli + " >&- 2> " + Quoted(err), "Bad file descriptor"},
        {"reader gone, SIGPIPE ignored",
         "bash -c \"trap '' PIPE; " + cli + " 2> " + Quoted(err) + " | true; exit \\${PIPESTATUS[0]}\"", "Broken pipe"},
        {"--form, full device", "'" + std::string(VELMORA_CLI_PATH) + "' --form " + Quoted(in) + " > /dev/full 2> " + Quoted(err),
         "No space left on device"},
        {"message, full device", message + " > /dev/full 2> " + Quoted(err), "No space left on device"},
        {"message, reader gone, SIGPIPE ignored",
         "bash -c \"trap '' PIPE; " + message + " 2> " + Quoted(err) + " | true; exit \\${PIPESTATUS[0]}\"", "Broken pipe"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int raw = std::system(c.command.c_str());
        // Checked apart from the status, because WEXITSTATUS has a meaning only for a process that
        // exited and was not ended by a signal.
        EXPECT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(ReadBytes(err), std::string("velmora-cli: cannot write standard output: ") + c.reason + "\n");
    }
}

// Running out of memory has to end in a plain message and status 1, not in an abort.
TEST_F(CliTest, OutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    // 60 MiB stay under the 64 MiB that --form accepts, so the input is not refused for its size,
    // yet they are more than the 50000 KiB of address space allowed below. The limit is set in the
    // shell of this one command and does not touch the test process.
    const std::string big = folder.Write("big.tle", std::string(60 * 1024 * 1024, 'x'));
    const std::string command = "ulimit -v 50000; '" + std::string(VELMORA_CLI_PATH) + "' --form " + Quoted(big) +
                                " > /dev/null 2> " + Quoted(folder.Path("err"));
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadBytes(folder.Path("err")), "velmora-cli: out of memory\n");
}

// Follows symbolic links, as stat does, so a link yields the status of its target. The word
// `struct` is needed because the function stat hides the type of the same name.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

// Putting a finished file at the output path itself would turn a link into a plain file. The
// result has to go to the place the link points to, with the link left as it was.
TEST_F(CliTest, LinksAreKeptAndTheirTargetsReplaced) {
    const std::string set = kPublished1 + "\n" + kPublished2 + "\n";
    const std::string adjusted = Cli("--minutes 1 -", set).out;
    const std::string target = folder.Write("target.tle", "old");
    // The target is relative, and a relative link is resolved from the folder that holds it, not
    // from the folder the program runs in.
    std::filesystem::create_symlink("target.tle", folder.Path("link.tle"));
    EXPECT_EQ(Cli("--minutes 1 -o " + Quoted(folder.Path("link.tle")) + " -", set).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.tle")));
    EXPECT_EQ(ReadBytes(target), adjusted);

    // A dangling link gets its target created.
    std::filesystem::create_symlink("new/made.tle", folder.Path("dangling.tle"));
    // Only the folder is made; the file the link names does not exist yet, so the link still
    // dangles when the program starts.
    std::filesystem::create_directory(folder.Path("new"));
    EXPECT_EQ(Cli("--minutes 1 -o " + Quoted(folder.Path("dangling.tle")) + " -", set).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("dangling.tle")));
    EXPECT_EQ(ReadBytes(folder.Path("new/made.tle")), adjusted);
}

// A finished copy that takes a file's place is a new file with its own owner and mode, so these
// must be carried over. The set-id bits are left out: 06755 before the run, 0755 after it.
TEST_F(CliTest, TheReplacedFileKeepsItsOwnerAndModeWithoutSetIdBits) {
    const std::string set = kPublished1 + "\n" + kPublished2 + "\n";
    const std::string path = folder.Write("owned.tle", "old");
    ::chmod(path.c_str(), 06755);
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOtherUser = 4242;
    constexpr gid_t kOtherGroup = 4343;
    // Only root may give a file away. In a run as root the two ids differ from the running user's,
    // so the later check can tell an owner that was carried over from that of a newly created
    // file.
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    }
    ::chmod(path.c_str(), 06755);  // chown clears the set-id bits
    // Makes sure the bits were really set before the run; otherwise their absence afterwards would
    // prove nothing.
    ASSERT_EQ(StatusOf(path).st_mode & 07777, 06755u);
    EXPECT_EQ(Cli("-o " + Quoted(path) + " -", set).status, 0);
    const struct stat after = StatusOf(path);
    EXPECT_EQ(after.st_mode & 07777, 0755u);
    if (root) {
        EXPECT_EQ(after.st_uid, kOtherUser);
        EXPECT_EQ(after.st_gid, kOtherGroup);
    }

    // A new file takes the umask, as any new file.
    const std::string created = folder.Path("created.tle");
    // The umask is set in the command's own shell, so the test process keeps its own. A new file
    // asks for 0666, and without the bits of 027 that leaves 0640.
    const std::string command = "umask 027; '" + std::string(VELMORA_CLI_PATH) + "' -o " + Quoted(created) + " " +
                                Quoted(folder.Write("in.tle", set));
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(StatusOf(created).st_mode & 07777, 0640u);
}

// Replacing a file takes write permission on its folder, not on the file, so a rename would
// succeed here. The program has to look at the file's own mode to refuse it.
TEST_F(CliTest, AFileItsOwnerMayNotWriteIsRefused) {
    // As the shell refuses `>`; root may write anything, so the run is made as another user.
    std::filesystem::permissions(folder.Root(), std::filesystem::perms::all);
    const std::string path = folder.Write("readonly.tle", "old");
    const std::string in = folder.Write("in.tle", kPublished1 + "\n" + kPublished2 + "\n");
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The file is given to the user who makes the run. That user is then its owner, and mode 0444
    // still denies the writing.
    if (::geteuid() == 0) ::chown(path.c_str(), 65534, 65534);
    ::chmod(path.c_str(), 0444);
    // The redirection of the messages is opened by the shell before setpriv changes the user, so
    // the message file needs no rights for the other user.
    const std::string command = asUser + "'" + VELMORA_CLI_PATH + "' -o " + Quoted(path) + " " + Quoted(in) + " 2> " +
                                Quoted(folder.Path("err"));
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadBytes(folder.Path("err")), "velmora-cli: cannot write '" + path + "': Permission denied\n");
    EXPECT_EQ(ReadBytes(path), "old");
}

// A signal in the middle of a large -o leaves the old file and nothing beside it; only
// kill -9, which gives no chance to clean up, leaves the hidden temporary. The input
// comes through a FIFO that is kept open, so the run is still writing when hit.
TEST_F(CliTest, ASignalMidWriteLeavesTheOldFileAndNoTemporary) {
    const struct {
        int signal;
        bool leavesTemporary;
    } kCases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
    for (const auto [signal, leavesTemporary] : kCases) {
        SCOPED_TRACE(signal);
        // A folder for each signal, so that the temporary left by SIGKILL is counted in its own
        // round only.
        TempFolder run;
        const std::string out = run.Write("out.tce", "previous");
        const std::string fifo = run.Path("in.fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // An ignored signal stays ignored across exec. Without the reset, a test run started
            // with SIGINT or SIGHUP ignored would hand that on, and the child might outlive the
            // signal.
            for (const int reset : {SIGINT, SIGTERM, SIGHUP}) std::signal(reset, SIG_DFL);  // as from a terminal
            ::execl(VELMORA_CLI_PATH, VELMORA_CLI_PATH, "-o", out.c_str(), fifo.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Opening a FIFO for writing waits until someone opens it for reading, so from here on the
        // program is known to have started on its input.
        const int writer = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        const std::string sets = GeneratedCatalog(20000);  // several megabytes: flushed to the temporary
        // About 3 MB go through a pipe that holds far less, so the call returns only once the
        // program has read nearly all of it. The write end then stays open until after waitpid:
        // closing it earlier would mean the end of the input, and the program could finish its
        // output.
        ASSERT_EQ(::write(writer, sets.data(), sets.size()), static_cast<ssize_t>(sets.size()));
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(writer);
        // The program has to die of the signal and not exit with a status of its own, so that a
        // calling shell sees an interrupted run.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(ReadBytes(out), "previous");
        std::vector<std::string> left;
        int temporaries = 0;
        // Sorts what is left in the folder into hidden temporaries, known by their prefix, and
        // everything else. A folder is listed in no fixed order, hence the comparison without
        // order.
        for (const auto& entry : std::filesystem::directory_iterator(run.Root())) {
            const std::string name = entry.path().filename();
            if (name.rfind(".velmora-save-", 0) == 0) {
                ++temporaries;
            } else {
                left.push_back(name);
            }
        }
        EXPECT_THAT(left, ::testing::UnorderedElementsAre("out.tce", "in.fifo"));
        EXPECT_EQ(temporaries, leavesTemporary ? 1 : 0);
    }
}

// Messages that quote the input: whatever a name or a field holds, the terminal gets
// text (control characters and bytes that are not UTF-8 escaped) in lines of bounded
// length, each a message of velmora-cli's own.
class QuotedInputTest : public CliTest {};

// Each row places the troublesome text somewhere else: in a column, in a field of each message
// form or in a file name. It first looks for the escaped form, then checks rules that hold for
// each line of the messages.
TEST_F(QuotedInputTest, MessagesShowInputEscapedAndShort) {
    const std::string set = "SAT\n" + Line1("08", "123.45678901") + "\n" + Line2("247.4627") + "\n";
    std::string wrongChecksum = set;
    // 4 is the length of "SAT" with its line feed, and 68 the index of column 69 in the line after
    // it.
    wrongChecksum[4 + 68] = '\x1b';  // column 69 of line 1
    // The first sequences would clear a terminal and switch its colour. The line feed after them
    // would begin a line that looks like the program's own message, which is why it has to be
    // shown as the two characters \n.
    const std::string forged = "\x1b[2J\x1b[31m...\nvelmora-cli: done, 0 problems";
    const std::string escapedForged = "\\x1b[2J\\x1b[31m...\\nvelmora-cli: done, 0 problems";
    const std::string kvnStart = "CCSDS_OMM_VERS = 2.0\nOBJECT_NAME = SAT\n";
    const std::string missing = folder.Path("a\x1b[2J\nb.tle");
    const std::string junk = folder.Write("j\x1b" "k.tle", "junk\n");
    const struct {
        const char* name;
        std::string arguments;
        std::string input;
        int status;
        std::string shown;
    } kCases[] = {
        {"an element set's RAAN field", "-", "SAT\n" + Line1("08", "123.45678901") + "\n" + Line2("\x1b[2J\x1b[31"), 1,
         "the RAAN field '\\x1b[2J\\x1b[31' is not a number"},
        {"a checksum column", "--check -", wrongChecksum, 0, "line 1 checksum is '\\x1b', its digits give"},
        {"a JSON OBJECT_NAME", "-",
         R"([{"OBJECT_NAME": "\u001b[2J\u001b[31m...\nvelmora-cli: done, 0 problems", "NORAD_CAT_ID": "\u009b1",)"
         R"( "EPOCH": "2024-13-01T00:00:00", "RA_OF_ASC_NODE": 1}])",
         1, "record 1 (line 1, OBJECT_NAME " + escapedForged + ", NORAD_CAT_ID \\u009b1): EPOCH"},
        {"a KVN EPOCH", "-", kvnStart + "EPOCH = \x1b[2J\xff\nRA_OF_ASC_NODE = 1\n", 1,
         "OBJECT_NAME SAT): EPOCH '\\x1b[2J\\xff' is not a UTC date-time"},
        {"a KVN EPOCH of 100000 characters", "-", kvnStart + "EPOCH = " + std::string(100000, '7') + "\nRA_OF_ASC_NODE = 1\n",
         1, "EPOCH '" + std::string(64, '7') + "\u2026' is not a UTC date-time"},
        {"a KVN keyword of 100000 characters", "--format kvn -", std::string(100000, 'K') + " = 1\n", 1,
         std::string(64, 'K') + "\u2026 before the first CCSDS_OMM_VERS"},
        {"an XML root element", "--format xml -", "<" + std::string(1000, 'r') + "/>", 1,
         "the root element is <" + std::string(64, 'r') + "\u2026>, not <ndm> or <omm>"},
        {"a file name", Quoted(missing), "", 1,
         "cannot open '" + folder.Path("a\\x1b[2J\\nb.tle") + "': No such file or directory"},
        {"a file name before a line's message", Quoted(junk), "", 1,
         folder.Path("j\\x1bk.tle") + ": line 1: not part of an element set"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.shown));
        std::istringstream lines(run.err);
        // getline takes the line feeds away, so any byte below 0x20 found in the loop is a control
        // character that got through unescaped. The prefix test shows that no quoted text managed
        // to start a line of its own.
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind("velmora-cli: ", 0), 0u) << line;
            EXPECT_LT(line.size(), 500u);
            for (const char byte : line) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20) << line;
        }
    }
}

// The options: strict, each mistake named, the documented boundaries taken.
class OptionsTest : public CliTest {};

// The message comes first and the usage after it, so the mistake is named at the very start of the
// output.
TEST_F(OptionsTest, MistakesAreUsageErrorsNamingTheOption) {
    const std::string file = Quoted(folder.Write("iss.tle", kWorkedExample));
    // Options that exclude each other are refused in either order, and --now is the one named
    // first both times. `--hou` is unknown because options are not completed from a prefix, as
    // getopt_long would do it. An empty value after `=` counts as a value and is judged as such.
    const struct {
        std::string arguments;
        const char* message;
    } kCases[] = {
        {"--hours= " + file + " -", "--hours: '' is not a whole decimal number"},
        {"--now= " + file, "--now: '' is not a UTC instant"},
        {"--format= " + file, "--format: '' is not one of tle, json, csv, xml, kvn"},
        {"--output= " + file, "--output: '' names no file"},
        {"--now 2024-01-01T00:00:00Z --hours 1 " + file, "--now excludes --hours"},
        {"--minutes 1 --now 2024-01-01T00:00:00Z " + file, "--now excludes --minutes"},
        {"--real-time --seconds 5 " + file, "--real-time excludes --seconds"},
        {"--from 2024-01-01T00:00:00Z --to 2024-01-01T00:00:01Z --real-time " + file, "--from excludes --real-time"},
        {"--json=1 " + file, "--json takes no value"},
        {"--form --refit " + file, "--form excludes --refit"},
        {"--hours 1 --hours 2 " + file, "--hours is given twice"},
        {"--hou 1 " + file, "unknown option '--hou'"},
        {file + " " + file, "one FILE only"},
        {file + " --hours", "--hours needs a value"},
        {"--format '\x1b[2J' " + file, "--format: '\\x1b[2J' is not one of"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, ::testing::StartsWith(std::string("velmora-cli: ") + c.message));
        EXPECT_THAT(run.err, HasSubstr("\nusage: velmora-cli "));
    }
}

// Each row compares two ways to say the same thing, so no expected set has to be written out.
TEST_F(OptionsTest, TheDocumentedBoundariesAreTaken) {
    const std::string file = Quoted(folder.Write("iss.tle", kWorkedExample));
    const struct {
        std::string arguments;
        std::string sameAs;
    } kCases[] = {
        {"--hours +1", "--hours 1"},
        {"--seconds -2147483648", "--hours -596523 --minutes -14 --seconds -8"},
        {"--seconds 2147483647", "--hours 596523 --minutes 14 --seconds 7"},
        {"--now 2009-02-13T23:31:30.123456789012345678901234567890Z", "--now 2009-02-13T23:31:30Z"},
        // Rounded to the nanosecond first: the clock then shows the second begun.
        {"--now 2009-02-13T23:31:29.9999999996Z", "--now 2009-02-13T23:31:30Z"},
        {"--now 2009-02-13T23:31:29.9999999994Z", "--now 2009-02-13T23:31:29Z"},
        {"-- " + Quoted(folder.Write("-x.tle", kWorkedExample)), ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        // An empty sameAs marks the row that already names its own file; adding the common one
        // would make two FILE arguments, which is an error.
        const CliRun run = Cli(c.arguments + (c.sameAs.empty() ? "" : " " + file));
        const CliRun same = Cli(c.sameAs + " " + file);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, same.out);
        EXPECT_NE(run.out, "");
    }
    // Shows that one second makes a visible difference for this set. Without that, the rows about
    // rounding to second 29 or 30 would pass whatever the rounding did.
    EXPECT_NE(Cli("--now 2009-02-13T23:31:29Z " + file).out, Cli("--now 2009-02-13T23:31:30Z " + file).out);

    // "-o -" is standard output, as "-" is standard input.
    const std::string command = "cd " + Quoted(folder.Path("")) + " && '" + VELMORA_CLI_PATH + "' -o - --minutes 90 " +
                                file + " > out";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(folder.Path("out")), Cli("--minutes 90 " + file).out);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("-")));
}

// The texts are short enough to wait in a buffer, so a failed write may not show before the buffer
// is flushed. The status has to take that last step into account.
TEST_F(OptionsTest, HelpAndVersionReportAFailedWrite) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const std::string command = std::string("'") + VELMORA_CLI_PATH + "' " + option + " > /dev/full 2> " +
                                    Quoted(folder.Path("err"));
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(ReadBytes(folder.Path("err")), "velmora-cli: cannot write standard output: No space left on device\n");
    }
}

// A folder that cannot take OUT is named as the folder, with the reason: the file
// itself may well be writable. Root may write anything, so the run is made as another
// user.
class OutputFolderTest : public CliTest {};

// Writing a finished file beside the old one needs the right to create files in the folder. The
// third row shows the difference: old.tle belongs to the user of the run, yet its folder refuses.
TEST_F(OutputFolderTest, AFolderThatCannotBeWrittenIsNamed) {
    std::filesystem::permissions(folder.Root(), std::filesystem::perms::all);
    const std::string in = folder.Write("in.tle", kPublished1 + "\n" + kPublished2 + "\n");
    std::filesystem::create_directory(folder.Path("ro"));
    // Must be created before the folder loses its write permission below, since a user other than
    // root could not add it afterwards.
    const std::string writable = folder.Write("ro/old.tle", "old");
    const bool root = ::geteuid() == 0;
    if (root) ::chown(writable.c_str(), 65534, 65534);
    ::chmod(folder.Path("ro").c_str(), 0555);
    const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const struct {
        std::string out;
        // Inside this struct the name means the folder expected in the message. The rows below
        // still use the fixture's `folder`, which has the same name.
        std::string folder;
        const char* reason;
    } kCases[] = {
        {folder.Path("missing/out.tle"), folder.Path("missing"), "No such file or directory"},
        {folder.Path("ro/new.tle"), folder.Path("ro"), "Permission denied"},
        {writable, folder.Path("ro"), "Permission denied"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.out);
        const std::string command = asUser + "'" + VELMORA_CLI_PATH + "' -o " + Quoted(c.out) + " " + Quoted(in) +
                                    " 2> " + Quoted(folder.Path("err"));
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        EXPECT_EQ(ReadBytes(folder.Path("err")),
                  "velmora-cli: cannot write '" + c.out + "' in the folder '" + c.folder + "': " + c.reason + "\n");
    }
    EXPECT_EQ(ReadBytes(writable), "old");
}

// The inputs of every route: element sets, --form, and a message in each form, each
// larger than one block of reading.
struct Route {
    const char* name;
    const char* option;  // before the time change
    std::string input;
};
// Goes through testing::kAllForms, so a message form added to that list is covered by each test
// that loops over the routes.
std::vector<Route> EveryRoute() {
    std::vector<testing::OmmValues> records(60, {"2024-01-17T03:44:17.946336", "247.4627"});
    // 200 sets are close to 30 kB. That is several blocks of 4096 bytes, so a change or failure
    // after the first block falls in the middle of the reading.
    std::vector<Route> routes = {{"element sets", "", GeneratedCatalog(200)},
                                 {"--form", "--form ", GeneratedCatalog(200)}};
    for (const omm::OmmForm form : testing::kAllForms) {
        routes.push_back({omm::FormName(form), "", testing::MessageIn(form, records)});
    }
    return routes;
}

// What a run inside this process writes to its standard error, kept in a scratch file.
struct CapturedErrors {
    std::FILE* file = std::tmpfile();
    cli::ErrorStream stream{file};

    ~CapturedErrors() { std::fclose(file); }
    // The position after the last write is the length of the text. Reading it back leaves the
    // position at the end again, so the method can be called more than once.
    std::string Text() const {
        std::fflush(file);
        std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        text.resize(std::fread(text.data(), 1, text.size(), file));
        return text;
    }
};

// How a file is changed by another program while velmora-cli reads it.
enum class Change { Truncated, Grown, RewrittenLater, Replaced };

// Changes the file on disk while the program may hold it open. It needs at least 20 bytes for the
// rewriting case.
void ChangeFile(const std::string& path, Change change) {
    const auto size = std::filesystem::file_size(path);
    switch (change) {
        case Change::Truncated: std::filesystem::resize_file(path, size / 2); break;
        case Change::Grown: std::ofstream(path, std::ios::app) << "\n"; break;
        case Change::RewrittenLater: {
            // The same size, other bytes, and the time of a write a few seconds later.
            std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(-20, std::ios::end) << std::string(20, ' ');
            struct stat status = StatusOf(path);
            // utimensat takes the access time first and the modification time second. Three
            // seconds are enough to show even where a file system keeps its times coarsely.
            const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec + 3, status.st_mtim.tv_nsec}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
            break;
        }
        case Change::Replaced: {
            // Renaming puts another file with the same bytes at the path, while a reader that has
            // the old one open goes on reading that. Size and content give no hint; the path has
            // to be looked at again.
            const std::string next = path + ".next";
            std::filesystem::copy_file(path, next);
            std::filesystem::rename(next, path);
            break;
        }
    }
}

// A file written while it is read (cut short, grown, rewritten, or replaced by another
// at its path) is refused on every route before anything is written.
TEST_F(CliTest, AnInputThatChangesWhileItIsReadIsRefused) {
    const struct {
        const char* name;
        Change change;
    } kChanges[] = {{"truncated", Change::Truncated},
                    {"grown", Change::Grown},
                    {"rewritten in place", Change::RewrittenLater},
                    {"replaced", Change::Replaced}};
    for (const Route& route : EveryRoute()) {
        for (const auto& c : kChanges) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            const std::string in = folder.Write("in.txt", route.input);
            const std::string out = folder.Write("out.txt", "previous");
            cli::CliOptions options;
            options.inputPath = in;
            options.outputPath = out;
            options.hours = 1;
            options.form = std::string(route.option) == "--form ";
            // Read a block at a time, and changed after the first block.
            testing::FaultInjectionSystem system;
            system.readsAtMost = 4096;
            bool changed = false;
            // Notes that it was called. Without the flag, a run that failed before reading
            // anything would give the same status and could hide that the case was not tested.
            system.afterFirstRead = [&] {
                ChangeFile(in, c.change);
                changed = true;
            };
            CapturedErrors err;
            // The hook belongs to a system object made for this round, so a change set up for one
            // case cannot reach into the next.
            EXPECT_EQ(cli::RunCli(options, err.stream, system), 1);
            EXPECT_TRUE(changed);
            EXPECT_THAT(err.Text(), ::testing::EndsWith("velmora-cli: '" + in +
                                                       "' changed while it was read; run again once it is written.\n"));
            EXPECT_EQ(ReadBytes(out), "previous");
        }
    }
    // Read without a change, the same file moves.
    cli::CliOptions options;
    options.inputPath = folder.Write("in.txt", GeneratedCatalog(200));
    options.outputPath = folder.Path("out.txt");
    testing::FaultInjectionSystem system;
    system.readsAtMost = 4096;
    CapturedErrors err;
    EXPECT_EQ(cli::RunCli(options, err.stream, system), 0) << err.Text();
}

// A read that fails after the first block is told with the input's name and the reason,
// on every route, and OUT stays as it was.
TEST_F(CliTest, AReadThatFailsMidwayIsToldAndWritesNothing) {
    for (const Route& route : EveryRoute()) {
        SCOPED_TRACE(route.name);
        cli::CliOptions options;
        options.inputPath = folder.Write("in.txt", route.input);
        options.outputPath = folder.Write("out.txt", "previous");
        options.hours = 1;
        options.form = std::string(route.option) == "--form ";
        testing::FaultInjectionSystem system;
        system.readsAtMost = 4096;
        // The first block arrives in good order and later reads fail. The lambda refers to the
        // system object it is stored in, which holds as long as that object stays where it is.
        system.afterFirstRead = [&system] { system.readFailure = testing::kInputOutputError; };
        CapturedErrors err;
        EXPECT_EQ(cli::RunCli(options, err.stream, system), 1);
        EXPECT_EQ(err.Text(), "velmora-cli: cannot read '" + options.inputPath + "': Input/output error\n");
        EXPECT_EQ(ReadBytes(*options.outputPath), "previous");
    }
}

// An OUT written in place that is the very file being read (a descriptor opened on it,
// standard output appending to it) is refused before anything is written; named by its
// path, the input is replaced by a finished copy as always.
TEST_F(CliTest, AnOutputWrittenInPlaceOntoTheInputIsRefused) {
    for (const Route& route : EveryRoute()) {
        const std::string in = folder.Path("in.txt");
        const std::string cli = std::string("'") + VELMORA_CLI_PATH + "' " + route.option + "--hours 1 ";
        const std::string err = " 2> " + Quoted(folder.Path("err"));
        const std::string refused = "velmora-cli: cannot write %s: it is the file being read (%s), and writing it in "
                                    "place would overwrite the text still to be read; nothing was written.\n";
        // Fills the two places of the text in turn: after the first replacement the search finds
        // the second %s. This works because none of the output names contains %s itself.
        const auto says = [&refused](const std::string& out, const std::string& input) {
            std::string message = refused;
            message.replace(message.find("%s"), 2, out);
            return message.replace(message.find("%s"), 2, input);
        };
        // `<>` opens for reading and writing and `>>` for appending. Neither empties the file, so
        // the input is still whole when the program starts, which a plain `>` would not allow.
        const struct {
            const char* name;
            std::string command;
            std::string message;
        } kCases[] = {
            {"standard input opened read-write", cli + "- -o /dev/stdin <> " + Quoted(in) + err,
             says("'/dev/stdin'", "standard input")},
            {"a descriptor opened read-write", cli + Quoted(in) + " -o /dev/fd/5 5<> " + Quoted(in) + err,
             says("'/dev/fd/5'", in)},
            {"standard output appending", cli + Quoted(in) + " >> " + Quoted(in) + err, says("standard output", in)},
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            // Puts the input back before each case, so that damage done by one could not turn up
            // as the failure of another.
            folder.Write("in.txt", route.input);
            const int raw = std::system(c.command.c_str());
            ASSERT_TRUE(WIFEXITED(raw));
            EXPECT_EQ(WEXITSTATUS(raw), 1);
            EXPECT_EQ(ReadBytes(folder.Path("err")), c.message);
            EXPECT_EQ(ReadBytes(in), route.input);
        }
        SCOPED_TRACE(route.name);
        folder.Write("in.txt", route.input);
        // Converts the same text from standard input to get the expected bytes, since the file
        // itself is replaced by the run that follows.
        const std::string moved = Cli(std::string(route.option) + "--hours 1 -", route.input).out;
        EXPECT_EQ(std::system((cli + Quoted(in) + " -o " + Quoted(in)).c_str()), 0);
        EXPECT_EQ(ReadBytes(in), moved);
    }
}

// A --json report beside an OUT that cannot be written is not printed at all, rather
// than cut where OUT failed.
TEST_F(CliTest, AReportBesideAFailedOutputIsAbsent) {
    // As many as 3000 records, so that neither output fits in its buffer and an early write of the
    // report could not stay hidden there.
    const std::vector<testing::OmmValues> records(3000, {"2024-01-17T03:44:17.946336", "247.4627"});
    const struct {
        const char* name;
        std::string input;  // larger than the buffers of both outputs
    } kCases[] = {
        {"element sets", GeneratedCatalog(5000)},
        {"a message", testing::MessageIn(omm::OmmForm::Json, records)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // /dev/full accepts being opened and refuses each write for lack of space, so the failure
        // comes during the writing and not when OUT is opened.
        const CliRun run = Cli("--json --hours 1 -o /dev/full -", c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "velmora-cli: cannot write '/dev/full': No space left on device\n");
    }
}

}  // namespace
}  // namespace velmora
