#pragma once
// Moving one mean-elements record: the arithmetic and the written texts of its EPOCH,
// its RA_OF_ASC_NODE and, when it has them, its two element-set lines. Every form of
// the message comes through here.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"

namespace velmora::omm {

// The values of a record as its text holds them.
struct RecordValues {
    std::string_view epoch;
    std::string_view raan;
    std::optional<std::string_view> tleLine1;
    std::optional<std::string_view> tleLine2;
};

// The time change: whole seconds, or, with an instant, whatever moves each record's EPOCH
// nearest to that instant.
struct ShiftPlan {
    std::int64_t shiftSeconds = 0;
    std::optional<UtcInstant> targetInstant;
    bool fixChecksums = false;  // of the element-set lines
};

struct ShiftedValues {
    std::int64_t shiftSeconds = 0;
    std::string epoch;
    std::string raan;
    std::string tleLine1;  // empty when the record has no element-set lines
    std::string tleLine2;
    std::vector<std::string> warnings;  // about the values moved, for the user; the record is moved all the same
};

// A value of the record cannot be read or moved; the message says which and why.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

ShiftedValues ShiftRecord(const RecordValues& values, const ShiftPlan& plan);

// RA_OF_ASC_NODE is written with at least this many decimals, as an element set has.
constexpr int kMinRaanDecimals = 4;

}  // namespace velmora::omm
