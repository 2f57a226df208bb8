#include "omm/record_shift.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "core/quoting.h"
#include "core/set_shift.h"
#include "core/tle_layout.h"
#include "omm/epoch_shift.h"
#include "omm/omm_record.h"
#include "omm/record_refit.h"
#include "omm/tle_lines.h"

namespace velmora::omm {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Exponents are counted only this far: a value with more decimals is no element set's.
constexpr long kExponentBound = 100000;

// Where a value goes wrong: its name, its text as read, and why.
[[noreturn]] void Refuse(const char* name, std::string_view value, const std::string& why) {
    throw RecordError(std::string(name) + " '" + InputExcerpt(value) + "' " + why);
}

// A double holds 17 significant digits; printed further, its digits are binary noise.
constexpr int kMaxRaanSignificantDigits = 17;

// The turned RAAN with the decimals it was written with, digits past the double's as zeros.
std::string RaanText(double raan, int decimals) {
    int firstDigit = 0;  // the power of ten of its first significant digit
    for (double power = 10; power <= raan; power *= 10) ++firstDigit;
    for (double power = 1; raan > 0 && raan < power && firstDigit > -decimals; power /= 10) --firstDigit;
    const int shown = std::min(decimals, kMaxRaanSignificantDigits - 1 - firstDigit);
    return FormatFixed(raan, FixedFormat{0, shown, false}) + std::string(static_cast<std::size_t>(decimals - shown), '0');
}

// The decimals of a number "[sign]digits[.digits][e[sign]digits]" with at least one digit
// before the exponent; nothing for any other text.
std::optional<int> DecimalsOfNumber(std::string_view text) {
    std::size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
    const std::size_t wholeStart = position;
    while (position < text.size() && IsDigit(text[position])) ++position;
    bool anyDigit = position > wholeStart;
    long decimals = 0;
    if (position < text.size() && text[position] == '.') {
        const std::size_t fractionStart = ++position;
        while (position < text.size() && IsDigit(text[position])) ++position;
        decimals = static_cast<long>(position - fractionStart);
        anyDigit = anyDigit || decimals > 0;
    }
    if (!anyDigit) return std::nullopt;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        bool negative = false;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            negative = text[position] == '-';
            ++position;
        }
        const std::size_t exponentStart = position;
        long exponent = 0;
        while (position < text.size() && IsDigit(text[position])) {
            exponent = std::min(exponent * 10 + (text[position] - '0'), kExponentBound);
            ++position;
        }
        if (position == exponentStart) return std::nullopt;
        decimals += negative ? exponent : -exponent;
    }
    if (position != text.size()) return std::nullopt;
    return static_cast<int>(std::clamp(decimals, -kExponentBound, kExponentBound));
}

}  // namespace

RecordNumber ReadRecordNumber(const char* name, std::string_view text) {
    const std::optional<int> decimals = DecimalsOfNumber(text);
    if (!decimals) Refuse(name, text, "is not a decimal number");
    const double value = ReadNumber(text);
    if (!std::isfinite(value)) Refuse(name, text, "is beyond the range of numbers");
    return RecordNumber{value, *decimals};
}

ShiftedValues ShiftRecord(const RecordValues& values, const ShiftPlan& plan) {
    const std::optional<IsoDateTime> epoch = ParseOmmEpoch(values.epoch);
    if (!epoch) Refuse(kEpochName, values.epoch, std::string("is not a UTC date-time ") + kEpochForms);
    const RecordNumber raanRead = ReadRecordNumber(kRaanName, values.raan);
    const int decimals = std::max(raanRead.decimals, kMinRaanDecimals);
    if (values.tleLine1.has_value() != values.tleLine2.has_value()) {
        throw RecordError(std::string(values.tleLine1 ? kTleLine1Name : kTleLine2Name) + " without " +
                          (values.tleLine1 ? kTleLine2Name : kTleLine1Name));
    }

    ShiftedValues shifted;
    shifted.shiftSeconds = plan.targetInstant ? SecondsToInstant(*epoch, *plan.targetInstant) : plan.shiftSeconds;
    std::optional<std::string> movedEpoch = ShiftOmmEpoch(*epoch, shifted.shiftSeconds);
    if (!movedEpoch) {
        Refuse(kEpochName, values.epoch,
               "moved by " + std::to_string(shifted.shiftSeconds) + " s leaves the years 0000-9999");
    }
    shifted.epoch = std::move(*movedEpoch);
    // No turn, no new text: the value stays as it was written.
    shifted.raan = shifted.shiftSeconds == 0 ? std::string(values.raan)
                                             : RaanText(TurnRaan(raanRead.value, shifted.shiftSeconds), decimals);
    if (values.tleLine1) {
        std::optional<TleLines> lines =
            ShiftTleLines(*values.tleLine1, *values.tleLine2, shifted.shiftSeconds, plan.fixChecksums);
        if (!lines) {
            throw RecordError(std::string(kTleLine1Name) + " and " + kTleLine2Name +
                              " are not line 1 (\"1 \", to column 32) and line 2 (\"2 \", 68 or 69 columns) of an "
                              "element set");
        }
        shifted.tleLine1 = std::move(lines->line1);
        shifted.tleLine2 = std::move(lines->line2);
        for (const std::string& warning : lines->warnings) shifted.warnings.push_back(kTleLine1Name + (": " + warning));
    }
    if (plan.refit) {
        RefitRecord(values, *epoch, RecordNumber{raanRead.value, decimals}, plan.nearEarth, shifted);
    }
    return shifted;
}

}  // namespace velmora::omm
