#include "core/fixed_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/big_unsigned.h"

namespace velmora {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// Writes the decimal digits of a whole number so that they end before `end`; returns
// where they start. Nineteen at a time in 64 bits, split off the 128 by a division where
// the number needs more.
char* WriteDigits(UInt128 value, char* end) {
    constexpr std::uint64_t kNineteenDigits = 10000000000000000000ull;
    char* start = end;
    for (; value >> 64 != 0; value /= kNineteenDigits) {
        auto low = static_cast<std::uint64_t>(value % kNineteenDigits);
        for (int i = 0; i < 19; ++i, low /= 10) *--start = static_cast<char>('0' + low % 10);
    }
    auto rest = static_cast<std::uint64_t>(value);
    do {
        *--start = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    return start;
}

// The digits of |value| * 10^decimals rounded to a whole number, an exact half away from
// zero, where `decimals` is at most the binary places of the value: the double is
// mantissa * 2^exponent exactly, so this is whole-number arithmetic. In 128 bits where
// the scaled value fits, as every field's does; in a BigUnsigned for the rest.
struct ScaledValue {
    std::string_view digits;
    int decimals;  // of the precision asked for; the rest are zeros
};

constexpr std::size_t kMaxDigits = BigUnsigned::kMaxDecimalDigits;

// The digits are written so that they end before `end`, with room for kMaxDigits before it.
ScaledValue Scaled(double magnitude, int precision, char* end) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);  // the sign bit is clear
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // The exact value has no more decimals than binary places.
    const int decimals = exponent < 0 ? std::min(precision, -exponent) : 0;
    const auto digitsBefore = [end](const char* start) {
        return std::string_view(start, static_cast<std::size_t>(end - start));
    };
    constexpr int kMaxDecimalsIn128Bits = 19;  // 10^19 < 2^64, and 2^53 * 2^64 < 2^128
    constexpr int kMaxExponentIn128Bits = 74;  // 2^53 * 2^74 = 2^127
    if (exponent < 0 && decimals <= kMaxDecimalsIn128Bits) {
        std::uint64_t power = 1;
        for (int i = 0; i < decimals; ++i) power *= 10;
        const UInt128 scaled = UInt128{mantissa} * power;
        const int shift = -exponent;
        if (shift >= 128) return {digitsBefore(WriteDigits(0, end)), decimals};  // below half a unit of the last place
        const UInt128 whole = scaled >> shift;
        const bool halfOrMore = (scaled >> (shift - 1) & 1) != 0;
        return {digitsBefore(WriteDigits(halfOrMore ? whole + 1 : whole, end)), decimals};
    }
    if (exponent >= 0 && exponent <= kMaxExponentIn128Bits) {
        return {digitsBefore(WriteDigits(UInt128{mantissa} << exponent, end)), 0};
    }
    BigUnsigned scaled(mantissa);
    scaled.MultiplyByPowerOfTen(decimals);
    if (exponent >= 0) {
        scaled.ShiftLeft(exponent);
    } else {
        const bool halfOrMore = scaled.Bit(-exponent - 1);
        scaled.ShiftRight(-exponent);
        if (halfOrMore) scaled.MultiplyAdd(1, 1);
    }
    return {digitsBefore(scaled.WriteDecimal(end)), decimals};
}

// Writes pieces one after the other into a buffer as far as its capacity goes, and
// counts them all. Fields are a few characters: a character at a time.
class Output {
public:
    Output(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    void Put(std::string_view piece) {
        for (const char c : piece) Put(c);
    }
    void Put(char c) {
        if (m_length < m_capacity) m_buffer[m_length] = c;
        ++m_length;
    }
    void Repeat(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Put(c);
    }
    std::size_t Length() const { return m_length; }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

}  // namespace

std::size_t FormatFixed(double value, FixedFormat format, char* buffer, std::size_t capacity) {
    const auto precision = static_cast<std::size_t>(std::max(format.precision, 0));
    const auto width = static_cast<std::size_t>(std::max(format.width, 0));
    const bool negative = std::signbit(value);  // a negative value that rounds to zero keeps its sign
    Output out(buffer, capacity);
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? "nan" : "inf";
        const std::size_t length = word.size() + (negative ? 1 : 0);
        out.Repeat(' ', length < width ? width - length : 0);  // blanks, never zeros
        if (negative) out.Put('-');
        out.Put(word);
        return out.Length();
    }
    char room[kMaxDigits];
    const ScaledValue scaled = Scaled(std::fabs(value), format.precision, room + kMaxDigits);
    // The digits hold the whole part and `decimals` of the fraction, short of its leading zeros.
    const std::string_view digits = scaled.digits;
    const auto decimals = static_cast<std::size_t>(scaled.decimals);
    const std::size_t whole = digits.size() > decimals ? digits.size() - decimals : 0;
    const std::size_t length =
        (negative ? 1 : 0) + std::max<std::size_t>(whole, 1) + (precision > 0 ? 1 + precision : 0);
    const std::size_t padding = length < width ? width - length : 0;
    if (!format.zeroPad) out.Repeat(' ', padding);
    if (negative) out.Put('-');
    if (format.zeroPad) out.Repeat('0', padding);
    out.Put(whole > 0 ? digits.substr(0, whole) : "0");
    if (precision > 0) {
        out.Put('.');
        out.Repeat('0', decimals - (digits.size() - whole));
        out.Put(digits.substr(whole));
        out.Repeat('0', precision - decimals);
    }
    return out.Length();
}

std::string FormatFixed(double value, FixedFormat format) {
    char text[64];
    const std::size_t length = FormatFixed(value, format, text, sizeof text);
    if (length <= sizeof text) return std::string(text, length);
    std::string longer(length, '\0');
    FormatFixed(value, format, longer.data(), length);
    return longer;
}

}  // namespace velmora
