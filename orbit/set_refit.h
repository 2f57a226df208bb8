#pragma once
// The refit of a shifted set as velmora-cli --refit applies it to an element set in its
// text (a catalog's set, or the element-set lines of a mean-elements record), and what a
// user is told about it. Here the text meets the orbit model: the lines are read through
// the core's named columns. The plain shift is written first; the refit (refit.cpp) then
// rewrites line 2's six mean elements, and line 1's drag term where it rescales it, each
// with its line's checksum.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/tle_layout.h"
#include "orbit/refit.h"

namespace velmora::orbit {

// Reads the fixed columns of an element set's line 1 and line 2: epoch, mean motion
// derivatives, drag term (the implied-decimal exponent fields such as " 16538-3"),
// inclination, RAAN, eccentricity (decimal point assumed), argument of perigee, mean
// anomaly and mean motion. Columns after 69 are not read. Nothing if a field is not a
// number or a line is shorter than its last field.
std::optional<MeanElements> ReadTleLines(std::string_view line1, std::string_view line2);

// IsDeepSpace straight from an element set's line 2 (inclination, eccentricity and mean
// motion columns), for a pass over a catalogue that leaves near-Earth sets alone without
// reading the rest. Nothing if one of the three fields is not a number.
std::optional<bool> IsDeepSpaceLine2(std::string_view line2);

// What the refit did to one set or record, for its warning and its report.
struct SetRefit {
    bool refitted = false;
    bool bstarRescaled = false;  // the drag term was rewritten to keep the first day's decay
    // From the target at the new epoch, metres (RefitResult); NaN where not measured.
    double plainDistanceM = std::numeric_limits<double>::quiet_NaN();
    double writtenDistanceM = std::numeric_limits<double>::quiet_NaN();
    std::string warning;  // for the user; empty when the refit went as asked
};

// The result in those terms, with one warning for a deep-space set written farther from
// the target than RefitResult::boundM: "not refitted, the plain shift is kept (1234.5 m
// from the target): " and the reason, or "refitted to 123.4 m from the target, the
// closest the fit came on the original's branch (the plain shift: 1234.5 m)".
SetRefit SummarizeRefit(const RefitResult& result);

// A set that is not even tried, with the reason ("it has no MEAN_MOTION").
SetRefit NotRefitted(const std::string& why);

// Refits the set when it is deep space, and writes the fitted fields into its lines. A
// near-Earth set costs only the deep-space test from line 2 unless its distance is to be
// measured. A deep-space set whose fields cannot be read keeps the plain shift, with a
// warning.
// `original` is the set as read; `line1` and `line2` are its lines as the plain shift has
// written them, without their line ends, rewritten where refitted.
SetRefit RefitShiftedLines(const TleLines& original, std::span<char> line1, std::span<char> line2,
                           std::int64_t shiftSeconds, NearEarthDistance nearEarth);

// One element set moved by `shiftSeconds` and refitted: the whole of --refit for a set,
// for a caller that holds its two lines (without line ends) as text, such as the form.
// The lines are the plain shift with its checksums left as they are, then refitted where
// that comes closer; a line the refit rewrites gets its checksum recomputed. Nothing if
// the plain shift refuses a field as not a number.
struct RefittedSet {
    std::string line1, line2;
    SetRefit refit;
};
std::optional<RefittedSet> RefitElementSet(std::string_view line1, std::string_view line2, std::int64_t shiftSeconds);

// Writes the fields, counted in an element set's decimals (FieldDecimals{}), into their
// columns of line 2, right-aligned as an element set prints them ("%8.4f" for the angles,
// seven digits for the eccentricity, "%11.8f" for the mean motion), and recomputes column
// 69: its digits changed. A short line keeps its length.
void WriteLine2Fields(char* line2, std::size_t length, const WrittenFields& fields);

// Writes the drag term, five digits (FieldDecimals{}), into columns 54-61 of line 1 as
// " 34000-2" (0.34000e-2), and recomputes column 69. A short line keeps its length.
void WriteBstarField(char* line1, std::size_t length, const WrittenFields& fields);

// Fields counted in `decimals` rounded to an element set's, an exact half away from zero:
// the same values as the element-set lines of a mean-elements record carry them. An angle
// that rounds to a full turn is 0; the rest stay within what their columns can hold.
WrittenFields ToElementSetDecimals(const WrittenFields& fields, const FieldDecimals& decimals);

}  // namespace velmora::orbit
