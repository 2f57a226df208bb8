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

}  // namespace
}  // namespace velmora
