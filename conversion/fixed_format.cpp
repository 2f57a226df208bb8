#include "conversion/fixed_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale.h>

namespace velmora {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// Below this magnitude the scaled value m * 2^e * 10^precision fits 128 bits exactly.
constexpr double kExactPathLimit = 9223372036854775808.0;  // 2^63
constexpr int kMaxExactPrecision = 17;

UInt128 PowerOfTen(int exponent) {
    UInt128 power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
}

std::string Digits(UInt128 value) {
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(p, end);
}

// |value| * 10^precision rounded to a whole number, an exact half away from zero, done in
// integers on the exact binary value: value = mantissa * 2^exponent.
UInt128 ScaledAndRounded(double magnitude, int precision) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const UInt128 scaled = static_cast<UInt128>(mantissa) * PowerOfTen(precision);
    if (exponent >= 0) return scaled << exponent;
    const int shift = -exponent;
    if (shift >= 128) return 0;  // far below half a unit of the last place
    const UInt128 whole = scaled >> shift;
    const UInt128 remainder = scaled - (whole << shift);
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    return remainder >= half ? whole + 1 : whole;
}

// The C library prints the exact decimal value; used where no tie can occur (whole
// numbers of 2^63 and more) and for infinities and NaN.
std::string PrintWithC(double value, FixedFormat format) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    const char* spec = format.zeroPad ? "%0*.*f" : "%*.*f";
    const int length = std::snprintf(nullptr, 0, spec, format.width, format.precision, value);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), spec, format.width, format.precision, value);
    text.pop_back();
    uselocale(previous);
    return text;
}

}  // namespace

std::string FormatFixed(double value, FixedFormat format) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < kExactPathLimit) || format.precision > kMaxExactPrecision) return PrintWithC(value, format);

    std::string digits = Digits(ScaledAndRounded(magnitude, format.precision));
    if (format.precision > 0) {
        const auto fractionDigits = static_cast<std::size_t>(format.precision);
        if (digits.size() <= fractionDigits) digits.insert(0, fractionDigits + 1 - digits.size(), '0');
        digits.insert(digits.size() - fractionDigits, 1, '.');
    }
    const bool negative = std::signbit(value);  // a negative value that rounds to zero keeps its sign
    const std::size_t used = digits.size() + (negative ? 1 : 0);
    const std::size_t width = format.width > 0 ? static_cast<std::size_t>(format.width) : 0;
    const std::size_t padding = used < width ? width - used : 0;

    std::string text;
    text.reserve(used + padding);
    if (format.zeroPad) {
        if (negative) text += '-';
        text.append(padding, '0');
    } else {
        text.append(padding, ' ');
        if (negative) text += '-';
    }
    text += digits;
    return text;
}

}  // namespace velmora
