#include "omm/record_refit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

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

// The significant digits of a number as written: from its first digit that is not zero
// to its last, zeros after the point included ("0.00034" has two, ".16538E-3" five).
int SignificantDigits(std::string_view text) {
    const std::size_t exponent = text.find_first_of("eE");
    int digits = 0;
    bool started = false;
    for (const char c : text.substr(0, exponent)) {
        if (c < '0' || c > '9') continue;
        started = started || c != '0';
        if (started) ++digits;
    }
    return digits;
}

// A drag term rescaled to keep the first day's decay (`mantissa` of `digits` digits times
// ten to `exponent`), in the notation the record wrote its own: "0.34000E-2" keeps a zero
// and a point before the digits, ".34E-2" a point, "3.4e-3" one digit before the point;
// an exponent keeps its letter, its sign and its width; a plain ".00034" stays a fraction,
// with as many decimals as the digits need.
std::string BstarText(std::int64_t mantissa, int exponent, int digits, std::string_view original) {
    const std::int64_t magnitude = mantissa < 0 ? -mantissa : mantissa;
    const std::string sign = mantissa < 0 ? "-" : (!original.empty() && original.front() == '+' ? "+" : "");
    const std::size_t mark = original.find_first_of("eE");
    const std::string_view written = original.substr(0, mark);
    const std::string_view whole = written.substr(0, std::min(written.find('.'), written.size()));
    const bool digitBeforePoint = whole.find_first_of("0123456789") != std::string_view::npos;
    const bool nonZeroBeforePoint = whole.find_first_of("123456789") != std::string_view::npos;
    const auto withPoint = [&](int decimals) {
        std::string text = orbit::FixedDecimal(magnitude, decimals);
        if (decimals < 0) text.append(static_cast<std::size_t>(-decimals), '0');
        if (!digitBeforePoint && text.rfind("0.", 0) == 0) text.erase(0, 1);
        return text;
    };
    if (mark == std::string_view::npos) return sign + withPoint(-exponent);
    const int decimals = nonZeroBeforePoint ? digits - 1 : digits;
    const int power = exponent + decimals;
    const std::string_view exponentText = original.substr(mark + 1);
    const bool exponentSigned = !exponentText.empty() && (exponentText.front() == '+' || exponentText.front() == '-');
    std::string powerDigits = std::to_string(power < 0 ? -power : power);
    const std::size_t width = exponentText.size() - (exponentSigned ? 1 : 0);
    if (powerDigits.size() < width) powerDigits.insert(0, width - powerDigits.size(), '0');
    return sign + withPoint(decimals) + original[mark] + (power < 0 ? "-" : exponentSigned ? "+" : "") + powerDigits;
}

// A fitted count with the decimals the record gave the field: the fitted digits, then
// zeros, and no 0 before the point where the record wrote none (".0006703").
std::string FittedText(std::int64_t count, int fittedDecimals, int writtenDecimals, std::string_view original) {
    std::string text = orbit::FixedDecimal(count, fittedDecimals);
    text.append(static_cast<std::size_t>(writtenDecimals - fittedDecimals), '0');
    if (!original.empty() && original.front() == '.' && text.rfind("0.", 0) == 0) text.erase(0, 1);
    return text;
}

