// Reading numbers as glibc's strtod reads them, and the whole numbers that make it exact.
// The tables were judged by glibc's strtod and Python's float(); they run on every
// platform, the sweeps against the C library only where it is glibc.

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "core/big_unsigned.h"
#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "number_reference.h"

namespace velmora {
namespace {

using testing::kReferenceIsGlibc;
using testing::SameDouble;

std::string Decimal(const BigUnsigned& value) {
    char digits[BigUnsigned::kMaxDecimalDigits];
    char* const end = digits + sizeof digits;
    return std::string(value.WriteDecimal(end), end);
}

TEST(BigUnsigned, MultipliesShiftsAndPrintsExactly) {
    BigUnsigned power(1);
    power.ShiftLeft(200);
    EXPECT_EQ(Decimal(power), "1606938044258990275541962092341162602522202993782792835301376");  // 2^200
    EXPECT_EQ(power.BitLength(), 201);
    EXPECT_TRUE(power.Bit(200));
    EXPECT_FALSE(power.Bit(199));

    BigUnsigned ten(7);
    ten.MultiplyByPowerOfTen(1000);
    EXPECT_EQ(Decimal(ten), "7" + std::string(1000, '0'));
    EXPECT_EQ(ten.Divide(1000000000), 0u);
    EXPECT_EQ(Decimal(ten), "7" + std::string(991, '0'));

    BigUnsigned digits(0);
    for (const char c : std::string("123456789012345678901234567890")) digits.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
    EXPECT_EQ(Decimal(digits), "123456789012345678901234567890");
    EXPECT_EQ(digits.Divide(97), 52u);
    EXPECT_EQ(Decimal(digits), "1272750402189130710322005854");
    EXPECT_EQ(Decimal(BigUnsigned(0)), "0");
    EXPECT_EQ(BigUnsigned(0).BitLength(), 0);
}

TEST(BigUnsigned, ShiftsBackAndSubtractsWithBorrows) {
    for (const int bits : {1, 31, 32, 33, 64, 95, 1000}) {
        SCOPED_TRACE(bits);
        BigUnsigned value(0x9876543210fedcbaULL);
        value.ShiftLeft(bits);
        value.ShiftRight(bits);
        EXPECT_EQ(Decimal(value), "10986060915027139770");  // 0x9876543210fedcba
        value.ShiftRight(64);
        EXPECT_TRUE(value.IsZero());
    }
    // 2^128 - 1: a borrow through every word.
    BigUnsigned all(1);
    all.ShiftLeft(128);
    all.Subtract(BigUnsigned(1));
    EXPECT_EQ(Decimal(all), "340282366920938463463374607431768211455");
    EXPECT_EQ(all.BitLength(), 128);
    EXPECT_EQ(Compare(all, BigUnsigned(1)), 1);
    EXPECT_EQ(Compare(BigUnsigned(1), all), -1);
    BigUnsigned copy = all;
    EXPECT_EQ(Compare(copy, all), 0);
    copy.Subtract(all);
    EXPECT_TRUE(copy.IsZero());
}

TEST(BigUnsigned, RefusesToGrowBeyondItsRoom) {
    BigUnsigned value(1);
    value.ShiftLeft(BigUnsigned::kMaxBits - 1);
    EXPECT_EQ(value.BitLength(), BigUnsigned::kMaxBits);
    EXPECT_THROW(value.ShiftLeft(1), std::length_error);
    BigUnsigned other(1);
    other.ShiftLeft(BigUnsigned::kMaxBits - 2);
    EXPECT_THROW(other.MultiplyAdd(10), std::length_error);
}

struct ReadCase {
    const char* text;
    double value;
    std::size_t length;  // of the characters read, as strtod's end pointer says
};

const double kInfinity = std::numeric_limits<double>::infinity();

const ReadCase kReadCases[] = {
    // Fields as element sets write them, and what the desktop reads leniently.
    {"247.4627", 0x1.eeece703afb7fp+7, 8},
    {"  7.1234", 0x1.c7e5c91d14e3cp+2, 8},
    {"123.45678901", 0x1.edd3c07f8c7d2p+6, 12},
    {"-0", -0.0, 2},
    {"+.5", 0.5, 3},
    {"5.", 5.0, 2},
    {"\t\n 42", 42.0, 5},
    {"1,5", 1.0, 1},
    {"- 5", 0.0, 0},
    {"+-5", 0.0, 0},
    {"", 0.0, 0},
    {".", 0.0, 0},
    {"-", 0.0, 0},
    // Exponents, read only when digits follow.
    {"1.5e+2xx", 150.0, 6},
    {"12.5e-2  ", 0.125, 7},
    {"1e", 1.0, 1},
    {"1e+", 1.0, 1},
    {"1.e5", 100000.0, 4},
    {".e5", 0.0, 0},
    // Hexadecimal, with a binary exponent.
    {"0x1p3", 8.0, 5},
    {"0X1P-3", 0.125, 6},
    {"0x", 0.0, 1},
    {"0xg", 0.0, 1},
    {"-0x1.8p1", -3.0, 8},
    {"0x.8", 0.5, 4},
    {"0x1p", 1.0, 3},
    {"0x1p-1074", 0x1p-1074, 9},
    {"0x1p-1075", 0.0, 9},  // half the smallest subnormal: a tie, to even
    {"0x1.8p-1075", 0x1p-1074, 11},
    {"0x1.fffffffffffffp1023", 0x1.fffffffffffffp+1023, 22},
    {"0x1.fffffffffffff8p1023", kInfinity, 23},
    // Infinities and NaNs.
    {"inf", kInfinity, 3},
    {"-Infinity", -kInfinity, 9},
    {"infinit", kInfinity, 3},
    {"nan", std::numeric_limits<double>::quiet_NaN(), 3},
    {"-nan", -std::numeric_limits<double>::quiet_NaN(), 4},
    {"nan(12_ab)", std::numeric_limits<double>::quiet_NaN(), 10},
    {"nan(", std::numeric_limits<double>::quiet_NaN(), 3},
    {"nan(1", std::numeric_limits<double>::quiet_NaN(), 3},
    // Beyond the range of doubles.
    {"1e999", kInfinity, 5},
    {"-1e999", -kInfinity, 6},
    {"1e-999", 0.0, 6},
    {"1e99999999999999999999", kInfinity, 22},
    {"0e99999", 0.0, 7},
    // Ties and near-ties, beyond the quick exact reading.
    {"9007199254740993", 0x1p+53, 16},  // 2^53 + 1: a tie, to even
    {"9007199254740995", 0x1.0000000000002p+53, 16},
    {"9007199254740993.000000000000000000001", 0x1.0000000000001p+53, 38},
    {"0.1", 0x1.999999999999ap-4, 3},
    {"0.30000000000000004", 0x1.3333333333334p-2, 19},
    {"1e23", 0x1.52d02c7e14af6p+76, 4},
    {"123456789012345678901234567890", 0x1.8ee90ff6c373ep+96, 30},
    {"0.0000000000000000000001", 0x1.e392010175ee6p-74, 24},
    // The ends of the range: the largest double, the smallest normal and subnormal.
    {"8.98846567431158e307", 0x1p+1023, 20},
    {"1.7976931348623157e308", 0x1.fffffffffffffp+1023, 22},
    {"1.7976931348623158e308", 0x1.fffffffffffffp+1023, 22},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022, 23},
    {"2.2250738585072012e-308", 0x1p-1022, 23},
    {"4.9406564584124654e-324", 0x1p-1074, 23},
    {"2.4703282292062327e-324", 0.0, 23},
    {"2.4703282292062328e-324", 0x1p-1074, 23},
};

TEST(NumberReading, ReadsAsGlibcsStrtod) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        const NumberPrefix read = ReadNumberPrefix(c.text);
        EXPECT_TRUE(SameDouble(read.value, c.value)) << std::hexfloat << read.value << ", expected " << c.value;
        EXPECT_EQ(read.length, c.length);
    }
}

