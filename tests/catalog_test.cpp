// Catalogs of many element sets: finding the sets, line checksums, and the light
// conversion route checked against the conversion of the form on many generated sets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

#include "conversion/catalog.h"
#include "conversion/catalog_conversion.h"
#include "conversion/tle_checksum.h"
#include "conversion/tle_conversion.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using testing::Line1;
using testing::Line2;

const std::string kLine1 = Line1("08", "123.45678901");
const std::string kLine2 = Line2("247.4627");

// What the reader found, one entry per set or problem, in a form a failing test can show.
std::vector<std::string> Walk(const std::string& text) {
    std::vector<std::string> found;
    CatalogReader reader(text);
    CatalogSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        if (step == CatalogReader::Step::Problem) {
            found.push_back("problem at " + std::to_string(reader.ProblemLine()));
            continue;
        }
        found.push_back("set at " + std::to_string(set.firstLine) + " before[" + std::string(set.before) + "] title[" +
                        std::string(set.title) + "] line1[" + std::string(set.line1.substr(0, 2)) + "..." +
                        std::to_string(set.line1.size()) + "] line2[" + std::to_string(set.line2.size()) + "] end[" +
                        std::string(set.line2End) + "]");
    }
    found.push_back("rest[" + std::string(reader.Rest()) + "]");
    return found;
}

TEST(CatalogReader, FindsSetsTheirTitlesAndLineEnds) {
    using ::testing::ElementsAre;
    const std::string l1 = kLine1 + "\n", l1crlf = kLine1 + "\r\n";
    EXPECT_THAT(Walk("ISS\r\n" + l1crlf + kLine2 + "\r\n" + l1 + kLine2),
                ElementsAre("set at 1 before[] title[ISS\r\n] line1[1 ...71] line2[69] end[\r\n]",
                            "set at 4 before[] title[] line1[1 ...70] line2[69] end[]", "rest[]"));
    // A blank line is carried over, never a title; trailing blank lines come last.
    EXPECT_THAT(Walk("\n  \n" + l1 + kLine2 + "\n\n"),
                ElementsAre("set at 3 before[\n  \n] title[] line1[1 ...70] line2[69] end[\n]", "rest[\n]"));
    // "1 " directly followed by "2 " has no title, even after a title-like "1 " line.
    EXPECT_THAT(Walk("1 SAT\n" + l1 + kLine2.substr(0, 68) + "\n"),
                ElementsAre("set at 1 before[] title[1 SAT\n] line1[1 ...70] line2[68] end[\n]", "rest[]"));
    EXPECT_THAT(Walk(""), ElementsAre("rest[]"));
}

TEST(CatalogReader, NamesTheLinesThatAreNoSet) {
    using ::testing::ElementsAre;
    const std::string l1 = kLine1 + "\n", l2 = kLine2 + "\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> found;
    } kCases[] = {
        {"stray text between sets", l1 + l2 + "junk\n\n" + l1 + l2,
         {"set at 1 before[] title[] line1[1 ...70] line2[69] end[\n]", "problem at 3",
          "set at 5 before[\n] title[] line1[1 ...70] line2[69] end[\n]", "rest[]"}},
        {"line 1 without line 2", "T\n" + l1 + "T2\n", {"problem at 1", "problem at 2", "problem at 3", "rest[]"}},
        {"line 2 alone", l2, {"problem at 1", "rest[]"}},
        {"title too long for the split", std::string(100, 'x') + "\n" + l1 + l2, {"problem at 1", "rest[]"}},
        {"line 1 too long for the split", l1.substr(0, 69) + std::string(40, ' ') + "\n" + l2,
         {"problem at 1", "rest[]"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.text), c.found);
    }
}

TEST(Checksum, SumsDigitsAndMinusSignsModuloTen) {
    // A published element set with valid checksums (7 and 7).
    const std::string valid1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
    const std::string valid2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    EXPECT_EQ(ExpectedChecksum(valid1), '7');
    EXPECT_EQ(ExpectedChecksum(valid2), '7');
    EXPECT_EQ(ExpectedChecksum("1-2-3"), '8');  // 1+1+2+1+3; letters, blanks and dots count nothing
    EXPECT_EQ(ExpectedChecksum(std::string(68, '9') + "0"), '2');
    EXPECT_EQ(DescribeChecksumProblems({valid1, valid2}), "");
    EXPECT_EQ(DescribeChecksumProblems({valid1.substr(0, 68) + "1", valid2.substr(0, 68)}),
              "line 1 checksum is '1', its digits give '7'; line 2 has only 68 columns, no checksum in column 69");
}

TEST(Checksum, FixRewritesColumn69OfBothLinesOnly) {
    const std::string valid1 = "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
    const std::string valid2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537";
    std::string text = "T 1 2 3\r\n" + valid1.substr(0, 68) + "0\r\n" + valid2.substr(0, 68) + "0";
    FixChecksums(text);
    EXPECT_EQ(text, "T 1 2 3\r\n" + valid1 + "\r\n" + valid2);
    // Lines without column 69 keep their length and line end.
    std::string shortLines = "T\n" + valid1.substr(0, 40) + "\n" + valid2.substr(0, 68);
    const std::string before = shortLines;
    FixChecksums(shortLines);
    EXPECT_EQ(shortLines, before);
    std::string tooShort = "T\n";
    EXPECT_THROW(FixChecksums(tooShort), std::invalid_argument);
}

