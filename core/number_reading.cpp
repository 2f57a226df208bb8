#include "core/number_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/big_unsigned.h"

namespace velmora {
namespace {

// The blanks that the C library skips before a number in the "C" locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexDigitValue(char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z'); }

// Whether the text continues at `at` with `word`, whatever the case of its letters.
bool StartsWithWord(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) return false;
    }
    return true;
}

// An exponent far beyond the range of doubles in either direction stands for any larger one.
constexpr std::int64_t kExponentLimit = 100000000;

// Reads "[sign]digits" of an exponent at `at`; leaves `at` where it was when no digit follows.
std::int64_t ReadExponent(std::string_view text, std::size_t& at) {
    std::size_t next = at;
    bool negative = false;
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) negative = text[next++] == '-';
    if (next == text.size() || !IsDigit(text[next])) return 0;
    std::int64_t exponent = 0;
    for (; next < text.size() && IsDigit(text[next]); ++next) {
        exponent = std::min(exponent * 10 + (text[next] - '0'), kExponentLimit);
    }
    at = next;
    return negative ? -exponent : exponent;
}

// The double nearest to numerator / denominator * 2^binaryExponent, a tie to even.
double NearestDouble(BigUnsigned numerator, BigUnsigned denominator, std::int64_t binaryExponent) {
    constexpr int kMantissaBits = 53;
    constexpr int kLowestUnit = -1074;  // of the smallest subnormal
    constexpr int kHighestUnit = 971;   // of the largest finite double, (2^53 - 1) * 2^971
    // 2^low < value < 2^(low + 2).
    const std::int64_t low = numerator.BitLength() - denominator.BitLength() - 1 + binaryExponent;
    if (low >= kHighestUnit + kMantissaBits) return std::numeric_limits<double>::infinity();
    if (low + 2 <= kLowestUnit - 1) return 0.0;  // below half the smallest subnormal

    // The quotient in units of half the double's last place, and whether anything is left.
    int unit = static_cast<int>(std::max<std::int64_t>(low - kMantissaBits, kLowestUnit - 1));
    const std::int64_t shift = binaryExponent - unit;
    if (shift >= 0) {
        numerator.ShiftLeft(static_cast<int>(shift));
    } else {
        denominator.ShiftLeft(static_cast<int>(-shift));
    }
    constexpr int kQuotientBits = kMantissaBits + 2;  // below 2^55
    std::uint64_t halves = 0;
    denominator.ShiftLeft(kQuotientBits - 1);
    for (int bit = kQuotientBits - 1; bit >= 0; --bit) {
        if (Compare(numerator, denominator) >= 0) {
            numerator.Subtract(denominator);
            halves |= std::uint64_t{1} << bit;
        }
        denominator.ShiftRight(1);
    }
    bool beyondHalf = !numerator.IsZero();
    if (halves >> (kMantissaBits + 1) != 0) {  // one bit more than the double holds
        beyondHalf = beyondHalf || (halves & 1) != 0;
        halves >>= 1;
        ++unit;
    }
    std::uint64_t mantissa = halves >> 1;
    int exponent = unit + 1;
    if ((halves & 1) != 0 && (beyondHalf || (mantissa & 1) != 0)) ++mantissa;
    if (mantissa >> kMantissaBits != 0) {  // rounded up to the next power of two
        mantissa >>= 1;
        ++exponent;
    }
    if (exponent > kHighestUnit) return std::numeric_limits<double>::infinity();
    return std::ldexp(static_cast<double>(mantissa), exponent);
}

// Significant digits beyond these cannot move the result off the nearest double but for
// deciding a tie: a point halfway between two doubles has at most 767 of them. The rest
// is kept as one more digit, 1 when any of them is not 0.
constexpr std::size_t kMaxSignificantDigits = 800;
// Whole numbers up to 2^53 and the powers of ten up to 10^22 are doubles exactly; the
// product or quotient of two exact doubles is rounded once, to the double nearest.
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPowerOfTen = 22;
constexpr std::size_t kDigitsInWord = 19;  // 10^19 < 2^64
// Beyond 10^310 a value is an infinity, below 10^-324 it rounds to zero.
constexpr std::int64_t kAboveLargest = 310;
constexpr std::int64_t kBelowSmallest = -324;

