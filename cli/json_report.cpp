#include "cli/json_report.h"

#include <cmath>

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

nlohmann::ordered_json JsonObject(const SetReport& report) {
    nlohmann::ordered_json object;
    object["adjustedTle"] = Latin1ToUtf8(report.adjustedTle);
    object["originalEpoch"] = Latin1ToUtf8(report.originalEpoch);
    object["modifiedEpoch"] = Latin1ToUtf8(report.modifiedEpoch);
    object["userDelta"] = Latin1ToUtf8(report.userDelta);
    object["realTimeDelta"] = Latin1ToUtf8(report.realTimeDelta);
    object["shiftSeconds"] = report.shiftSeconds;
    object["mode"] = report.mode == ConversionMode::User ? "user" : "real-time";
    if (report.line) object["line"] = *report.line;
    if (report.refit) AddRefitFields(object, *report.refit);
    return object;
}

// Below a millimetre a distance is the arithmetic's noise.
constexpr double kMillimetresPerMetre = 1000.0;

nlohmann::ordered_json Metres(double metres) {
    if (!std::isfinite(metres)) return nullptr;
    return std::round(metres * kMillimetresPerMetre) / kMillimetresPerMetre;
}

}  // namespace

void AddRefitFields(nlohmann::ordered_json& object, const orbit::SetRefit& refit) {
    object["refitted"] = refit.refitted;
    object["plainShiftDistanceMetres"] = Metres(refit.plainDistanceM);
    object["writtenDistanceMetres"] = Metres(refit.writtenDistanceM);
    object["bstarRescaled"] = refit.bstarRescaled;
}

SetReport ReportOfForm(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode) {
    return SetReport{state.m_strModifiedTle, state.m_strOriginalEpoch, state.m_strModifiedEpoch, state.m_strUserDelta,
                     state.m_strRealTimeDelta, shiftSeconds, mode, std::nullopt, std::nullopt};
}

std::string JsonReport(const SetReport& report) { return JsonObject(report).dump(kJsonIndent) + "\n"; }

std::string JsonArrayElement(const SetReport& report, bool first) {
    // Strings hold no raw line feed, so every line feed of the dump starts a line to indent.
    const std::string object = JsonObject(report).dump(kJsonIndent);
    std::string element = first ? "[\n  " : ",\n  ";
    element.reserve(element.size() + object.size() + object.size() / 8);
    for (const char c : object) {
        element += c;
        if (c == '\n') element.append(kJsonIndent, ' ');
    }
    return element;
}

}  // namespace velmora::cli
