// velmora-cli --form on texts whose lines are not a title, line 1 and line 2: refused
// with the line named, nothing written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::CliRun;
using testing::ElementSet;
using testing::Line1;
using testing::Line2;
using testing::ReadBytes;

class FormShapeTest : public testing::CliRunner {};

// Each text goes in on standard input while OUT already holds a file, so a refusal has to show in
// the status, in the message and in OUT keeping its old bytes.
TEST_F(FormShapeTest, PiecesThatAreNoElementSetExitWithTheLineNamedAndWriteNothing) {
    const std::string set = ElementSet("08", "123.45678901", "247.4627", "\n");
    const std::pair<std::string, const char*> kTexts[] = {
        {"\n" + set, "line 1 does not begin with \"1 \": the line after the title line begins \"ISS (ZARYA)\""},
        {set.substr(set.find('\n') + 1) + set, "has no title line"},
        {std::string(100, 'T') + "\n" + Line1("08", "123.45678901") + "\n" + Line2("247.4627") + "\n",
         "line 1 does not begin with \"1 \": the line after the title line is blank"},
        {"ISS\n" + Line1("08", "123.45678901") + "\nnotes\n" + Line2("247.4627") + "\n",
         "line 2 does not begin with \"2 \": the line after line 1 begins \"notes\""},
    };
    for (const auto& [text, says] : kTexts) {
        SCOPED_TRACE(says);
        // Written afresh for each text, so a case that overwrote OUT cannot affect the next one's
        // check.
        const std::string out = folder.Write("out.tce", "previous");
        const CliRun run = Cli("--form --hours 1 -o " + Quoted(out) + " -", text);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, HasSubstr("velmora-cli: standard input: "));
        EXPECT_THAT(run.err, HasSubstr(says));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(out), "previous");
    }
}

}  // namespace
}  // namespace velmora
