#include "core/fixed_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// Below this magnitude the scaled value m * 2^e * 10^precision fits 128 bits exactly.
constexpr double kExactPathLimit = 9223372036854775808.0;  // 2^63
constexpr int kMaxExactPrecision = 17;

constexpr std::uint64_t kPowersOfTen[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};
constexpr int kDigitsPerWord = 19;  // 10^19 is the largest power of ten in 64 bits

// The sign, digits and point of the fast path: below 2^63 with at most 17 decimals the
// rounded value has at most 36 digits; with the leading zero and point of a small value
// and the sign that is at most 39 characters.
constexpr std::size_t kCoreCapacity = 48;

// "00" to "99": two digits per division, which halves the chain of divisions that
// dominates printing a field.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` so that they end at `end`; returns their start.
char* WriteDigits(std::uint64_t value, char* end) {
    while (value >= 100) {
        const std::uint64_t pair = value % 100;
        value /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * value, 2);
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

char* WriteDigits(UInt128 value, char* end) {
    if (value >> 64 == 0) return WriteDigits(static_cast<std::uint64_t>(value), end);
    const std::uint64_t word = kPowersOfTen[kDigitsPerWord];
    const auto high = static_cast<std::uint64_t>(value / word);  // below 10^17: the value is below 10^36
    const auto low = static_cast<std::uint64_t>(value % word);
    char* const lowStart = end - kDigitsPerWord;
    char* p = WriteDigits(low, end);
    while (p > lowStart) *--p = '0';
    return WriteDigits(high, lowStart);
}

// |value| * 10^precision rounded to a whole number, an exact half away from zero, done in
// integers on the exact binary value: value = mantissa * 2^exponent.
UInt128 ScaledAndRounded(double magnitude, int precision) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);  // the sign bit is clear
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    const UInt128 scaled = static_cast<UInt128>(mantissa) * kPowersOfTen[precision];
    if (exponent >= 0) return scaled << exponent;
    const int shift = -exponent;
    if (shift >= 128) return 0;  // far below half a unit of the last place
    const UInt128 whole = scaled >> shift;
    const UInt128 remainder = scaled - (whole << shift);
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    return remainder >= half ? whole + 1 : whole;
}

bool TakesFastPath(double value, FixedFormat format) {
    return std::fabs(value) < kExactPathLimit && format.precision <= kMaxExactPrecision;
}

// The fast path without its padding: sign, digits and point, ending at `end`. Returns
// where they start.
char* WriteCore(double value, FixedFormat format, char* end) {
    const int precision = std::max(format.precision, 0);
    const UInt128 scaled = ScaledAndRounded(std::fabs(value), precision);
    char* start = end;
    if (precision > 0 && scaled >> 64 == 0) {
        // The fraction and the whole part as two short chains of divisions instead of one long.
        const std::uint64_t unit = kPowersOfTen[precision];
        const auto all = static_cast<std::uint64_t>(scaled);
        start = WriteDigits(all % unit, end);
        while (end - start < precision) *--start = '0';
        *--start = '.';
        start = WriteDigits(all / unit, start);
    } else {
        start = WriteDigits(scaled, end);
        if (precision > 0) {
            const auto fractionDigits = static_cast<std::ptrdiff_t>(precision);
            while (end - start <= fractionDigits) *--start = '0';
            // Moves the whole digits one place to the front to make room for the point.
            char* const point = end - fractionDigits;
            std::memmove(start - 1, start, static_cast<std::size_t>(point - start));
            --start;
            point[-1] = '.';
        }
    }
    if (std::signbit(value)) *--start = '-';  // a negative value that rounds to zero keeps its sign
    return start;
}

