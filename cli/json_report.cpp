#include "cli/json_report.h"

#include <nlohmann/json.hpp>

namespace velmora::cli {
namespace {

// Element-set texts are single bytes with no encoding of their own; each byte is
// carried over as the code point of the same number (Latin-1).
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace

nlohmann::ordered_json JsonObject(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode) {
    nlohmann::ordered_json report;
    report["adjustedTle"] = Latin1ToUtf8(state.m_strModifiedTle);
    report["originalEpoch"] = Latin1ToUtf8(state.m_strOriginalEpoch);
    report["modifiedEpoch"] = Latin1ToUtf8(state.m_strModifiedEpoch);
    report["userDelta"] = Latin1ToUtf8(state.m_strUserDelta);
    report["realTimeDelta"] = Latin1ToUtf8(state.m_strRealTimeDelta);
    report["shiftSeconds"] = shiftSeconds;
    report["mode"] = mode == ConversionMode::User ? "user" : "real-time";
    return report;
}

std::string JsonReport(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode) {
    return JsonObject(state, shiftSeconds, mode).dump(kJsonIndent) + "\n";
}

}  // namespace velmora::cli