// Digits beyond the first 800 significant ones only break a tie: 2^53 + 1 is a tie
// between 2^53 and 2^53 + 2, and any digit not 0 far behind it decides it upwards.
TEST(NumberReading, DigitsFarBehindATieDecideIt) {
    const std::string tie = "9007199254740993." + std::string(1200, '0');
    EXPECT_EQ(ReadNumber(tie), 0x1p+53);
    EXPECT_EQ(ReadNumber(tie + "1"), 0x1.0000000000001p+53);
    // The exact half between the largest double and 2^1024 rounds to even, which overflows.
    const std::string half =
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286"
        "416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571"
        "366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
    EXPECT_EQ(ReadNumber(half), kInfinity);
    EXPECT_EQ(ReadNumber(half + ".0"), kInfinity);
    EXPECT_EQ(ReadNumber(half.substr(0, half.size() - 1) + "1"), 0x1.fffffffffffffp+1023);
    // A long run of zeros before the first significant digit counts in the exponent only.
    EXPECT_EQ(ReadNumber("0." + std::string(5000, '0') + "1e5001"), 1.0);
    EXPECT_EQ(ReadNumber(std::string(5000, '0') + "1.5"), 1.5);
}

// Exact hexadecimal subnormals beyond 53 bits: glibc 2.36 rounds some of these down where
// the exact value lies above the tie (texts longer than any field); Python's
// float.fromhex judged these.
TEST(NumberReading, LongHexadecimalSubnormalsRoundToNearest) {
    EXPECT_EQ(ReadNumber("-0XebDBeE4251a484p-1082"), -0x0.0ebdbee4251a5p-1022);
    EXPECT_EQ(ReadNumber("0x1.00000000000008p0"), 1.0);                     // a tie, to even
    EXPECT_EQ(ReadNumber("0x1.000000000000080000000001p0"), 0x1.0000000000001p0);  // above the tie
}

