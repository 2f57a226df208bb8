#pragma once
// Moving one mean-elements record: the arithmetic and the written texts of its EPOCH,
// its RA_OF_ASC_NODE and, when it has them, its two element-set lines, and with --refit
// of its other mean elements. Every format of the message comes through here.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/set_shift.h"
#include "orbit/set_refit.h"

namespace velmora::omm {

// The values of a record as its text holds them.
struct RecordValues {
    std::string_view epoch;
    std::string_view raan;
    std::optional<std::string_view> tleLine1;
    std::optional<std::string_view> tleLine2;
    // Read by --refit only.
    std::optional<std::string_view> inclination;
    std::optional<std::string_view> eccentricity;
    std::optional<std::string_view> argPerigee;
    std::optional<std::string_view> meanAnomaly;
    std::optional<std::string_view> meanMotion;
    std::optional<std::string_view> bstar;
    std::optional<std::string_view> meanMotionDot;
    std::optional<std::string_view> meanMotionDdot;
};

// The time change: whole seconds, or, with an instant, whatever moves each record's EPOCH
// nearest to that instant.
struct ShiftPlan {
    std::int64_t shiftSeconds = 0;
    std::optional<UtcInstant> targetInstant;
    bool fixChecksums = false;  // of the element-set lines
    bool refit = false;         // deep-space records fitted to where the delayed launch puts them
    orbit::NearEarthDistance nearEarth = orbit::NearEarthDistance::Skip;  // with `refit`
};

// The fitted values, written with the decimals the record gave them, and the drag term
// where the refit rescaled it.
struct FittedTexts {
    std::string inclination;
    std::string eccentricity;
    std::string argPerigee;
    std::string meanAnomaly;
    std::string meanMotion;
    std::optional<std::string> bstar;
};

struct ShiftedValues {
    std::int64_t shiftSeconds = 0;
    std::string epoch;
    std::string raan;      // the fitted RAAN when the record is refitted
    std::string tleLine1;  // empty when the record has no element-set lines; carries a rescaled drag term
    std::string tleLine2;  // carries the fitted values when the record is refitted
    std::vector<std::string> warnings;  // about the values moved, for the user; the record is moved all the same
    std::optional<orbit::SetRefit> refit;  // with ShiftPlan::refit; its warning is not among `warnings`
    std::optional<FittedTexts> fitted;     // when refitted
};

// A value of the record cannot be read or moved; the message says which and why.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ShiftedValues ShiftRecord(const RecordValues& values, const ShiftPlan& plan);

// RA_OF_ASC_NODE is written with at least this many decimals, as an element set has.
constexpr int kMinRaanDecimals = 4;

// A number as a record holds it: "[sign]digits[.digits][e[sign]digits]" with at least one
// digit before the exponent.
struct RecordNumber {
    double value = 0.0;
    int decimals = 0;  // the digits after the point less the exponent: 2.474627e2 has four, 5e3 has -3
};
// Throws RecordError, naming the field, for any other text or a value beyond the range of doubles.
RecordNumber ReadRecordNumber(const char* name, std::string_view text);

// The two element-set lines that a record may carry (TLE_LINE1 and TLE_LINE2), shifted
// where they stand by the element-set conversion itself, so that they stay the same set
// as the record's EPOCH and RA_OF_ASC_NODE; their checksums fixed when asked. Nothing,
// with the lines unchanged, when they are not line 1 and line 2 of an element set long
// enough to move.
// Throws RecordError naming a field the shift refuses.
std::optional<SetShift> ShiftTleLines(std::string& line1, std::string& line2, const TimeChange& change,
                                      bool fixChecksums);

}  // namespace velmora::omm