// The digits of a decimal number, "digits[.digits]" or ".digits", as far as they go. Its
// value is its significant digits, from the first that is not 0, as one whole number
// over 10^fractionDigits.
struct DecimalDigits {
    std::size_t end = 0;              // past the last digit or point
    bool any = false;                 // whether there is a digit at all
    std::size_t first = 0;            // where the significant digits start
    std::size_t significant = 0;      // how many there are
    std::uint64_t word = 0;           // their whole number, when there are at most nineteen
    std::int64_t fractionDigits = 0;  // after the point
};

DecimalDigits ScanDecimal(std::string_view text, std::size_t at) {
    std::size_t point = std::string_view::npos;
    std::size_t end = at;
    // Leading zeros, the point among them or not, count for their places only.
    for (; end < text.size(); ++end) {
        if (text[end] == '.' && point == std::string_view::npos) {
            point = end;
        } else if (text[end] != '0') {
            break;
        }
    }
    const std::size_t first = end;
    std::uint64_t word = 0;  // wraps past nineteen digits, which their count then tells
    const auto takeDigits = [&text, &end, &word] {
        for (; end < text.size() && IsDigit(text[end]); ++end) {
            word = word * 10 + static_cast<std::uint64_t>(text[end] - '0');
        }
    };
    takeDigits();
    if (point == std::string_view::npos && end < text.size() && text[end] == '.') {
        point = end++;
        takeDigits();
    }
    const std::size_t significant = end - first - (point != std::string_view::npos && point >= first ? 1 : 0);
    const bool any = end - at > (point == std::string_view::npos ? 0 : 1);
    const auto fractionDigits = point == std::string_view::npos ? 0 : static_cast<std::int64_t>(end - point - 1);
    return DecimalDigits{end, any, first, significant, word, fractionDigits};
}

// The value of the digits times 10^exponent.
double DecimalValue(std::string_view text, const DecimalDigits& digits, std::int64_t exponent) {
    if (digits.significant == 0) return 0.0;
    const std::size_t count = digits.significant;
    const std::uint64_t word = digits.word;
    exponent -= digits.fractionDigits;
    const std::int64_t magnitude = static_cast<std::int64_t>(count) + exponent;  // value < 10^magnitude
    if (magnitude > kAboveLargest) return std::numeric_limits<double>::infinity();
    if (magnitude < kBelowSmallest) return 0.0;
    if (count <= kDigitsInWord && word <= kLargestExactInteger && exponent >= -kMaxExactPowerOfTen &&
        exponent <= kMaxExactPowerOfTen) {
        const double whole = static_cast<double>(word);
        return exponent < 0 ? whole / kExactPowersOfTen[-exponent] : whole * kExactPowersOfTen[exponent];
    }
    BigUnsigned numerator;
    std::size_t taken = 0;
    bool droppedNonZero = false;
    for (std::size_t i = digits.first; i < digits.end; ++i) {
        if (text[i] == '.') continue;
        if (taken < kMaxSignificantDigits) {
            numerator.MultiplyAdd(10, static_cast<std::uint32_t>(text[i] - '0'));
            ++taken;
        } else {
            droppedNonZero = droppedNonZero || text[i] != '0';
        }
    }
    exponent += static_cast<std::int64_t>(count - taken);
    if (droppedNonZero) {
        numerator.MultiplyAdd(10, 1);
        --exponent;
    }
    BigUnsigned denominator(1);
    if (exponent >= 0) {
        numerator.MultiplyByPowerOfTen(static_cast<int>(exponent));
    } else {
        denominator.MultiplyByPowerOfTen(static_cast<int>(-exponent));
    }
    return NearestDouble(numerator, denominator, 0);
}

