#include "conversion/fixed_format.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace velmora {
namespace {

// Largest magnitude below which a whole-number format can be done in 64-bit integers.
constexpr double kIntegerPathLimit = 9007199254740992.0;  // 2^53

// A value is an exact tie at `precision` decimals when its lowest set bit is worth
// 2^-(precision+1): it then has exactly precision+1 decimals and the last one is 5.
bool IsExactTie(double magnitude, int precision) {
    if (magnitude == 0.0 || !std::isfinite(magnitude)) return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestBit = exponent - 53 + std::countr_zero(mantissa);
    return lowestBit == -(precision + 1);
}

// Prints with the C library in the "C" locale, whatever locale the program runs in.
std::string PrintWithC(const char* format, int precision, double value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    char small[128];
    const int length = std::snprintf(small, sizeof small, format, precision, value);
    std::string text;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(text.data(), text.size(), format, precision, value);
        text.resize(static_cast<std::size_t>(length));
    }
    uselocale(previous);
    return text;
}

// Adds one unit of the last digit to a string of decimal digits with an optional point.
void IncrementLastDigit(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The digits of |value| rounded to `precision` decimals, ties away from zero.
std::string MagnitudeDigits(double magnitude, int precision) {
    if (precision == 0 && magnitude < kIntegerPathLimit) {
        // std::round is exact and rounds halves away from zero.
        return std::to_string(static_cast<std::uint64_t>(std::round(magnitude)));
    }
    if (!IsExactTie(magnitude, precision)) return PrintWithC("%.*f", precision, magnitude);
    // The value has exactly precision+1 decimals, the last being 5: print them all
    // (exact, no rounding), drop the 5 and round up.
    std::string digits = PrintWithC("%.*f", precision + 1, magnitude);
    digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    IncrementLastDigit(digits);
    return digits;
}

}  // namespace

std::string FormatFixed(double value, FixedFormat format) {
    if (!std::isfinite(value)) {
        char spec[16];
        std::snprintf(spec, sizeof spec, "%%%d.*f", format.width);  // C pads inf and nan with blanks
        return PrintWithC(spec, format.precision, value);
    }
    const bool negative = std::signbit(value);
    const std::string digits = MagnitudeDigits(std::fabs(value), format.precision);
    const std::size_t used = digits.size() + (negative ? 1 : 0);
    const std::size_t padding = format.width > 0 && used < static_cast<std::size_t>(format.width)
                                    ? static_cast<std::size_t>(format.width) - used
                                    : 0;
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