// Texts that the C library reads, from each part of its grammar, with what follows.
std::string RandomNumberText(std::mt19937_64& random) {
    const auto digits = [&random](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    std::string text(random() % 3, ' ');
    if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
    switch (random() % 4) {
        case 0: {  // many digits, exponents near the limits
            text += digits(random() % 8 == 0 ? random() % 900 : random() % 30);
            text += '.';
            text += std::string(random() % 4 == 0 ? random() % 30 : 0, '0');
            text += digits(random() % 8 == 0 ? random() % 900 : random() % 30);
            if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
            break;
        }
        case 1: {  // a double and its neighbour: a near-tie, printed to a random length or far beyond
            std::uint64_t bits = random() % 3 == 0 ? random() % (std::uint64_t{1} << 53) : random() & 0x7fefffffffffffff;
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            char printed[1200];
            std::snprintf(printed, sizeof printed, "%.*e", static_cast<int>(random() % 20 == 0 ? 780 : random() % 25),
                          (value + std::nextafter(value, kInfinity)) / 2);
            text += printed;
            break;
        }
        case 2: {  // hexadecimal as long as a field holds: glibc rounds some longer ones wrongly
            text = random() % 2 ? "0x" : "-0X";
            const std::size_t count = random() % 6;
            for (std::size_t i = 0; i < count; ++i) {
                if (random() % 5 == 0) text += '.';
                text += "0123456789abcdefABCDEF"[random() % 22];
            }
            if (random() % 2) text += "p" + std::to_string(static_cast<int>(random() % 2200) - 1100);
            text = text.substr(0, 12);
            break;
        }
        default:  // the words and bits of the grammar
            for (std::size_t i = random() % 6; i > 0; --i) {
                const char* const kPieces[] = {"inf", "inity", "nan", "(", "_a1)", ")", "e", "E-", "x", "p",
                                               "0",   "00",    "1",   "9", "12",   ".",  "-", "+",  " "};
                text += kPieces[random() % std::size(kPieces)];
            }
    }
    if (random() % 3 == 0) text += "e5x";
    return text;
}

TEST(NumberReading, RandomTextsOfEveryFormReadAsTheCLibrary) {
    if (!kReferenceIsGlibc) GTEST_SKIP() << "the reference is glibc's strtod";
    std::mt19937_64 random(3031);
    for (int i = 0; i < 60000; ++i) {
        const std::string text = RandomNumberText(random);
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        const NumberPrefix read = ReadNumberPrefix(text);
        ASSERT_TRUE(SameDouble(read.value, expected))
            << "[" << text << "] read " << std::hexfloat << read.value << ", the C library reads " << expected;
        ASSERT_EQ(read.length, static_cast<std::size_t>(end - text.c_str())) << "[" << text << "]";
    }
}

// The desktop runs under a toolkit that sets the user's locale; a decimal comma there
// changes neither reading nor printing.
TEST(NumberReading, TheProcessLocaleChangesNothing) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        comma = std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",";
        if (comma) break;
    }
    if (!comma) {
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(std::strtod("1,5", nullptr), 1.5);
    EXPECT_EQ(ReadNumber("247.4627"), 0x1.eeece703afb7fp+7);
    EXPECT_EQ(ReadNumber("1,5"), 1.0);
    double value = 0;
    EXPECT_TRUE(ReadPlainDecimalField("123.45678901", value));
    EXPECT_EQ(value, 0x1.edd3c07f8c7d2p+6);
    EXPECT_EQ(FormatFixed(247.4627, kRaanFormat), "247.4627");
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
}  // namespace velmora
