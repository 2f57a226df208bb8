#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "form/conversion_state.h"
#include "omm/document_shift.h"
#include "omm/omm_record.h"
#include "orbit/set_refit.h"

namespace velmora::cli {

// Every JSON report is pretty-printed with this indent.
constexpr int kJsonIndent = 2;

enum class ConversionMode { User, RealTime };

// What the --json object tells about one adjusted set.
struct SetReport {
    std::string adjustedTle;
    std::string originalEpoch;
    std::string modifiedEpoch;
    std::string userDelta;
    std::string realTimeDelta;
    std::int64_t shiftSeconds = 0;
    ConversionMode mode = ConversionMode::User;
    std::optional<std::size_t> line;  // the set's first line in a catalog
    std::optional<orbit::SetRefit> refit;  // with --refit
};

// The fields of a --refit run in a set's or a record's object: "refitted", then
// "plainShiftDistanceMetres" and "writtenDistanceMetres", each to the millimetre, or null
// where it is not known, and "bstarRescaled": whether the drag term was rewritten.
void AddRefitFields(nlohmann::ordered_json& object, const orbit::SetRefit& refit);

// The texts of the form after a run.
SetReport ReportOfForm(const ConversionState& state, std::int64_t shiftSeconds, ConversionMode mode);

// The object printed with two blanks of indent. Bytes 0x80-0xFF of the texts become the
// code points U+0080-U+00FF.
std::string JsonReport(const SetReport& report);

// The same object as an element of an array printed with two blanks of indent, one
// element at a time: "[\n" before the first, ",\n" before the others, then "\n]\n".
std::string JsonArrayElement(const SetReport& report, bool first);
constexpr char kJsonArrayEnd[] = "\n]\n";

// The --json report of a run on a mean-elements message: one object, the format read,
// the mode ("user" or "real-time"), one entry per record with its old and new EPOCH and
// RA_OF_ASC_NODE, its shift in seconds and, with --refit, what the refit did
// (AddRefitFields), and the adjusted text. Bytes that are not UTF-8 show as U+FFFD.
std::string OmmJsonReport(omm::OmmFormat format, bool realTime, const omm::DocumentShift& shift,
                          const std::string& adjusted);

}  // namespace velmora::cli