// The record's fields that its element-set line 2 does not hold, each rounded to the
// line's decimals ("INCLINATION and MEAN_MOTION"); empty where they agree.
std::string DisagreeingFields(const orbit::MeanElements& line, const orbit::MeanElements& record) {
    constexpr orbit::FieldDecimals kLine{};
    const struct {
        const char* name;
        double inLine, inRecord;
        int decimals;
        bool angle;
    } kFields[] = {
        {kInclinationName, line.inclinationDeg, record.inclinationDeg, kLine.inclination, false},
        {kRaanName, line.raanDeg, record.raanDeg, kLine.raan, true},
        {kEccentricityName, line.eccentricity, record.eccentricity, kLine.eccentricity, false},
        {kArgPerigeeName, line.argPerigeeDeg, record.argPerigeeDeg, kLine.argPerigee, true},
        {kMeanAnomalyName, line.meanAnomalyDeg, record.meanAnomalyDeg, kLine.meanAnomaly, true},
        {kMeanMotionName, line.meanMotionRevPerDay, record.meanMotionRevPerDay, kLine.meanMotion, false},
    };
    std::vector<std::string> names;
    for (const auto& f : kFields) {
        const double difference = f.angle ? std::remainder(f.inLine - f.inRecord, 360.0) : f.inLine - f.inRecord;
        // Half a last unit of the line, with room for the decimal-to-binary error of both readings.
        const double halfUnit = 0.5 * std::pow(10.0, -f.decimals);
        if (std::fabs(difference) > halfUnit * (1.0 + 1e-6)) names.emplace_back(f.name);
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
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
    // Without BSTAR, the drag term of the record's element-set lines, which the refit
    // rescales there to keep their first day's decay.
    if (!values.bstar && values.tleLine1 && values.tleLine2) {
        if (const auto lines = orbit::ReadTleLines(*values.tleLine1, *values.tleLine2)) original.bstar = lines->bstar;
    }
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
    // Element-set lines that say another orbit than the fields: the refit would rewrite them
    // from the fields and lose what they said without a word, and which of the two is right
    // is not known here. Both keep the plain shift, as without --refit, and the record is named.
    if (values.tleLine1 && values.tleLine2) {
        if (const auto lines = orbit::ReadTleLines(*values.tleLine1, *values.tleLine2)) {
            const std::string disagreeing = DisagreeingFields(*lines, original);
            if (!disagreeing.empty()) {
                shifted.refit = orbit::NotRefitted(std::string("its ") + kTleLine2Name + " disagrees with its " +
                                                   disagreeing + ", and which one to fit is not known");
                return;
            }
        }
    }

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
    // The drag term keeps the significant digits it was written with, at least an element set's.
    if (values.bstar) {
        decimals.bstarDigits = std::min(std::max(SignificantDigits(*values.bstar), kElementSet.bstarDigits),
                                        kMostFittedDecimals);
    }

    const orbit::RefitResult result = orbit::RefitShiftedSet(original, moved, shifted.shiftSeconds, decimals, nearEarth);
    shifted.refit = orbit::SummarizeRefit(result);
    if (result.outcome != orbit::RefitOutcome::Refitted) return;
    const orbit::WrittenFields& f = result.fields;
    shifted.fitted = FittedTexts{FittedText(f.inclination, decimals.inclination, written[0], *values.inclination),
                                 FittedText(f.eccentricity, decimals.eccentricity, written[1], *values.eccentricity),
                                 FittedText(f.argPerigee, decimals.argPerigee, written[2], *values.argPerigee),
                                 FittedText(f.meanAnomaly, decimals.meanAnomaly, written[3], *values.meanAnomaly),
                                 FittedText(f.meanMotion, decimals.meanMotion, written[4], *values.meanMotion),
                                 std::nullopt};
    if (result.bstarRescaled && values.bstar) {
        shifted.fitted->bstar = BstarText(f.bstar, f.bstarExponent, decimals.bstarDigits, *values.bstar);
    }
    shifted.raan = FittedText(f.raan, decimals.raan, raan.decimals, values.raan);
    if (!shifted.tleLine2.empty()) {
        const orbit::WrittenFields inLines = orbit::ToElementSetDecimals(f, decimals);
        orbit::WriteLine2Fields(shifted.tleLine2.data(), shifted.tleLine2.size(), inLines);
        if (result.bstarRescaled) orbit::WriteBstarField(shifted.tleLine1.data(), shifted.tleLine1.size(), inLines);
    }
}

}  // namespace velmora::omm
