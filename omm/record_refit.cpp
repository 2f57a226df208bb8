#include "omm/record_refit.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/number_reading.h"
#include "core/set_shift.h"
#include "core/tle_layout.h"
#include "omm/omm_record.h"
#include "orbit/set_refit.h"

namespace velmora::omm {
namespace {

// Past twelve decimals a digit moves a satellite by less than a micrometre, and twelve
// keep every count exact in a double; further decimals are written as zeros.
constexpr int kMostFittedDecimals = 12;
constexpr int kYearsPerCentury = 100;

// An element set's epoch fields for the instant `seconds` since 1970 plus `fraction` of a
// second; false outside the years its two digits name.
bool SetEpoch(std::int64_t seconds, double fraction, orbit::MeanElements& elements) {
    const CivilDate date = CivilFromDays(DaysOfSeconds(seconds));
    if (date.year < kFirstElementSetYear || date.year > kLastElementSetYear) return false;
    elements.epochYear = static_cast<int>(date.year % kYearsPerCentury);
    elements.epochDay =
        date.dayOfYear + (static_cast<double>(SecondOfDay(seconds)) + fraction) * kDaysPerSecond;
    return true;
}

// A fitted count with the decimals the record gave the field: the fitted digits, then
// zeros, and no 0 before the point where the record wrote none (".0006703").
std::string FittedText(std::int64_t count, int fittedDecimals, int writtenDecimals, std::string_view original) {
    std::string text = orbit::FixedDecimal(count, fittedDecimals);
    text.append(static_cast<std::size_t>(writtenDecimals - fittedDecimals), '0');
    if (!original.empty() && original.front() == '.' && text.rfind("0.", 0) == 0) text.erase(0, 1);
    return text;
}

}  // namespace

void RefitRecord(const RecordValues& values, const IsoDateTime& epoch, const RecordNumber& raan,
                 orbit::NearEarthDistance nearEarth, ShiftedValues& shifted) {
    // The mean elements besides the RAAN, in the order of orbit::WrittenFields, each with
    // the decimals an element set gives it at least.
    constexpr orbit::FieldDecimals kElementSet{};
    struct Element {
        const char* name;
        std::optional<std::string_view> text;
        int leastDecimals;
    };
    const std::array<Element, 5> elements = {{{kInclinationName, values.inclination, kElementSet.inclination},
                                              {kEccentricityName, values.eccentricity, kElementSet.eccentricity},
                                              {kArgPerigeeName, values.argPerigee, kElementSet.argPerigee},
                                              {kMeanAnomalyName, values.meanAnomaly, kElementSet.meanAnomaly},
                                              {kMeanMotionName, values.meanMotion, kElementSet.meanMotion}}};
    std::array<RecordNumber, 5> numbers{};
    std::string missing;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].text) {
            numbers[i] = ReadRecordNumber(elements[i].name, *elements[i].text);
        } else {
            missing += (missing.empty() ? "" : ", ") + std::string(elements[i].name);
        }
    }
    // The drag terms feed the propagator; they do not move the state at the epoch.
    const auto dragTerm = [](const char* name, const std::optional<std::string_view>& text) {
        return text ? ReadRecordNumber(name, *text).value : 0.0;
    };
    orbit::MeanElements original;
    original.bstar = dragTerm(kBstarName, values.bstar);
    original.meanMotionDot = dragTerm(kMeanMotionDotName, values.meanMotionDot);
    original.meanMotionDdot = dragTerm(kMeanMotionDdotName, values.meanMotionDdot);
    if (!missing.empty()) {
        shifted.refit = orbit::NotRefitted("it has no " + missing);
        return;
    }

    original.inclinationDeg = numbers[0].value;
    original.raanDeg = raan.value;
    original.eccentricity = numbers[1].value;
    original.argPerigeeDeg = numbers[2].value;
    original.meanAnomalyDeg = numbers[3].value;
    original.meanMotionRevPerDay = numbers[4].value;
    orbit::MeanElements moved = original;
    moved.raanDeg = ReadNumber(shifted.raan);  // the plain shift as written

    const double fraction = epoch.fraction.empty() ? 0.0 : ReadNumber("0." + std::string(epoch.fraction));
    constexpr char kYears[] = " lies outside 1957-2056, the years an element set's epoch can name";
    if (!SetEpoch(epoch.seconds, fraction, original)) {
        shifted.refit = orbit::NotRefitted(std::string("its ") + kEpochName + kYears);
        return;
    }
    if (!SetEpoch(epoch.seconds + shifted.shiftSeconds, fraction, moved)) {
        shifted.refit = orbit::NotRefitted(std::string("its ") + kEpochName + " moved, " + shifted.epoch + "," + kYears);
        return;
    }

    // Each field is written with its own decimals, at least an element set's.
    std::array<int, 5> written{};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        written[i] = std::max(numbers[i].decimals, elements[i].leastDecimals);
    }
    const auto fitted = [](int decimals) { return std::min(decimals, kMostFittedDecimals); };
    orbit::FieldDecimals decimals;
    decimals.inclination = fitted(written[0]);
    decimals.raan = fitted(raan.decimals);
    decimals.eccentricity = fitted(written[1]);
    decimals.argPerigee = fitted(written[2]);
    decimals.meanAnomaly = fitted(written[3]);
    decimals.meanMotion = fitted(written[4]);

    const orbit::RefitResult result = orbit::RefitShiftedSet(original, moved, shifted.shiftSeconds, decimals, nearEarth);
    shifted.refit = orbit::SummarizeRefit(result);
    if (result.outcome != orbit::RefitOutcome::Refitted) return;
    const orbit::WrittenFields& f = result.fields;
    shifted.fitted = FittedTexts{FittedText(f.inclination, decimals.inclination, written[0], *values.inclination),
                                 FittedText(f.eccentricity, decimals.eccentricity, written[1], *values.eccentricity),
                                 FittedText(f.argPerigee, decimals.argPerigee, written[2], *values.argPerigee),
                                 FittedText(f.meanAnomaly, decimals.meanAnomaly, written[3], *values.meanAnomaly),
                                 FittedText(f.meanMotion, decimals.meanMotion, written[4], *values.meanMotion)};
    shifted.raan = FittedText(f.raan, decimals.raan, raan.decimals, values.raan);
    if (!shifted.tleLine2.empty()) {
        orbit::WriteLine2Fields(shifted.tleLine2.data(), shifted.tleLine2.size(), orbit::ToElementSetDecimals(f, decimals));
    }
}

}  // namespace velmora::omm