// The conversion of the form on one set, as velmora-cli converts a single loaded text.
std::string ConvertedByTheForm(const CatalogSet& set, std::int64_t seconds, bool fixChecksums) {
    ConversionState state;
    SilentForm form;
    state.m_strOriginalTle = LoadedSetText(set);
    state.m_bTleLoaded = 1;
    state.m_nSeconds = static_cast<std::int32_t>(seconds);
    ConvertTle(state, form);
    if (fixChecksums) FixChecksums(state.m_strModifiedTle);
    return std::string(AdjustedSetText(state, set));
}

// Fields as real catalogs have them, and now and then as no catalog should.
std::string RandomField(std::mt19937_64& random, const std::vector<std::string>& odd, const char* format,
                        double low, double high) {
    if (random() % 8 == 0) return odd[random() % odd.size()];
    char text[64];
    std::snprintf(text, sizeof text, format, std::uniform_real_distribution<double>(low, high)(random));
    return text;
}

// One set as catalogs have them, now and then with odd fields, a short line 1, a line 2
// that is short or has more after column 69, without a title or without a last line end.
std::string RandomSetText(std::mt19937_64& random, int number) {
    static const std::vector<std::string> oddYears = {"  ", "-1", "9x", "1e", "+5", "00", "99", "52", "56"};
    static const std::vector<std::string> oddEpochs = {"           ", "1e300       ", "-5.5        ", "nan         ",
                                                       "366.99999999", "000.00000000", "0x1p3       ", "   12.5e-2  ",
                                                       "inf"};
    static const std::vector<std::string> oddRaans = {"        ", "1e309   ", "-0.00001", " 359.999", "360.0000",
                                                      "-inf",     "  .5e1  ", "0"};
    static const std::vector<std::string> lineEnds = {"\n", "\r\n"};
    const std::string year = RandomField(random, oddYears, "%02.0f", 0, 99.4);
    const std::string epoch = RandomField(random, oddEpochs, "%012.8f", 1, 367);
    const std::string raan = RandomField(random, oddRaans, "%8.4f", 0, 359.99994);
    const std::string& end = lineEnds[random() % lineEnds.size()];
    std::string line1 = Line1(year, epoch);
    std::string line2 = Line2(raan);
    if (random() % 16 == 0) line1.resize(2 + random() % (line1.size() - 2));  // short line 1
    if (random() % 8 == 0) line2.resize(random() % 2 ? 68 : 67);          // trimmed or too short
    if (random() % 16 == 0) line2 += "trailing";
    const std::string title = random() % 3 ? "SAT " + std::to_string(number) + end : "";
    return title + line1 + end + line2 + (random() % 2 ? end : "");
}

TEST(LightRoute, GivesTheBytesOfTheFormsConversion) {
    std::mt19937_64 random(20240213);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomSetText(random, i);
        const std::int64_t seconds = random() % 4 ? static_cast<std::int64_t>(random() % 72001) - 36000
                                                  : static_cast<std::int32_t>(random());
        const bool fix = random() % 2;

        CatalogReader reader(text);
        CatalogSet set;
        ASSERT_EQ(reader.Next(set), CatalogReader::Step::Set) << text;
        std::string light = "kept";
        const bool converted = AppendShiftedSet(set, seconds, fix, light);
        std::string expected;
        try {
            expected = "kept" + ConvertedByTheForm(set, seconds, fix);
        } catch (const std::invalid_argument&) {
            EXPECT_FALSE(converted) << text;
            EXPECT_EQ(light, "kept");
            continue;
        }
        ASSERT_TRUE(converted) << text;
        ASSERT_EQ(light, expected) << text << "\nshift " << seconds << " s";
    }
}

// A whole catalog adjusted over itself in its buffer gives the bytes of the sets
// appended one by one to a separate text. Sets that come out shorter (a line 2 with more
// after column 69) make every later set move towards the front.
TEST(LightRoute, RewritingACatalogInPlaceGivesTheAppendedBytes) {
    const std::vector<std::string> between = {"", "", "", "\n", "  \r\n", "junk\n", "\n\n"};
    std::mt19937_64 random(5150);
    for (int catalog = 0; catalog < 40; ++catalog) {
        std::string text;
        for (int i = 0; i < 500; ++i) text += between[random() % between.size()] + RandomSetText(random, i);
        text += between[random() % between.size()];
        const auto seconds = static_cast<std::int64_t>(random() % 72001) - 36000;
        const bool fix = random() % 2;

        std::string expected;
        CatalogReader reader(text);
        CatalogSet set;
        for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
            if (step == CatalogReader::Step::Problem) continue;
            expected += set.before;
            if (!AppendShiftedSet(set, seconds, fix, expected)) expected += set.Text();
            expected += set.line2End;
        }
        expected += reader.Rest();

        std::string buffer = text;
        InPlaceCatalogWriter writer(buffer.data());
        CatalogReader inPlace(buffer);
        for (CatalogReader::Step step; (step = inPlace.Next(set)) != CatalogReader::Step::End;) {
            if (step == CatalogReader::Step::Problem) continue;
            writer.Put(set.before);
            if (!writer.PutShiftedSet(set, seconds, fix)) writer.Put(set.Text());
            writer.Put(set.line2End);
        }
        writer.Put(inPlace.Rest());
        ASSERT_EQ(writer.Written(), expected) << "catalog " << catalog;
        ASSERT_LT(expected.size(), text.size()) << "no set came out shorter: nothing moved";
    }
}

}  // namespace
}  // namespace velmora