// The hexadecimal number "hexdigits[.hexdigits]" from `at` to `end`, times 2^exponent.
double HexValue(std::string_view text, std::size_t at, std::size_t end, std::int64_t exponent) {
    constexpr std::size_t kMaxSignificantHexDigits = 15;  // 60 bits, more than a double's 53 and the rounding bit
    std::uint64_t digits = 0;
    std::size_t count = 0;
    bool fraction = false;
    bool droppedNonZero = false;
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        const int value = HexDigitValue(text[i]);
        if (count == 0 && value == 0) {
            if (fraction) exponent -= 4;
        } else if (count == kMaxSignificantHexDigits) {
            droppedNonZero = droppedNonZero || value != 0;
            if (!fraction) exponent += 4;
        } else {
            digits = digits << 4 | static_cast<std::uint64_t>(value);
            ++count;
            if (fraction) exponent -= 4;
        }
    }
    if (droppedNonZero) {
        digits = digits << 1 | 1;
        --exponent;
    }
    if (digits == 0) return 0.0;
    return NearestDouble(BigUnsigned(digits), BigUnsigned(1), exponent);
}

}  // namespace

NumberPrefix ReadNumberPrefix(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const auto withSign = [negative](double value) { return negative ? -value : value; };

    const char lead = Lower(at < text.size() ? text[at] : '\0');
    if (lead == 'i' && StartsWithWord(text, at, "inf")) {
        const std::size_t length = StartsWithWord(text, at, "infinity") ? 8 : 3;
        return {withSign(std::numeric_limits<double>::infinity()), at + length};
    }
    if (lead == 'n' && StartsWithWord(text, at, "nan")) {
        std::size_t end = at + 3;
        // "nan(chars)" is read whole; without its closing parenthesis only "nan" is.
        if (end < text.size() && text[end] == '(') {
            std::size_t close = end + 1;
            while (close < text.size() && (IsLetterOrDigit(text[close]) || text[close] == '_')) ++close;
            if (close < text.size() && text[close] == ')') end = close + 1;
        }
        return {withSign(std::numeric_limits<double>::quiet_NaN()), end};
    }

    const auto hexAt = [&text](std::size_t i) { return i < text.size() && IsHexDigit(text[i]); };
    if (lead == '0' && at + 1 < text.size() && Lower(text[at + 1]) == 'x' &&
        (hexAt(at + 2) || (at + 2 < text.size() && text[at + 2] == '.' && hexAt(at + 3)))) {
        const std::size_t start = at + 2;
        std::size_t end = start;
        while (hexAt(end)) ++end;
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (hexAt(end)) ++end;
        }
        std::size_t next = end;
        std::int64_t exponent = 0;
        if (next < text.size() && Lower(text[next]) == 'p') {
            ++next;
            exponent = ReadExponent(text, next);
            if (next == end + 1) next = end;  // a 'p' without digits is not read
        }
        return {withSign(HexValue(text, start, end, exponent)), next};
    }

    const DecimalDigits digits = ScanDecimal(text, at);
    if (!digits.any) return {};  // no number, and no sign either
    std::size_t next = digits.end;
    std::int64_t exponent = 0;
    if (next < text.size() && Lower(text[next]) == 'e') {
        ++next;
        exponent = ReadExponent(text, next);
        if (next == digits.end + 1) next = digits.end;  // an 'e' without digits is not read
    }
    return {withSign(DecimalValue(text, digits, exponent)), next};
}

double ReadNumber(std::string_view text) { return ReadNumberPrefix(text).value; }

int ReadInteger(std::string_view text) {
    // atoi is (int) of strtol, which stops at the largest value of its 64-bit long.
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // of the magnitude of a negative value
    std::uint64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    const std::int64_t value = negative ? (magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                                               : -static_cast<std::int64_t>(magnitude))
                                        : static_cast<std::int64_t>(std::min(magnitude, kLimit - 1));
    return static_cast<int>(value);
}

bool ReadPlainDecimalField(std::string_view text, double& value) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const DecimalDigits digits = ScanDecimal(text, at);
    at = digits.end;
    while (at < text.size() && text[at] == ' ') ++at;
    if (!digits.any || at != text.size()) return false;
    const double magnitude = DecimalValue(text, digits, 0);  // as ReadNumber reads the same text
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace velmora
