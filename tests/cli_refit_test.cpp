// velmora-cli --refit as a script uses it: deep-space sets come out with their mean
// elements fitted, everything else as the plain shift writes it, and what cannot be
// refitted keeps the plain shift and is named. How close the written sets lie
// to where the delayed launch puts the satellite is judged by python3-sgp4
// (orbit_refit_judge.py --cli).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "cli_runner.h"
#include "core/tle_checksum.h"
#include "orbit_refit_cases.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using orbit::testing::kDeepSpaceSets;
using orbit::testing::kNearEarthSets;
using orbit::testing::RefitSet;
using testing::CliRun;
using testing::ReadBytes;

class RefitTest : public testing::CliRunner {
protected:
    // velmora-cli with `input` coming down a pipe.
    CliRun Piped(const std::string& arguments, const std::string& input) {
        const std::string in = folder.Write("piped", input);
        const std::string command = "cat " + Quoted(in) + " | '" + VELMORA_CLI_PATH + "' " + arguments + " > " +
                                    Quoted(folder.Path("stdout")) + " 2> " + Quoted(folder.Path("stderr"));
        const int raw = std::system(command.c_str());
        return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(folder.Path("stdout")),
                      ReadBytes(folder.Path("stderr"))};
    }
};

std::string Titled(const RefitSet& set, const std::string& end = "\n") {
    return set.name + end + set.line1 + end + set.line2 + end;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Near-Earth sets as catalogs hold them: CR LF and LF, text after column 69, a blank
// line, and a last line 2 trimmed to 68 columns without a line end.
const std::string kNearEarthCatalog = Titled(kNearEarthSets[0], "\r\n") + kNearEarthSets[1].line1 + "\n" +
                                      kNearEarthSets[1].line2 + " trailing text\n\n" + kNearEarthSets[2].name + "\n" +
                                      kNearEarthSets[2].line1 + "\n" + std::string(kNearEarthSets[2].line2).substr(0, 68);

TEST_F(RefitTest, NearEarthSetsComeOutAsThePlainShiftWritesThem) {
    const char* const kTimeOptions[] = {
        "--hours 3",
        "--seconds=-2400 --fix-checksums",
        "--now 2024-07-01T12:00:00Z",
        "--from 2024-01-01T00:00:00Z --to 2024-01-03T06:00:00Z --check",
    };
    for (const char* options : kTimeOptions) {
        SCOPED_TRACE(options);
        const CliRun plain = Cli(std::string(options) + " -", kNearEarthCatalog);
        const CliRun refit = Cli(std::string(options) + " --refit -", kNearEarthCatalog);
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(refit.status, 0);
        EXPECT_EQ(refit.out, plain.out);
        EXPECT_EQ(refit.err, plain.err);
    }
}

// Every deep-space set of the table: its title and line 1 as the plain shift writes them,
// line 2 with new digits in columns 9-63 only and a checksum that agrees with them.
TEST_F(RefitTest, DeepSpaceSetsGetLine2sMeanElementsFitted) {
    std::string catalog;
    for (const RefitSet& set : kDeepSpaceSets) catalog += Titled(set);
    catalog += Titled(kNearEarthSets[0]);
    const CliRun plain = Cli("--hours 3 -", catalog);
    const CliRun refit = Cli("--refit --hours 3 -", catalog);
    ASSERT_EQ(refit.status, 0);
    EXPECT_EQ(refit.err, "");
    const std::vector<std::string> plainLines = Lines(plain.out), refitLines = Lines(refit.out);
    ASSERT_EQ(refitLines.size(), plainLines.size());
    for (std::size_t set = 0; set < refitLines.size() / 3; ++set) {
        SCOPED_TRACE(plainLines[3 * set]);
        EXPECT_EQ(refitLines[3 * set], plainLines[3 * set]);
        EXPECT_EQ(refitLines[3 * set + 1], plainLines[3 * set + 1]);
        const std::string& written = refitLines[3 * set + 2];
        const std::string& shifted = plainLines[3 * set + 2];
        if (set == std::size(kDeepSpaceSets)) {
            EXPECT_EQ(written, shifted);  // the near-Earth set
            continue;
        }
        EXPECT_EQ(written.substr(0, 8), shifted.substr(0, 8));
        EXPECT_NE(written.substr(8, 55), shifted.substr(8, 55));
        EXPECT_EQ(written.substr(63, 5), shifted.substr(63, 5));
        EXPECT_EQ(written.size(), shifted.size());
        EXPECT_EQ(StoredChecksum(written), ExpectedChecksum(written));
    }

    // The same bytes into OUT, and from a pipe.
    const std::string out = folder.Write("out.tle", "previous");
    EXPECT_EQ(Cli("--refit --hours 3 -o " + Quoted(out) + " -", catalog).status, 0);
    EXPECT_EQ(ReadBytes(out), refit.out);
    const CliRun piped = Piped("--refit --hours 3 -", catalog);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, refit.out);
}