// Writes the sign, digits and point from `start` to `end` padded to the format's width:
// sign (before zeros), padding, digits, as much of them as the buffer holds. Returns the
// length of the whole text. `start` lies in a buffer with `room` free characters before it.
std::size_t Padded(char* start, char* end, std::size_t room, FixedFormat format, char* buffer, std::size_t capacity) {
    const auto used = static_cast<std::size_t>(end - start);
    const std::size_t width = format.width > 0 ? static_cast<std::size_t>(format.width) : 0;
    const std::size_t padding = used < width ? width - used : 0;
    const char fill = format.zeroPad ? '0' : ' ';
    if (padding <= room) {
        // The usual case: padded in place in front of the digits, then one copy out.
        const bool signFirst = format.zeroPad && padding > 0 && *start == '-';
        for (std::size_t i = 0; i < padding; ++i) *--start = fill;
        if (signFirst) {
            start[padding] = fill;
            start[0] = '-';
        }
        const std::size_t length = used + padding;
        std::memcpy(buffer, start, std::min(length, capacity));
        return length;
    }
    // A width beyond the scratch buffer: the pieces one after the other.
    std::size_t length = 0;
    const auto copy = [&](const char* from, std::size_t count) {
        if (length < capacity) std::memcpy(buffer + length, from, std::min(count, capacity - length));
        length += count;
    };
    const auto repeat = [&](char c, std::size_t count) {
        if (length < capacity) std::memset(buffer + length, c, std::min(count, capacity - length));
        length += count;
    };
    if (format.zeroPad && *start == '-') copy(start++, 1);
    repeat(fill, padding);
    copy(start, static_cast<std::size_t>(end - start));
    return length;
}

// Whole numbers (the year, hours, minutes...): below 2^52 a double and its distance to
// the whole number below it are exact, so the half away from zero is found without the
// 128-bit scaling.
constexpr double kExactWholeLimit = 4503599627370496.0;  // 2^52

std::size_t FormatWhole(double value, FixedFormat format, char* buffer, std::size_t capacity) {
    const double magnitude = std::fabs(value);
    double whole = std::trunc(magnitude);
    if (magnitude - whole >= 0.5) whole += 1.0;
    char core[kCoreCapacity];
    char* const end = core + kCoreCapacity;
    char* start = WriteDigits(static_cast<std::uint64_t>(whole), end);
    if (std::signbit(value)) *--start = '-';  // a negative value that rounds to zero keeps its sign
    return Padded(start, end, static_cast<std::size_t>(start - core), format, buffer, capacity);
}

// std::to_chars prints the exact decimal value, rounded as printf in the "C" locale
// does; used where no tie can occur (whole numbers of 2^63 and more), for precisions
// beyond the exact path, and for infinities and NaN (which are padded with blanks).
std::string PrintWithToChars(double value, FixedFormat format) {
    // The longest fixed text of a double: 309 whole digits, a point and the precision.
    const std::size_t capacity = 330 + static_cast<std::size_t>(std::max(format.precision, 0));
    std::string digits(capacity, '\0');
    const auto printed = std::to_chars(digits.data(), digits.data() + capacity, value, std::chars_format::fixed,
                                       std::max(format.precision, 0));
    digits.resize(static_cast<std::size_t>(printed.ptr - digits.data()));
    if (!std::isfinite(value)) format.zeroPad = false;
    std::string text(std::max(digits.size(), static_cast<std::size_t>(std::max(format.width, 0))), '\0');
    char* const end = digits.data() + digits.size();
    Padded(digits.data(), end, 0, format, text.data(), text.size());
    return text;
}

}  // namespace

std::size_t FormatFixed(double value, FixedFormat format, char* buffer, std::size_t capacity) {
    if (format.precision == 0 && std::fabs(value) < kExactWholeLimit) return FormatWhole(value, format, buffer, capacity);
    if (!TakesFastPath(value, format)) {
        const std::string text = PrintWithToChars(value, format);
        text.copy(buffer, std::min(capacity, text.size()));
        return text.size();
    }
    char core[kCoreCapacity];
    char* const end = core + kCoreCapacity;
    char* const start = WriteCore(value, format, end);
    return Padded(start, end, static_cast<std::size_t>(start - core), format, buffer, capacity);
}

std::string FormatFixed(double value, FixedFormat format) {
    if (!TakesFastPath(value, format)) return PrintWithToChars(value, format);
    char text[kCoreCapacity];
    const std::size_t length = FormatFixed(value, format, text, sizeof text);
    if (length <= sizeof text) return std::string(text, length);
    std::string wide(length, '\0');  // a width beyond the stack buffer
    FormatFixed(value, format, wide.data(), wide.size());
    return wide;
}

}  // namespace velmora
