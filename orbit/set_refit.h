#pragma once
// The refit of a shifted set as velmora-cli --refit applies it: to an element set in its
// text (a catalog's set, or the element-set lines of a mean-elements record), and what a
// user is told about it. The plain shift is written first; only line 2's six mean
// elements and its checksum change, and only where the refit comes closer to where the
// delayed launch releases the satellite.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "orbit/refit.h"

namespace velmora::orbit {

// What the refit did to one set or record, for its warning and its report.
struct SetRefit {
    bool refitted = false;
    // From the target at the new epoch, metres (RefitResult); NaN where not measured.
    double plainDistanceM = std::numeric_limits<double>::quiet_NaN();
    double writtenDistanceM = std::numeric_limits<double>::quiet_NaN();
    std::string warning;  // for the user; empty when the refit went as asked
};

// The result in those terms: a warning when the plain shift is kept for a deep-space set
// ("not refitted, the plain shift is kept (1234.5 m from the target): " and the reason),
// or when the refitted set stays out of the target's reach.
SetRefit SummarizeRefit(const RefitResult& result);

// A set that is not even tried, with the reason ("it has no MEAN_MOTION").
SetRefit NotRefitted(const std::string& why);

// An element set as the plain shift has written it, beside the set as read.
struct ShiftedLines {
    std::string_view originalLine1, originalLine2;
    std::string_view line1;  // the plain shift's line 1
    char* line2;             // the plain shift's line 2, without its line end: rewritten when refitted
    std::size_t line2Length;
};

// Refits the set when it is deep space, and writes the fitted fields into line 2. A
// near-Earth set costs only the deep-space test from line 2 unless its distance is to be
// measured. A deep-space set whose fields cannot be read keeps the plain shift, with a
// warning.
SetRefit RefitShiftedLines(const ShiftedLines& lines, std::int64_t shiftSeconds, NearEarthDistance nearEarth);

// Writes the fields, counted in an element set's decimals (FieldDecimals{}), into their
// columns of line 2, right-aligned as an element set prints them ("%8.4f" for the angles,
// seven digits for the eccentricity, "%11.8f" for the mean motion), and recomputes column
// 69: its digits changed. A short line keeps its length.
void WriteLine2Fields(char* line2, std::size_t length, const WrittenFields& fields);

// Fields counted in `decimals` rounded to an element set's, an exact half away from zero:
// the same values as the element-set lines of a mean-elements record carry them. An angle
// that rounds to a full turn is 0; the rest stay within what their columns can hold.
WrittenFields ToElementSetDecimals(const WrittenFields& fields, const FieldDecimals& decimals);

}  // namespace velmora::orbit
