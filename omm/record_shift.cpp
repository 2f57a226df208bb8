#include "omm/record_shift.h"

#include <algorithm>
#include <cmath>

#include "core/catalog.h"
#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "core/quoting.h"
#include "core/set_shift.h"
#include "core/tle_checksum.h"
#include "core/tle_layout.h"
#include "omm/epoch_shift.h"
#include "omm/omm_record.h"
#include "omm/record_refit.h"

namespace velmora::omm {
namespace {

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

// Exact decimal arithmetic in 128 bits: a RAAN written with many decimals is turned
// exactly, where a double would put noise in its last digits.
__extension__ typedef __int128 Wide;
constexpr int kSiderealRateDecimals = 17;
constexpr Wide kSiderealRateScaled = 417807464803493;  // kSiderealDegreesPerSecond * 10^17, exactly
constexpr int kMaxWideDigits = 37;                      // far inside 2^127
constexpr int kMaxExactDecimals = 35;                   // a full turn at that scale still fits

Wide PowerOfTen(int exponent) {
    Wide power = 1;
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

// The RAAN text "[sign]digits[.digits][e[sign]digits]" turned by `shiftSeconds` within
// [0, 360), rounded to `decimals` (a half away from zero); nothing when the numbers
// would not fit the exact arithmetic.
std::optional<std::string> ExactRaanText(std::string_view text, std::int64_t shiftSeconds, int decimals) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    Wide mantissa = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; at < text.size() && (IsDigit(text[at]) || (text[at] == '.' && !point)); ++at) {
        if (text[at] == '.') {
            point = true;
            continue;
        }
        if (mantissa != 0 || text[at] != '0') ++digits;
        if (digits > kMaxWideDigits) return std::nullopt;
        mantissa = mantissa * 10 + (text[at] - '0');
        if (point) ++scale;
    }
    if (at < text.size()) {  // an exponent, as DecimalsOfNumber has read it
        long exponent = 0;
        std::size_t position = at + 1;
        const bool negativeExponent = position < text.size() && text[position] == '-';
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
        for (; position < text.size(); ++position) {
            exponent = exponent * 10 + (text[position] - '0');
            if (exponent > kMaxWideDigits + kMaxExactDecimals) return std::nullopt;
        }
        scale -= static_cast<int>(negativeExponent ? -exponent : exponent);
    }
    if (scale < 0) {
        if (digits - scale > kMaxWideDigits) return std::nullopt;
        mantissa *= PowerOfTen(-scale);
        digits -= scale;
        scale = 0;
    }
    const int working = std::max({scale, kSiderealRateDecimals, decimals});
    if (working > kMaxExactDecimals || digits + (working - scale) > kMaxWideDigits) return std::nullopt;

    const Wide turn = 360 * PowerOfTen(working);
    const Wide fullTurnAtRate = 360 * PowerOfTen(kSiderealRateDecimals);
    Wide turned = (static_cast<Wide>(shiftSeconds) * kSiderealRateScaled) % fullTurnAtRate;
    turned *= PowerOfTen(working - kSiderealRateDecimals);
    Wide raan = (mantissa * PowerOfTen(working - scale)) % turn;
    if (negative) raan = -raan;
    raan = ((raan + turned) % turn + turn) % turn;

    const Wide unit = PowerOfTen(working - decimals);
    raan = (raan + unit / 2) / unit;  // non-negative: a half rounds up, away from zero
    if (raan == 360 * PowerOfTen(decimals)) raan = 0;  // rounded up to a full turn

    std::string written;
    for (Wide rest = raan; rest > 0 || static_cast<int>(written.size()) <= decimals; rest /= 10) {
        written.insert(written.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    }
    if (decimals > 0) written.insert(written.end() - decimals, '.');
    return written;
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
    if (shifted.shiftSeconds == 0) {
        shifted.raan = std::string(values.raan);
    } else if (std::optional<std::string> exact = ExactRaanText(values.raan, shifted.shiftSeconds, decimals)) {
        shifted.raan = std::move(*exact);
    } else {
        shifted.raan = RaanText(TurnRaan(raanRead.value, shifted.shiftSeconds), decimals);
    }
    if (values.tleLine1) {
        shifted.tleLine1 = *values.tleLine1;
        shifted.tleLine2 = *values.tleLine2;
        const std::optional<SetShift> lines =
            ShiftTleLines(shifted.tleLine1, shifted.tleLine2,
                          plan.targetInstant ? TimeChange::ToInstant(plan.targetInstant->seconds)
                                             : TimeChange::Of(shifted.shiftSeconds),
                          plan.fixChecksums);
        if (!lines) {
            throw RecordError(std::string(kTleLine1Name) + " and " + kTleLine2Name +
                              " are not line 1 (\"1 \", to column 32) and line 2 (\"2 \", 68 or 69 columns) of an "
                              "element set");
        }
        for (const std::string& warning : CalendarWarnings(*lines)) {
            shifted.warnings.push_back(kTleLine1Name + (": " + warning));
        }
    }
    if (plan.refit) {
        RefitRecord(values, *epoch, RecordNumber{raanRead.value, decimals}, plan.nearEarth, shifted);
    }
    return shifted;
}

namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";

bool IsElementLine(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start && line.size() >= kMinElementLineLength &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<SetShift> ShiftTleLines(std::string& line1, std::string& line2, const TimeChange& change,
                                      bool fixChecksums) {
    if (!IsElementLine(line1, kLine1Start) || !IsElementLine(line2, kLine2Start)) return std::nullopt;
    // Shifted as every set of a catalog is: to an instant, from their own epoch.
    const SetShift shift = ShiftElementSet(line1, line2, change, FieldReading::Strict);
    if (shift.refusedField) {
        throw RecordError(std::string(shift.refusedField == std::string_view("RAAN") ? kTleLine2Name : kTleLine1Name) +
                          ": the " + shift.refusedField + " field '" + InputExcerpt(shift.refusedText) + "' " +
                          shift.refusedBecause);
    }
    if (fixChecksums) {
        FixChecksum(line1.data(), line1.size());
        FixChecksum(line2.data(), line2.size());
    }
    return shift;
}

}  // namespace velmora::omm
