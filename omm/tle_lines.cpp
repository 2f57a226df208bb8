#include "omm/tle_lines.h"

#include "core/catalog.h"
#include "core/catalog_conversion.h"
#include "core/quoting.h"
#include "omm/omm_record.h"
#include "omm/record_shift.h"

namespace velmora::omm {
namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";
constexpr std::string_view kLineEnd = "\n";

bool IsElementLine(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start && line.size() >= kMinElementLineLength &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<TleLines> ShiftTleLines(std::string_view line1, std::string_view line2, const TimeChange& change,
                                      bool fixChecksums) {
    if (!IsElementLine(line1, kLine1Start) || !IsElementLine(line2, kLine2Start)) return std::nullopt;
    // The set as a catalog holds it, and shifted as every set of a catalog is.
    std::string text;
    text.reserve(line1.size() + kLineEnd.size() + line2.size());
    text.append(line1).append(kLineEnd).append(line2);
    const std::string_view view(text);
    CatalogSet set;
    set.line1 = view.substr(0, line1.size());
    set.line1End = view.substr(line1.size(), kLineEnd.size());
    set.line2 = view.substr(line1.size() + kLineEnd.size());
    std::string adjusted(text.size(), '\0');
    const SetShift shift = AdjustCatalogSet(set, change, fixChecksums, adjusted.data());
    if (shift.refusedField) {
        throw RecordError(std::string(shift.refusedField == std::string_view("RAAN") ? kTleLine2Name : kTleLine1Name) +
                          ": the " + shift.refusedField + " field '" + InputExcerpt(shift.refusedText) + "' " +
                          shift.refusedBecause);
    }
    return TleLines{adjusted.substr(0, line1.size()), adjusted.substr(line1.size() + kLineEnd.size()),
                    CalendarWarnings(shift)};
}

}  // namespace velmora::omm
