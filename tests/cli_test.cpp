// velmora-cli as a script uses it: the real program, its output bytes and exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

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

struct CliRun {
    int status;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    // Runs velmora-cli with the arguments (already shell-quoted) and `input` on stdin.
    CliRun Cli(const std::string& arguments, const std::string& input = "") {
        const std::string in = folder.Write("stdin", input);
        const std::string command = std::string("'") + VELMORA_CLI_PATH + "' " + arguments + " < '" + in + "' > '" +
                                    folder.Path("stdout") + "' 2> '" + folder.Path("stderr") + "'";
        const int raw = std::system(command.c_str());
        return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(folder.Path("stdout")),
                   ReadBytes(folder.Path("stderr"))};
    }
    std::string Quoted(const std::string& path) { return "'" + path + "'"; }
    TempFolder folder;
};

const std::string kAdjusted = "ISS (ZARYA)\r\n" + Line1("08", "123.51928902") + "\r\n" + Line2("270.0243");

TEST_F(CliTest, PrintsTheAdjustedBytesAndNothingElse) {
    const std::string file = folder.Write("any name.txt", kWorkedExample);
    const std::string kArguments[] = {"--hours 1 --minutes 30 " + Quoted(file), "--minutes=90 " + Quoted(file),
                                      "--hours 2 --minutes -30 -"};
    for (const std::string& arguments : kArguments) {
        SCOPED_TRACE(arguments);
        const CliRun run = Cli(arguments, kWorkedExample);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, kAdjusted);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CliTest, JsonReportsTheFormsTexts) {
    const CliRun run = Cli("--hours=-2 --seconds 15 --json -", kWorkedExample + "\xE9");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["adjustedTle"], "ISS (ZARYA)\r\n" + Line1("08", "123.37362930") + "\r\n" + Line2("217.4432"));
    EXPECT_EQ(report["originalEpoch"], "123:10:57:46.57");
    EXPECT_EQ(report["modifiedEpoch"], "123:08:58:01.57");
    EXPECT_EQ(report["userDelta"], "-0.08315972");
    EXPECT_EQ(report["realTimeDelta"], "0");
    EXPECT_EQ(report["shiftSeconds"], -7185);
    EXPECT_EQ(report["mode"], "user");

    const CliRun latin1 = Cli("--json -", "\xB0 title\n" + Line1("08", "123.45678901") + "\n" + Line2("247.4627"));
    EXPECT_EQ(nlohmann::json::parse(latin1.out)["adjustedTle"].get<std::string>().substr(0, 2), "\u00B0");
}

TEST_F(CliTest, OutputFileReceivesTheBytes) {
    const std::string out = folder.Write("out.tce", std::string(1000, 'o'));
    const CliRun run = Cli("--hours 1 --minutes 30 -o " + Quoted(out) + " -", kWorkedExample);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(out), kAdjusted);
}

TEST_F(CliTest, NowShiftsToTheGivenInstant) {
    const std::string set = "ISS\n" + Line1("09", "044.50000000") + "\n" + Line2("247.4627") + "\n";
    const CliRun run = Cli("--hours 1 --now 2009-02-13T23:31:30Z --json -", set);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["mode"], "real-time");
    EXPECT_EQ(report["realTimeDelta"], "0.48020832");
    EXPECT_EQ(report["userDelta"], "0.04166667");  // from the first conversion, with the hour
    EXPECT_EQ(report["shiftSeconds"], 41490);
    EXPECT_EQ(report["modifiedEpoch"], "044:23:31:30.00");
    EXPECT_EQ(report["adjustedTle"], "ISS\n" + Line1("09", "044.98020834") + "\n" + Line2(" 60.8110"));
}

TEST_F(CliTest, RealTimeUsesTheSystemClock) {
    const CliRun run = Cli("--real-time --json -", kWorkedExample);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["mode"], "real-time");
}

TEST_F(CliTest, FailuresGiveAMessageAndNoOutput) {
    struct Case {
        const char* name;
        std::string arguments;
        std::string input;
        int status;
        const char* message;
    };
    const Case kCases[] = {
        {"missing file", Quoted(folder.Path("missing.tle")), "", 1, "missing.tle"},
        {"text too short", "-", "ISS\n1 25544U\n2 25544", 1, "line 2"},
        {"empty input", "-", "", 1, "element set"},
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
    const CliRun run = Cli("-o " + Quoted(folder.Path("missing/out.tce")) + " -", kWorkedExample);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("missing/out.tce"));

    const std::string shortInput = folder.Write("keep.tce", "previous");
    const CliRun failed = Cli("-o " + Quoted(shortInput) + " -", "too short");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ReadBytes(shortInput), "previous");
}

TEST_F(CliTest, HelpAndVersion) {
    EXPECT_THAT(Cli("--help").out, HasSubstr("--hours"));
    const CliRun version = Cli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr("velmora-cli"));
}

