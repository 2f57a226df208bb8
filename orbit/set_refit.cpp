/*
 * Carries a refit between the text of a two-line element set and the orbit model. RefitElementSet
 * makes the plain shift on copies of the lines; RefitShiftedLines then asks IsDeepSpaceLine2
 * whether there is anything to fit, reads the original and the shifted text into MeanElements and
 * passes both to RefitShiftedSet. The text changes only for a refitted result, whose integer
 * counts go straight into the columns, so no second rounding through a double takes place.
 * SummarizeRefit turns the same result into flags, distances and the user's warning.
 */
#include "orbit/set_refit.h"

#include <algorithm>
#include <cmath>

#include "core/number_reading.h"
#include "core/set_shift.h"
#include "core/tle_checksum.h"
#include "core/tle_layout.h"
#include "orbit/sgp4.h"

namespace velmora::orbit {
namespace {

constexpr char kNotRefitted[] = "not refitted, the plain shift is kept";
// The columns named here are the span that ReadTleLines reads, so a field added there outside the
// span needs this text changed too.
constexpr char kUnreadable[] =
    "a field that the propagator reads (line 1, columns 19-61; line 2, columns 9-63) is not a number";

// An element set's decimals and what its columns hold at most.
constexpr FieldDecimals kElementSetDecimals{};
// These four limits are counts in the units of kElementSetDecimals and hold only for its decimals:
// 360 degrees times 10^4 is 3600000.
constexpr std::int64_t kFullTurnCount = 3600000;      // 360 degrees in four decimals
constexpr std::int64_t kMostInclination = 1800000;    // 180 degrees
constexpr std::int64_t kMostEccentricity = 9999999;   // seven digits
// 99.99999999 rev/day as a count: too large for 32 bits, which is why the counts are 64-bit.
constexpr std::int64_t kMostMeanMotion = 9999999999;  // "%11.8f" below 100 rev/day

// An exponent of zero or less gives 1. The largest power that fits the type is 10^18.
std::int64_t PowerOfTen(int exponent) {
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

// A non-negative count from `from` decimals to `to`, an exact half rounded up.
std::int64_t Rescale(std::int64_t count, int from, int to) {
    // Widening is exact: 5 from two decimals to four is 500. Narrowing adds half the divisor
    // before the division: 12345650 from six decimals to four is (12345650 + 50) / 100 = 123457.
    // Division truncates toward zero, so this rounds correctly only for counts that are not
    // negative; callers take a sign off first.
    if (from <= to) return count * PowerOfTen(to - from);
    const std::int64_t divisor = PowerOfTen(from - to);
    return (count + divisor / 2) / divisor;
}

// Text already as wide as the field is returned whole, not cut. The comparison also keeps the
// unsigned subtraction from wrapping round.
std::string PaddedLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Count 516416 with four decimals becomes "51.6416", and in a field eight wide it is written with
// one blank in front.
void WriteCount(char* line2, std::size_t length, TleField field, std::int64_t count, int decimals) {
    WriteField(line2, length, field, PaddedLeft(FixedDecimal(count, decimals), field.width));
}

// The columns of a field, counted from 1 as the format counts them.
std::string_view Field(std::string_view line, TleField field) { return line.substr(field.firstColumn - 1, field.width); }
constexpr std::size_t LastColumn(TleField field) { return field.firstColumn + field.width - 1; }

// The last columns read of each line.
constexpr std::size_t kLine1Length = LastColumn(kBstarField);
// The readers compare a line's size with these lengths before they call Field, because substr
// throws when its start lies beyond the end of the line.
constexpr std::size_t kLine2Length = LastColumn(kMeanMotionField);

std::optional<double> ReadDecimal(std::string_view field) {
    double value = 0.0;
    if (!ReadPlainDecimalField(field, value)) return std::nullopt;
    return value;
}

// Digits only, blanks counting as zeros (old sets leave leading zeros blank).
std::optional<std::int64_t> ReadDigits(std::string_view field) {
    // A blank multiplies by ten like a zero wherever it stands, so "   6703" reads as 6703 and a
    // field of blanks alone reads as 0.
    std::int64_t value = 0;
    for (const char c : field) {
        if (c == ' ') value *= 10;
        else if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
        else return std::nullopt;
    }
    return value;
}

// An implied-decimal field such as " 16538-3" or "-11606-4": a sign, five digits after an
// implied decimal point, and a one-digit power of ten with its sign.
std::optional<double> ReadImpliedDecimal(std::string_view field) {
    constexpr double kFiveDigits = 1e5;
    const auto isSign = [](char c) { return c == ' ' || c == '+' || c == '-'; };
    // The size is tested first, so the indexing after it stays inside the field. A blank counts as
    // a plus in both sign places, but the power's digit must be present.
    if (field.size() != 8 || !isSign(field[0]) || !isSign(field[6]) || field[7] < '0' || field[7] > '9') {
        return std::nullopt;
    }
    const auto digits = ReadDigits(field.substr(1, 5));
    if (!digits) return std::nullopt;
    const double mantissa = static_cast<double>(*digits) / kFiveDigits;
    const int exponent = (field[6] == '-' ? -1 : 1) * (field[7] - '0');
    // " 16538-3" gives 0.16538 times 10^-3, which is 0.00016538; "-11606-4" gives -0.000011606.
    return (field[0] == '-' ? -mantissa : mantissa) * std::pow(10.0, exponent);
}

// Seven digits with the decimal point assumed before them (the eccentricity).
std::optional<double> ReadAssumedDecimal(std::string_view field) {
    constexpr double kSevenDigits = 1e7;
    const auto digits = ReadDigits(field);
    if (!digits || field.size() != 7) return std::nullopt;
    return static_cast<double>(*digits) / kSevenDigits;
}

}  // namespace

// Three fields are enough because IsDeepSpace uses only the inclination, eccentricity and mean
// motion. An empty result means that the answer is unknown, which callers must keep apart from
// false.
std::optional<bool> IsDeepSpaceLine2(std::string_view line2) {
    if (line2.size() < kLine2Length) return std::nullopt;
    const auto incl = ReadDecimal(Field(line2, kInclinationField));
    const auto ecc = ReadAssumedDecimal(Field(line2, kEccentricityField));
    const auto n = ReadDecimal(Field(line2, kMeanMotionField));
    if (!incl || !ecc || !n) return std::nullopt;
    MeanElements e;
    e.inclinationDeg = *incl;
    e.eccentricity = *ecc;
    e.meanMotionRevPerDay = *n;
    return IsDeepSpace(e);
}

std::optional<MeanElements> ReadTleLines(std::string_view line1, std::string_view line2) {
    if (line1.size() < kLine1Length || line2.size() < kLine2Length) return std::nullopt;
    MeanElements e;
    const std::string_view year = Field(line1, kYearField);
    // The tens digit may be blank, the units digit may not: " 8" is year 8. The two digits are
    // kept as they are; the century is chosen later, in the propagator.
    if ((year[0] != ' ' && (year[0] < '0' || year[0] > '9')) || year[1] < '0' || year[1] > '9') return std::nullopt;
    e.epochYear = (year[0] == ' ' ? 0 : year[0] - '0') * 10 + (year[1] - '0');

    const auto epochDay = ReadDecimal(Field(line1, kEpochField));
    const auto ndot = ReadDecimal(Field(line1, kMeanMotionDotField));
    const auto nddot = ReadImpliedDecimal(Field(line1, kMeanMotionDdotField));
    const auto bstar = ReadImpliedDecimal(Field(line1, kBstarField));
    const auto incl = ReadDecimal(Field(line2, kInclinationField));
    const auto raan = ReadDecimal(Field(line2, kRaanField));
    const auto ecc = ReadAssumedDecimal(Field(line2, kEccentricityField));
    const auto argp = ReadDecimal(Field(line2, kArgPerigeeField));
    const auto ma = ReadDecimal(Field(line2, kMeanAnomalyField));
    const auto n = ReadDecimal(Field(line2, kMeanMotionField));
    // It is all or nothing: one field that cannot be read refuses the whole set, so no caller sees
    // elements that are partly filled.
    if (!epochDay || !ndot || !nddot || !bstar || !incl || !raan || !ecc || !argp || !ma || !n) return std::nullopt;
    e.epochDay = *epochDay;
    e.meanMotionDot = *ndot;
    e.meanMotionDdot = *nddot;
    e.bstar = *bstar;
    e.inclinationDeg = *incl;
    e.raanDeg = *raan;
    e.eccentricity = *ecc;
    e.argPerigeeDeg = *argp;
    e.meanAnomalyDeg = *ma;
    e.meanMotionRevPerDay = *n;
    return e;
}

SetRefit SummarizeRefit(const RefitResult& result) {
    SetRefit summary;
    summary.refitted = result.outcome == RefitOutcome::Refitted;
    // The flag is tied to the outcome, so a set that keeps its plain shift cannot report a
    // rewritten drag term.
    summary.bstarRescaled = summary.refitted && result.bstarRescaled;
    summary.plainDistanceM = result.plainDistanceM;
    summary.writtenDistanceM = result.writtenDistanceM;
    switch (result.outcome) {
        case RefitOutcome::NearEarth:
        // Neither outcome is a shortfall, so the warning stays empty.
        case RefitOutcome::WithinResolution: break;
        case RefitOutcome::Refitted:
            if (result.writtenDistanceM > result.boundM) {
                summary.warning = "refitted to " + DistanceText(result.writtenDistanceM) +
                                  " from the target, the closest the fit came on the original's branch (the plain shift: " +
                                  DistanceText(result.plainDistanceM) + ")";
            }
            // The reason can stand alone or follow the distance warning: alone it starts with
            // "refitted, but ", otherwise it is joined on with "; ".
            if (!result.reason.empty()) {
                summary.warning += (summary.warning.empty() ? "refitted, but " : "; ") + result.reason;
            }
            break;
        case RefitOutcome::FitFailed:
        case RefitOutcome::NotImproved:
        case RefitOutcome::OriginalFails:
            summary.warning = kNotRefitted;
            // This leaves the distance out both when it was not measured (NaN) and when the plain
            // shift does not propagate (infinite).
            if (std::isfinite(result.plainDistanceM)) {
                summary.warning += " (" + DistanceText(result.plainDistanceM) + " from the target)";
            }
            summary.warning += ": " + result.reason;
            break;
    }
    return summary;
}

SetRefit NotRefitted(const std::string& why) {
    SetRefit summary;
    // The parentheses make a std::string first; without them two character arrays would be added,
    // which does not compile. The distances keep their NaN defaults.
    summary.warning = kNotRefitted + (": " + why);
    return summary;
}

SetRefit RefitShiftedLines(const TleLines& original, std::span<char> line1, std::span<char> line2,
                           std::int64_t shiftSeconds, NearEarthDistance nearEarth) {
    const std::optional<bool> deepSpace = IsDeepSpaceLine2(original.line2);
    if (deepSpace == false && nearEarth == NearEarthDistance::Skip) return {};
    const std::optional<MeanElements> read = ReadTleLines(original.line1, original.line2);
    // The shifted set is read back from its text, so the fit starts from the rounded values that
    // the lines really carry.
    const std::optional<MeanElements> shifted = ReadTleLines(std::string_view(line1.data(), line1.size()),
                                                             std::string_view(line2.data(), line2.size()));
    // A near-Earth set is never refitted: an unread field only leaves its distance unknown.
    if (!read || !shifted) return deepSpace == false ? SetRefit{} : NotRefitted(kUnreadable);
    const RefitResult result = RefitShiftedSet(*read, *shifted, shiftSeconds, kElementSetDecimals, nearEarth);
    if (result.outcome == RefitOutcome::Refitted) {
        WriteLine2Fields(line2.data(), line2.size(), result.fields);
        if (result.bstarRescaled) WriteBstarField(line1.data(), line1.size(), result.fields);
    }
    return SummarizeRefit(result);
}

std::optional<RefittedSet> RefitElementSet(std::string_view line1, std::string_view line2, std::int64_t shiftSeconds) {
    RefittedSet set{std::string(line1), std::string(line2), {}};
    const SetShift shift = ShiftElementSet(set.line1, set.line2, TimeChange::Of(shiftSeconds), FieldReading::Strict);
    if (shift.refusedField) return std::nullopt;
    // The original goes in as the caller's own views, since the copies in `set` already hold the
    // plain shift.
    set.refit = RefitShiftedLines({line1, line2}, set.line1, set.line2, shift.shiftSeconds, NearEarthDistance::Skip);
    return set;
}

void WriteLine2Fields(char* line2, std::size_t length, const WrittenFields& fields) {
    const FieldDecimals& d = kElementSetDecimals;
    WriteCount(line2, length, kInclinationField, fields.inclination, d.inclination);
    WriteCount(line2, length, kRaanField, fields.raan, d.raan);
    // Seven digits with the point assumed: the count itself, zeros in front.
    const std::string digits = std::to_string(fields.eccentricity);
    // Eccentricity 6703 becomes "0006703". The std::min keeps the unsigned subtraction from
    // wrapping round if the digits are wider than the field.
    WriteField(line2, length, kEccentricityField,
               std::string(kEccentricityField.width - std::min(digits.size(), kEccentricityField.width), '0') + digits);
    WriteCount(line2, length, kArgPerigeeField, fields.argPerigee, d.argPerigee);
    WriteCount(line2, length, kMeanAnomalyField, fields.meanAnomaly, d.meanAnomaly);
    WriteCount(line2, length, kMeanMotionField, fields.meanMotion, d.meanMotion);
    // This must come after all six fields are written, because the checksum is taken over the
    // digits of the line.
    FixChecksum(line2, length);
}

void WriteBstarField(char* line1, std::size_t length, const WrittenFields& fields) {
    // The mantissa's five digits follow an implied point: the power of ten counts them.
    const int digits = kElementSetDecimals.bstarDigits;
    // For bstar -34000 and bstarExponent -7 this is -7 + 5 = -2, and the text becomes "-34000-2",
    // which reads as -0.34000e-2 = -0.0034.
    const int exponent = fields.bstarExponent + digits;
    const std::string mantissa = std::to_string(fields.bstar < 0 ? -fields.bstar : fields.bstar);
    std::string text = fields.bstar < 0 ? "-" : " ";
    const std::size_t width = static_cast<std::size_t>(digits);
    text += std::string(width - std::min(mantissa.size(), width), '0') + mantissa;
    text += exponent < 0 ? '-' : '+';
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    WriteField(line1, length, kBstarField, text);
    FixChecksum(line1, length);
}

WrittenFields ToElementSetDecimals(const WrittenFields& fields, const FieldDecimals& decimals) {
    const FieldDecimals& d = kElementSetDecimals;
    // The modulo is needed after rounding: 359.99996 degrees, held as 35999996 with five decimals,
    // rounds to 3600000, which is written as 0.
    const auto angle = [](std::int64_t count) { return count % kFullTurnCount; };
    WrittenFields out;
    out.inclination = std::min(Rescale(fields.inclination, decimals.inclination, d.inclination), kMostInclination);
    out.raan = angle(Rescale(fields.raan, decimals.raan, d.raan));
    // An eccentricity cannot wrap round as an angle does: 0.99999996 with eight decimals rounds to
    // 10000000, one digit too many, and is held at 9999999.
    out.eccentricity = std::min(Rescale(fields.eccentricity, decimals.eccentricity, d.eccentricity), kMostEccentricity);
    out.argPerigee = angle(Rescale(fields.argPerigee, decimals.argPerigee, d.argPerigee));
    out.meanAnomaly = angle(Rescale(fields.meanAnomaly, decimals.meanAnomaly, d.meanAnomaly));
    out.meanMotion = std::min(Rescale(fields.meanMotion, decimals.meanMotion, d.meanMotion), kMostMeanMotion);
    // The drag term's digits: a mantissa of ten to the five after rounding is one digit shorter.
    const bool negative = fields.bstar < 0;
    // The sign is set aside so that Rescale rounds the magnitude, which makes a half go away from
    // zero for both signs.
    std::int64_t mantissa = Rescale(negative ? -fields.bstar : fields.bstar, decimals.bstarDigits, d.bstarDigits);
    // Dropping digits raises the power by as many. Seven digits 9999996 with power -9 round to
    // 100000 with power -7; the step below then makes that 10000 with power -6, still 0.01.
    int exponent = fields.bstarExponent + decimals.bstarDigits - d.bstarDigits;
    if (mantissa == PowerOfTen(d.bstarDigits)) {
        mantissa /= 10;
        ++exponent;
    }
    out.bstar = negative ? -mantissa : mantissa;
    out.bstarExponent = exponent;
    return out;
}

}  // namespace velmora::orbit
