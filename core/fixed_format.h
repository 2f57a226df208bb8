#pragma once
// Fixed-point printing as the element-set fields need it: C's "%W.Pf" with an
// optional zero flag, from the exact binary value of the double, except that a
// value exactly halfway between two printable values goes away from zero (the C
// library rounds such a tie to even).

#include <cstddef>
#include <string>

namespace velmora {

struct FixedFormat {
    int width;
    int precision;
    bool zeroPad;
};

// The formats of the element set and the form.
constexpr FixedFormat kRaanFormat{8, 4, false};      // "%8.4f"
constexpr FixedFormat kEpochDayFormat{12, 8, true};  // "%012.8f"
constexpr FixedFormat kTwoDigitFormat{2, 0, true};   // "%02.0f": the year, hours, minutes, ...
constexpr FixedFormat kDeltaDaysFormat{3, 8, true};  // "%03.8f"
constexpr FixedFormat kDayOfYearFormat{3, 0, true};  // "%03.0f"

std::string FormatFixed(double value, FixedFormat format);
// The same text written into `buffer` without a terminating zero: its first
// min(length, capacity) characters. Returns the length of the whole text.
std::size_t FormatFixed(double value, FixedFormat format, char* buffer, std::size_t capacity);

}  // namespace velmora
