// Catalogs of many element sets: finding the sets a few lines at a time, line
// checksums, and the catalog route checked against the conversion of the form on many
// generated sets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/catalog.h"
#include "core/catalog_conversion.h"
#include "core/tle_checksum.h"
#include "core/number_reading.h"
#include "core/tle_layout.h"
#include "form/tle_conversion.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using testing::Line1;
using testing::Line2;

const std::string kLine1 = Line1("08", "123.45678901");
const std::string kLine2 = Line2("247.4627");

// A source that hands out a few bytes at a time, so that lines and sets straddle refills.
class TrickleSource : public TextSource {
public:
    TrickleSource(std::string_view text, std::size_t step) : m_text(text), m_step(step) {}
    std::size_t ReadSome(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min({capacity, m_text.size(), m_step});
        m_text.copy(buffer, count);
        m_text.remove_prefix(count);
        return count;
    }

private:
    std::string_view m_text;
    std::size_t m_step;
};

// What the reader found, one entry per line or set, in a form a failing test can show.
std::vector<std::string> Walk(TextSource& source) {
    std::vector<std::string> found;
    CatalogReader reader(source);
    CatalogSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        if (step == CatalogReader::Step::Problem) {
            found.push_back("problem at " + std::to_string(reader.ProblemLine()));
        } else if (step == CatalogReader::Step::Blank) {
            found.push_back("blank[" + std::string(reader.BlankLine()) + "]");
        } else {
            found.push_back("set at " + std::to_string(set.firstLine) + " title[" + std::string(set.title) +
                            "] line1[" + std::string(set.line1.substr(0, 2)) + "..." +
                            std::to_string(set.line1.size()) + std::string(set.line1End) + "] line2[" +
                            std::to_string(set.line2.size()) + "] end[" + std::string(set.line2End) + "]");
        }
    }
    return found;
}

std::vector<std::string> Walk(const std::string& text) {
    StringSource whole(text);
    const std::vector<std::string> found = Walk(whole);
    for (const std::size_t step : {1, 7, 70}) {
        TrickleSource trickle(text, step);
        EXPECT_EQ(Walk(trickle), found) << "read " << step << " bytes at a time";
    }
    return found;
}

// "line 1 has <n> columns..." or the same for line 2 (by hand: GoogleTest's regular
// expressions on Windows know no character classes).
bool IsColumnCountProblem(const std::string& message) {
    for (const std::string start : {"line 1 has ", "line 2 has "}) {
        if (message.compare(0, start.size(), start) != 0) continue;
        std::size_t end = start.size();
        while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
        return end > start.size() && message.compare(end, 8, " columns") == 0;
    }
    return false;
}

TEST(CatalogReader, FindsSetsTheirTitlesAndLineEnds) {
    using ::testing::ElementsAre;
    const std::string l1 = kLine1 + "\n", l1crlf = kLine1 + "\r\n";
    EXPECT_THAT(Walk("ISS\r\n" + l1crlf + kLine2 + "\r\n" + l1 + kLine2),
                ElementsAre("set at 1 title[ISS\r\n] line1[1 ...69\r\n] line2[69] end[\r\n]",
                            "set at 4 title[] line1[1 ...69\n] line2[69] end[]"));
    // A blank line is carried over, never a title.
    EXPECT_THAT(Walk("\n  \n" + l1 + kLine2 + "\n\n"),
                ElementsAre("blank[\n]", "blank[  \n]", "set at 3 title[] line1[1 ...69\n] line2[69] end[\n]",
                            "blank[\n]"));
    // "1 " directly followed by "2 " has no title, even after a title-like "1 " line.
    EXPECT_THAT(Walk("1 SAT\n" + l1 + kLine2.substr(0, 68) + "\n"),
                ElementsAre("set at 1 title[1 SAT\n] line1[1 ...69\n] line2[68] end[\n]"));
    // Every column of every line is kept, also after column 69 and on long titles.
    const std::string longTitle(300, 'T');
    EXPECT_THAT(Walk(longTitle + "\n" + kLine1 + " more\n" + kLine2 + " more"),
                ElementsAre("set at 1 title[" + longTitle + "\n] line1[1 ...74\n] line2[74] end[]"));
    EXPECT_THAT(Walk(""), ElementsAre());
    // A catalog many times the reader's first buffer: every set, numbered by its line.
    std::string catalog;
    for (int i = 0; i < 1000; ++i) catalog += "SAT\n" + l1 + kLine2 + "\n";
    const std::vector<std::string> found = Walk(catalog);
    ASSERT_EQ(found.size(), 1000u);
    EXPECT_EQ(found.back(), "set at 2998 title[SAT\n] line1[1 ...69\n] line2[69] end[\n]");
}

