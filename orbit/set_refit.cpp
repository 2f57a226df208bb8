#include "orbit/set_refit.h"

#include <algorithm>
#include <cmath>

#include "core/tle_checksum.h"
#include "core/tle_layout.h"
#include "orbit/sgp4.h"

namespace velmora::orbit {
namespace {

constexpr char kNotRefitted[] = "not refitted, the plain shift is kept";
constexpr char kUnreadable[] =
    "a field that the propagator reads (line 1, columns 19-61; line 2, columns 9-63) is not a number";

// An element set's decimals and what its columns hold at most.
constexpr FieldDecimals kElementSetDecimals{};
constexpr std::int64_t kFullTurnCount = 3600000;      // 360 degrees in four decimals
constexpr std::int64_t kMostInclination = 1800000;    // 180 degrees
constexpr std::int64_t kMostEccentricity = 9999999;   // seven digits
constexpr std::int64_t kMostMeanMotion = 9999999999;  // "%11.8f" below 100 rev/day

std::int64_t PowerOfTen(int exponent) {
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

// A non-negative count from `from` decimals to `to`, an exact half rounded up.
std::int64_t Rescale(std::int64_t count, int from, int to) {
    if (from <= to) return count * PowerOfTen(to - from);
    const std::int64_t divisor = PowerOfTen(from - to);
    return (count + divisor / 2) / divisor;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void WriteCount(char* line2, std::size_t length, TleField field, std::int64_t count, int decimals) {
    WriteField(line2, length, field, PaddedLeft(FixedDecimal(count, decimals), field.width));
}

}  // namespace

SetRefit SummarizeRefit(const RefitResult& result) {
    SetRefit summary;
    summary.refitted = result.outcome == RefitOutcome::Refitted;
    summary.plainDistanceM = result.plainDistanceM;
    summary.writtenDistanceM = result.writtenDistanceM;
    switch (result.outcome) {
        case RefitOutcome::NearEarth:
        case RefitOutcome::WithinResolution: break;
        case RefitOutcome::Refitted:
            // A target out of the model's reach: the nearest set is written, and how near it is told.
            if (!result.reason.empty()) {
                summary.warning = "refitted to " + DistanceText(result.writtenDistanceM) +
                                  " from the target (the plain shift: " + DistanceText(result.plainDistanceM) +
                                  "): " + result.reason;
            }
            break;
        case RefitOutcome::FitFailed:
        case RefitOutcome::NotImproved:
        case RefitOutcome::OriginalFails:
            summary.warning = kNotRefitted;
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
    summary.warning = kNotRefitted + (": " + why);
    return summary;
}

SetRefit RefitShiftedLines(const ShiftedLines& lines, std::int64_t shiftSeconds, NearEarthDistance nearEarth) {
    const std::optional<bool> deepSpace = IsDeepSpaceLine2(lines.originalLine2);
    if (deepSpace == false && nearEarth == NearEarthDistance::Skip) return {};
    const std::string_view line2(lines.line2, lines.line2Length);
    const std::optional<MeanElements> original = ReadTleLines(lines.originalLine1, lines.originalLine2);
    const std::optional<MeanElements> shifted = ReadTleLines(lines.line1, line2);
    // A near-Earth set is never refitted: an unread field only leaves its distance unknown.
    if (!original || !shifted) return deepSpace == false ? SetRefit{} : NotRefitted(kUnreadable);
    const RefitResult result = RefitShiftedSet(*original, *shifted, shiftSeconds, kElementSetDecimals, nearEarth);
    if (result.outcome == RefitOutcome::Refitted) WriteLine2Fields(lines.line2, lines.line2Length, result.fields);
    return SummarizeRefit(result);
}

void WriteLine2Fields(char* line2, std::size_t length, const WrittenFields& fields) {
    const FieldDecimals& d = kElementSetDecimals;
    WriteCount(line2, length, kInclinationField, fields.inclination, d.inclination);
    WriteCount(line2, length, kRaanField, fields.raan, d.raan);
    // Seven digits with the point assumed: the count itself, zeros in front.
    const std::string digits = std::to_string(fields.eccentricity);
    WriteField(line2, length, kEccentricityField,
               std::string(kEccentricityField.width - std::min(digits.size(), kEccentricityField.width), '0') + digits);
    WriteCount(line2, length, kArgPerigeeField, fields.argPerigee, d.argPerigee);
    WriteCount(line2, length, kMeanAnomalyField, fields.meanAnomaly, d.meanAnomaly);
    WriteCount(line2, length, kMeanMotionField, fields.meanMotion, d.meanMotion);
    FixChecksum(line2, length);
}

WrittenFields ToElementSetDecimals(const WrittenFields& fields, const FieldDecimals& decimals) {
    const FieldDecimals& d = kElementSetDecimals;
    const auto angle = [](std::int64_t count) { return count % kFullTurnCount; };
    WrittenFields out;
    out.inclination = std::min(Rescale(fields.inclination, decimals.inclination, d.inclination), kMostInclination);
    out.raan = angle(Rescale(fields.raan, decimals.raan, d.raan));
    out.eccentricity = std::min(Rescale(fields.eccentricity, decimals.eccentricity, d.eccentricity), kMostEccentricity);
    out.argPerigee = angle(Rescale(fields.argPerigee, decimals.argPerigee, d.argPerigee));
    out.meanAnomaly = angle(Rescale(fields.meanAnomaly, decimals.meanAnomaly, d.meanAnomaly));
    out.meanMotion = std::min(Rescale(fields.meanMotion, decimals.meanMotion, d.meanMotion), kMostMeanMotion);
    return out;
}

}  // namespace velmora::orbit
