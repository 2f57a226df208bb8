// Fixed-point printing: the exact binary value decides, and an exact half in the last
// printed place goes away from zero (the C library would round it to even).

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/fixed_format.h"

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
    {"a tie at 18 decimals goes away from zero too", 0x1p-19, FixedFormat{0, 18, false}, "0.000001907348632813"},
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

// The expected text from the C library's exact decimal expansion (1100 decimals hold
// every double exactly), rounded by hand: up when the first dropped digit is 5 or more,
// which sends an exact half away from zero.
std::string ExpectedFromExactExpansion(double value, FixedFormat format) {
    static char exact[1500];
    std::snprintf(exact, sizeof exact, "%.1100f", std::fabs(value));
    std::string digits(exact);
    const std::size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(format.precision));
    if (digits[point + 1 + static_cast<std::size_t>(format.precision)] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(0, 1, '1');
        else ++kept[i - 1];
    }
    if (format.precision > 0) kept.insert(kept.size() - static_cast<std::size_t>(format.precision), 1, '.');
    const std::string sign = std::signbit(value) ? "-" : "";
    const std::size_t used = sign.size() + kept.size();
    const std::size_t padding = used < static_cast<std::size_t>(format.width) ? format.width - used : 0;
    return format.zeroPad ? sign + std::string(padding, '0') + kept : std::string(padding, ' ') + sign + kept;
}

// Both forms of FormatFixed against the expected text; the buffer form also cut short.
void ExpectFormattedExactly(double value, FixedFormat format) {
    const std::string expected = ExpectedFromExactExpansion(value, format);
    EXPECT_EQ(FormatFixed(value, format), expected)
        << value << " width " << format.width << " precision " << format.precision << " zero " << format.zeroPad;
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t capacity = std::min<std::size_t>(sizeof buffer - 1, expected.size() % 7 == 0 ? 5 : 60);
    const std::size_t length = FormatFixed(value, format, buffer, capacity);
    EXPECT_EQ(length, expected.size()) << value;
    const std::size_t written = std::min(capacity, expected.size());
    EXPECT_EQ(std::string(buffer, written), expected.substr(0, written)) << value;
    EXPECT_EQ(buffer[written], '#') << value << ": written beyond the text or the capacity";
}

TEST(FixedFormatSweep, RandomValuesMatchTheExactDecimalExpansion) {
    std::mt19937_64 random(3107);
    for (int i = 0; i < 100000; ++i) {
        const FixedFormat format{static_cast<int>(random() % 24), static_cast<int>(random() % 18), random() % 2 == 0};
        double value = 0;
        switch (random() % 4) {
            case 0: {  // any bit pattern below 2^63, subnormals included
                const std::uint64_t bits = random() % (std::uint64_t{0x43e} << 52);
                std::memcpy(&value, &bits, sizeof value);
                break;
            }
            case 1:  // exact ties and their neighbours at the chosen precision
                value = std::ldexp(static_cast<double>(random() % 2000001), -static_cast<int>(format.precision) - 1 -
                                                                              static_cast<int>(random() % 3));
                value = std::nextafter(value, random() % 3 == 0 ? 0.0 : random() % 2 ? value : 1e300);
                break;
            case 2:  // field values as element sets have them
                value = std::uniform_real_distribution<double>(-400, 400)(random);
                break;
            default:  // around the end of the quick path, whole numbers of 2^63 and more
                value = std::ldexp(static_cast<double>(random() % (std::uint64_t{1} << 53)), 8 + static_cast<int>(random() % 4));
                break;
        }
        if (random() % 2) value = -value;
        ExpectFormattedExactly(value, format);
        if (HasFailure()) return;
    }
}

// Beyond the fields: every double, to the last of its decimals and past it.
TEST(FixedFormatSweep, AnyValueAndPrecisionMatchesTheExactDecimalExpansion) {
    std::mt19937_64 random(1907);
    const double kEnds[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(), 0x1p63, 0x1p64, 1e22, 1e23};
    for (const double end : kEnds) ExpectFormattedExactly(end, FixedFormat{0, 1074, false});
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t bits = random() % (std::uint64_t{0x7ff} << 52);  // every finite double
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        const FixedFormat format{static_cast<int>(random() % 40), static_cast<int>(random() % 1099), random() % 2 == 0};
        ExpectFormattedExactly(random() % 2 ? -value : value, format);
        if (HasFailure()) return;
    }
}

TEST(FixedFormatLargeValues, MatchesExactDecimalExpansion) {
    // 2^70 has an exact 22-digit decimal expansion.
    EXPECT_EQ(FormatFixed(1180591620717411303424.0, kRaanFormat), "1180591620717411303424.0000");
    EXPECT_EQ(FormatFixed(-1180591620717411303424.0, kTwoDigitFormat), "-1180591620717411303424");
}

}  // namespace
}  // namespace velmora
