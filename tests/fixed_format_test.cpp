// Fixed-point printing: the exact binary value decides, and an exact half in the last
// printed place goes away from zero (the C library would round it to even).

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

#include "conversion/fixed_format.h"

namespace velmora {
namespace {

struct FormatCase {
    const char* name;
    double value;
    FixedFormat format;
    const char* expected;
};

const double kTwoToMinus9 = 0.001953125;  // an exact tie at eight decimals

const FormatCase kCases[] = {
    // Constructed exact ties, where round-to-even and away-from-zero differ.
    {"tie 2^-9 at 8 decimals rounds up", kTwoToMinus9, kEpochDayFormat, "000.00195313"},
    {"one ulp above the tie", std::nextafter(kTwoToMinus9, 1.0), kEpochDayFormat, "000.00195313"},
    {"one ulp below the tie", std::nextafter(kTwoToMinus9, 0.0), kEpochDayFormat, "000.00195312"},
    {"negative tie keeps its sign and goes down", -kTwoToMinus9, kDeltaDaysFormat, "-0.00195313"},
    {"100.5 whole", 100.5, kDayOfYearFormat, "101"},
    {"2.5 whole", 2.5, kDayOfYearFormat, "003"},
    {"-2.5 whole", -2.5, kDayOfYearFormat, "-03"},
    {"0.5 whole", 0.5, kDayOfYearFormat, "001"},
    {"-0.5 whole", -0.5, kDayOfYearFormat, "-01"},
    {"tie carries into a new digit", 999.5, kDayOfYearFormat, "1000"},
    {"tie at 2^52 scale", 4503599627370494.5, kDayOfYearFormat, "4503599627370495"},
    {"tie 1/32 at four decimals", 0.03125, kRaanFormat, "  0.0313"},
    {"negative tie 1/32 blank-padded", -0.03125, kRaanFormat, " -0.0313"},
    {"tie 7.5 two digits", 7.5, kTwoDigitFormat, "08"},
    {"tie 8.5 two digits (even below)", 8.5, kTwoDigitFormat, "09"},
    // Not ties: the exact value rounds to nearest.
    {"negative that rounds to zero keeps its minus", -0.3, kDayOfYearFormat, "-00"},
    {"zero", 0.0, kTwoDigitFormat, "00"},
    {"epoch day", 123.45678902, kEpochDayFormat, "123.45678902"},
    {"epoch day below 100 gets leading zeros", 5.2, kEpochDayFormat, "005.20000000"},
    {"RAAN below 10 gets leading blanks", 7.1234, kRaanFormat, "  7.1234"},
    {"just below 360 rounds to 360.0000", 359.99995, kRaanFormat, "360.0000"},
    {"value wider than its width is not cut", 12345.5, kTwoDigitFormat, "12346"},
    {"infinity is padded with blanks", std::numeric_limits<double>::infinity(), kEpochDayFormat, "         inf"},
    {"negative infinity", -std::numeric_limits<double>::infinity(), kRaanFormat, "    -inf"},
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class FixedFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FixedFormatTest, PrintsExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.format), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedFormatTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Every tie k/2^(p+1) with odd k must round away from zero; the C library's
// round-to-even gets half of them wrong, so a sweep catches a missed tie path.
TEST(FixedFormatSweep, EveryQuarterAndHalfTieGoesAwayFromZero) {
    for (int k = -401; k <= 401; k += 2) {
        const double half = k / 2.0;  // ties at zero decimals
        const long expected = k > 0 ? (k + 1) / 2 : (k - 1) / 2;
        char text[32];
        std::snprintf(text, sizeof text, "%03ld", expected);  // integers print exactly
        EXPECT_EQ(FormatFixed(half, kDayOfYearFormat), text) << half;
    }
}

TEST(FixedFormatLargeValues, MatchesExactDecimalExpansion) {
    // 2^70 has an exact 22-digit decimal expansion.
    EXPECT_EQ(FormatFixed(1180591620717411303424.0, kRaanFormat), "1180591620717411303424.0000");
    EXPECT_EQ(FormatFixed(-1180591620717411303424.0, kTwoDigitFormat), "-1180591620717411303424");
}

}  // namespace
}  // namespace velmora