// A catalog as scripts meet it: sets with and without titles, CR LF and LF, a blank line,
// a last set trimmed to 68 columns without a line end.
const std::string kPublished1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
const std::string kPublished2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
const std::string kCatalogSets[] = {
    kWorkedExample.substr(0, kWorkedExample.size() - 2),  // its own line end comes from the catalog
    Line1("07", "365.50000000") + "\n" + Line2(" 10.0000"),
    "SAT 3\n" + kPublished1 + "\n" + kPublished2.substr(0, 68),
};
const std::string kCatalog = kCatalogSets[0] + "\r\n" + kCatalogSets[1] + "\n\n" + kCatalogSets[2];

TEST_F(CliTest, AllAdjustsEverySetAsIfEachWereLoadedAlone) {
    const std::string expectedEnds[] = {"\r\n", "\n\n", ""};
    std::string expected;
    for (std::size_t i = 0; i < std::size(kCatalogSets); ++i) {
        // A set without a title is loaded alone with an empty title line, which its output keeps first.
        const bool untitled = kCatalogSets[i].rfind("1 ", 0) == 0;
        const CliRun alone = Cli("--hours 1 --minutes 30 -", (untitled ? "\n" : "") + kCatalogSets[i]);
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

    const std::string out = folder.Path("all.tce");
    EXPECT_EQ(Cli("--all --minutes=90 -o " + Quoted(out) + " -", kCatalog).status, 0);
    EXPECT_EQ(ReadBytes(out), expected);
}

TEST_F(CliTest, AllWithJsonGivesOneObjectPerSet) {
    const CliRun run = Cli("--all --json --hours 1 --minutes 30 -", kCatalog);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto reports = nlohmann::json::parse(run.out);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["adjustedTle"], kAdjusted);
    EXPECT_EQ(reports[0]["modifiedEpoch"], "123:12:27:46.57");
    EXPECT_EQ(reports[1]["adjustedTle"], Line1("07", "365.56250001") + "\n" + Line2(" 32.5616"));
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
    realTime[0].erase("line");
    EXPECT_EQ(realTime[0], nlohmann::json::parse(Cli(kNow + "-", kWorkedExample).out));
}

TEST_F(CliTest, AllRefusesTheWholeCatalogForOneBadSet) {
    const std::string shortSet = "SAT 4\n" + kPublished1 + "\n" + kPublished2.substr(0, 60) + "\n";
    const struct {
        const char* name;
        std::string input;
        const char* message;
    } kCases[] = {
        {"line 2 too short in the set at line 10", kCatalog + "\n" + shortSet, "element set at line 10: "},
        {"stray line 4", kCatalogSets[0] + "\r\n" + "stray\n\n" + kCatalogSets[1], "line 4: not part of an element set"},
        {"line 1 without line 2", kCatalogSets[0] + "\r\n" + kPublished1 + "\n", "line 4: line 1 is not followed"},
        {"no set at all", "\n\n", "no element set found"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.Write("out.tce", "previous");
        const CliRun run = Cli("--all --hours 1 -o " + Quoted(out) + " -", c.input);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(out), "previous");
        const CliRun toStdout = Cli("--all --json -", c.input);
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, "");
    }
}

TEST_F(CliTest, FromToIsTheChangeTypedAsHoursMinutesSeconds) {
    const struct {
        const char* from;
        const char* to;
        const char* typed;
    } kCases[] = {
        {"2024-03-01T10:00:00Z", "2024-03-01T11:30:00Z", "--hours 1 --minutes 30"},
        {"2024-03-01T10:00:00Z", "2024-03-01T07:59:45Z", "--hours=-2 --minutes=0 --seconds=-15"},
        {"2023-12-31T23:59:59Z", "2024-03-01T00:00:01Z", "--hours 1440 --seconds 2"},  // across a leap day
        {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        const CliRun fromTo = Cli(std::string("--json --from ") + c.from + " --to " + c.to + " -", kWorkedExample);
        const CliRun typed = Cli(std::string("--json ") + c.typed + " -", kWorkedExample);
        ASSERT_EQ(fromTo.status, 0) << fromTo.err;
        EXPECT_EQ(fromTo.out, typed.out);
    }
}

TEST_F(CliTest, FromToRefusesOtherTimeChanges) {
    const std::string kFrom = "--from 2024-03-01T10:00:00Z ", kTo = "--to 2024-03-01T11:00:00Z ";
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
    EXPECT_EQ(Cli("--fix-checksums --minutes 90 -", set).out, fixed);
    EXPECT_EQ(Cli("--fix-checksums --all --minutes 90 -", set + set).out, fixed + "\n" + fixed + "\n");
    EXPECT_EQ(nlohmann::json::parse(Cli("--fix-checksums --json --minutes 90 -", set).out)["adjustedTle"], fixed);
    // Off by default: the loaded checksums stay.
    EXPECT_EQ(Cli("--minutes 90 -", set).out.back(), '7');
}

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
    EXPECT_THAT(Cli("--check -", bad).err, HasSubstr("element set at line 1: line 1 checksum is '5'"));
}

}  // namespace
}  // namespace velmora