TEST(CatalogReader, NamesTheLinesThatAreNoSet) {
    const std::string l1 = kLine1 + "\n", l2 = kLine2 + "\n";
    const std::string tooLong(kMaxCatalogLineLength + 1, 'x');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> found;
    } kCases[] = {
        {"stray text between sets", l1 + l2 + "junk\n\n" + l1 + l2,
         {"set at 1 title[] line1[1 ...69\n] line2[69] end[\n]", "problem at 3", "blank[\n]",
          "set at 5 title[] line1[1 ...69\n] line2[69] end[\n]"}},
        {"line 1 without line 2", "T\n" + l1 + "T2\n", {"problem at 1", "problem at 2", "problem at 3"}},
        {"line 2 alone", l2, {"problem at 1"}},
        {"line 2 shorter than 68 columns, named by its own line", "T\n" + l1 + kLine2.substr(0, 67) + "\n" + l1 + l2,
         {"problem at 3", "set at 4 title[] line1[1 ...69\n] line2[69] end[\n]"}},
        {"line 1 shorter than 68 columns", "T\n" + kLine1.substr(0, 32) + "\n" + l2 + l1 + l2,
         {"problem at 2", "set at 4 title[] line1[1 ...69\n] line2[69] end[\n]"}},
        {"a line longer than the limit, then a set", tooLong + "\n" + l1 + l2,
         {"problem at 1", "set at 2 title[] line1[1 ...69\n] line2[69] end[\n]"}},
        {"a title longer than the limit", tooLong + "\n" + l1 + l2 + tooLong,
         {"problem at 1", "set at 2 title[] line1[1 ...69\n] line2[69] end[\n]", "problem at 4"}},
        {"the longest line allowed is a title", tooLong.substr(1) + "\r\n" + l1 + kLine2,
         {"set at 1 title[" + tooLong.substr(1) + "\r\n] line1[1 ...69\n] line2[69] end[]"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.text), c.found);
    }
}

// Editors on some systems open a UTF-8 text with a byte-order mark; it is carried
// over and the text read after it. Anywhere else the same bytes are text.
TEST(CatalogReader, CarriesAByteOrderMarkThatOpensTheText) {
    using ::testing::ElementsAre;
    const std::string mark = "\xEF\xBB\xBF", l1 = kLine1 + "\n";
    EXPECT_THAT(Walk(mark + l1 + kLine2 + "\n"),
                ElementsAre("blank[" + mark + "]", "set at 1 title[] line1[1 ...69\n] line2[69] end[\n]"));
    EXPECT_THAT(Walk(mark + "ISS\r\n" + l1 + kLine2),
                ElementsAre("blank[" + mark + "]", "set at 1 title[ISS\r\n] line1[1 ...69\n] line2[69] end[]"));
    EXPECT_THAT(Walk(mark + "\n" + l1 + kLine2),
                ElementsAre("blank[" + mark + "]", "blank[\n]", "set at 2 title[] line1[1 ...69\n] line2[69] end[]"));
    EXPECT_THAT(Walk("\n" + mark + l1 + kLine2), ElementsAre("blank[\n]", "problem at 2", "problem at 3"));
    EXPECT_THAT(Walk(mark), ElementsAre("blank[" + mark + "]"));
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
    FixChecksums(text, std::string(text));
    EXPECT_EQ(text, "T 1 2 3\r\n" + valid1 + "\r\n" + valid2);
    // Lines without column 69 keep their length and line end.
    std::string shortLines = "T\n" + valid1.substr(0, 40) + "\n" + valid2.substr(0, 68);
    const std::string before = shortLines;
    FixChecksums(shortLines, before);
    EXPECT_EQ(shortLines, before);
    // A text the split refuses has no lines to fix.
    std::string tooShort = "T\n";
    FixChecksums(tooShort, "T\n");
    EXPECT_EQ(tooShort, "T\n");
}

