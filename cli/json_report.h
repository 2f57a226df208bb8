#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "conversion/conversion_state.h"

namespace velmora::cli {

enum class ConversionMode { User, RealTime };

// The --json object: the texts of the form after the run, the whole-second shift and
// the mode of the last conversion. Bytes 0x80-0xFF become the code points U+0080-U+00FF.
std::string JsonReport(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode);
// The same object before it is printed, for --all to collect into an array.
nlohmann::ordered_json JsonObject(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode);
constexpr int kJsonIndent = 2;

}  // namespace velmora::cli