// A deep-space set that cannot be refitted keeps the plain shift, and the warning names
// it, the distance where it is known, and why; the run still succeeds.
TEST_F(RefitTest, ASetThatCannotBeRefittedKeepsThePlainShiftAndIsNamed) {
    std::string unreadable1 = kDeepSpaceSets[3].line1;
    unreadable1.replace(53, 8, " 1x000-3");  // the drag term
    const RefitSet kUnreadable = {"drag term no number", unreadable1.c_str(), kDeepSpaceSets[3].line2};
    const struct {
        const RefitSet* set;
        std::string warning;
    } kCases[] = {
        {&orbit::testing::kOutOfReach,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept (276.4 m "
         "from the target): the refitted set would lie 606.6 m from the target, the plain shift 276.4 m\n"},
        {&orbit::testing::kFailsAtEpoch,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept: the "
         "original set does not propagate at its epoch: perturbed eccentricity out of range\n"},
        {&kUnreadable,
         "velmora-cli: warning: standard input: element set at line 4: not refitted, the plain shift is kept: a field "
         "that the propagator reads (line 1, columns 19-61; line 2, columns 9-63) is not a number\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.set->name);
        const std::string catalog = Titled(kNearEarthSets[0]) + Titled(*c.set);
        const CliRun run = Cli("--refit --hours 3 -", catalog);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, Cli("--hours 3 -", catalog).out);
        EXPECT_EQ(run.err, c.warning);
    }
}

TEST_F(RefitTest, JsonTellsWhetherEachSetWasRefittedAndHowFarItLies) {
    const std::string catalog =
        Titled(kDeepSpaceSets[3]) + Titled(kNearEarthSets[0]) + Titled(orbit::testing::kFailsAtEpoch);
    const CliRun run = Cli("--refit --json --hours 3 -", catalog);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto reports = nlohmann::json::parse(run.out);
    ASSERT_EQ(reports.size(), 3u);
    // Geostationary: refitted, from many kilometres to within the resolution of four decimals.
    EXPECT_EQ(reports[0]["refitted"], true);
    EXPECT_GT(reports[0]["plainShiftDistanceMetres"].get<double>(), 1000.0);
    EXPECT_LT(reports[0]["writtenDistanceMetres"].get<double>(), 100.0);
    EXPECT_EQ(reports[0]["adjustedTle"].get<std::string>() + "\n", Cli("--refit --hours 3 -", Titled(kDeepSpaceSets[3])).out);
    // Near-Earth: left to the plain shift, which lies where the RAAN's and the epoch's last digits allow.
    EXPECT_EQ(reports[1]["refitted"], false);
    EXPECT_LT(reports[1]["plainShiftDistanceMetres"].get<double>(), 20.0);
    EXPECT_EQ(reports[1]["writtenDistanceMetres"], reports[1]["plainShiftDistanceMetres"]);
    // A set that does not propagate at its epoch: no distance to tell.
    EXPECT_EQ(reports[2]["refitted"], false);
    EXPECT_TRUE(reports[2]["plainShiftDistanceMetres"].is_null());
    EXPECT_TRUE(reports[2]["writtenDistanceMetres"].is_null());

    // Without --refit the report has none of these; beside OUT it comes once OUT is written.
    EXPECT_FALSE(nlohmann::json::parse(Cli("--json --hours 3 -", catalog).out)[0].contains("refitted"));
    const std::string out = folder.Path("out.tle");
    const CliRun withOut = Cli("--refit --json --hours 3 -o " + Quoted(out) + " -", catalog);
    EXPECT_EQ(withOut.out, run.out);
    EXPECT_EQ(ReadBytes(out), Cli("--refit --hours 3 -", catalog).out);
}

}  // namespace
}  // namespace velmora