// The conversion of the form on one set, as the desktop converts it when loaded alone;
// a set without a title gets an empty title line, so that its lines land where the
// split looks. The form cuts line 2 after column 69: the catalog keeps the rest.
std::string ConvertedByTheForm(const CatalogSet& set, std::int64_t seconds, bool fixChecksums) {
    ConversionState state;
    SilentForm form;
    state.m_strOriginalTle = (set.title.empty() ? "\n" : "") + std::string(set.Text());
    state.m_bTleLoaded = 1;
    state.m_nSeconds = static_cast<std::int32_t>(seconds);
    ConvertTle(state, form);
    if (fixChecksums) FixChecksums(state.m_strModifiedTle, state.m_strOriginalTle);
    const std::string_view adjusted = std::string_view(state.m_strModifiedTle).substr(set.title.empty() ? 1 : 0);
    return std::string(adjusted) + std::string(set.line2.substr(std::min(set.line2.size(), kLine2PieceLength)));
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
// trimmed to 68 columns, text after column 69, without a title or a last line end.
// Titles and lines stay within the 100 characters that the form's split takes.
std::string RandomSetText(std::mt19937_64& random, int number) {
    static const std::vector<std::string> oddYears = {"  ", "-1", "9x", "1e", "+5", "00", "99", "52", "56", " 7"};
    static const std::vector<std::string> oddEpochs = {"           ", "1e300       ", "-5.5        ", "nan         ",
                                                       "366.99999999", "000.00000000", "0x1p3       ", "   12.5e-2  ",
                                                       "inf", "  1.50000000", "400.12345678"};
    static const std::vector<std::string> oddRaans = {"        ", "1e309   ", "-0.00001", " 359.999", "360.0000",
                                                      "-inf",     "  .5e1  ", "0",        "    .5  ", "720.5   "};
    static const std::vector<std::string> lineEnds = {"\n", "\r\n"};
    const std::string year = RandomField(random, oddYears, "%02.0f", 0, 99.4);
    const std::string epoch = RandomField(random, oddEpochs, "%012.8f", 1, 367);
    const std::string raan = RandomField(random, oddRaans, "%8.4f", 0, 359.99994);
    const std::string& end = lineEnds[random() % lineEnds.size()];
    std::string line1 = Line1(year, epoch);
    std::string line2 = Line2(raan);
    if (random() % 16 == 0) line1.resize(2 + random() % (line1.size() - 2));  // short line 1
    if (random() % 16 == 0) line1 += " after 69";
    if (random() % 8 == 0) line2.resize(68);  // trimmed checksum
    if (random() % 8 == 0) line2 += " after 69";
    const std::string title = random() % 3 ? "SAT " + std::to_string(number) + end : "";
    return title + line1 + end + line2 + (random() % 2 ? end : "");
}

TEST(CatalogRoute, GivesTheBytesOfTheFormsConversionForEverySetItAccepts) {
    std::mt19937_64 random(20240213);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomSetText(random, i);
        const std::int64_t seconds = random() % 4 ? static_cast<std::int64_t>(random() % 72001) - 36000
                                                  : static_cast<std::int32_t>(random());
        const bool fix = random() % 2;

        StringSource source(text);
        CatalogReader reader(source);
        CatalogSet set;
        if (reader.Next(set) != CatalogReader::Step::Set) {
            EXPECT_TRUE(IsColumnCountProblem(reader.ProblemMessage())) << reader.ProblemMessage() << "\n" << text;
            continue;
        }
        std::string adjusted(set.Text().size(), '\0');
        const SetShift shift = AdjustCatalogSet(set, TimeChange::Of(seconds), fix, adjusted.data());
        if (shift.refusedField) {
            // Only a field that is no plain decimal is refused.
            double ignored = 0;
            EXPECT_FALSE(ReadPlainDecimalField(shift.refusedText, ignored)) << text;
            continue;
        }
        ++accepted;
        ASSERT_EQ(adjusted, ConvertedByTheForm(set, seconds, fix)) << text << "\nshift " << seconds << " s";
    }
    EXPECT_GT(accepted, 10000);
}

TEST(CatalogRoute, RefusesFieldsThatAreNoPlainDecimal) {
    const struct {
        std::string year, epoch, raan;
        const char* field;
        const char* text;
    } kCases[] = {
        {"08", "nan         ", "247.4627", "epoch", "nan         "},
        {"08", "1e2         ", "247.4627", "epoch", "1e2         "},
        {"08", "0x10        ", "247.4627", "epoch", "0x10        "},
        {"08", "            ", "247.4627", "epoch", "            "},
        {"08", "123.45678901", "inf     ", "RAAN", "inf     "},
        {"08", "123.45678901", "1e308   ", "RAAN", "1e308   "},
        {"08", "123.45678901", "24x.4627", "RAAN", "24x.4627"},
        {"ab", "123.45678901", "247.4627", "year", "ab"},
        {"  ", "123.45678901", "247.4627", "year", "  "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string text = Line1(c.year, c.epoch) + "\n" + Line2(c.raan);
        StringSource source(text);
        CatalogReader reader(source);
        CatalogSet set;
        ASSERT_EQ(reader.Next(set), CatalogReader::Step::Set);
        std::string adjusted(text.size(), '\0');
        const SetShift shift = AdjustCatalogSet(set, TimeChange::Of(60), false, adjusted.data());
        ASSERT_NE(shift.refusedField, nullptr);
        EXPECT_STREQ(shift.refusedField, c.field);
        EXPECT_EQ(shift.refusedText, c.text);
    }
}

}  // namespace
}  // namespace velmora
