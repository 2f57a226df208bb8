#include "omm/tle_lines.h"

#include "conversion/catalog.h"
#include "conversion/catalog_conversion.h"
#include "conversion/tle_layout.h"

namespace velmora::omm {
namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";

}  // namespace

std::optional<TleLines> ShiftTleLines(std::string_view line1, std::string_view line2, std::int64_t shiftSeconds,
                                      bool fixChecksums) {
    const std::size_t epochEnd = kEpochField.firstColumn - 1 + kEpochField.width;
    if (line1.substr(0, 2) != kLine1Start || line1.size() < epochEnd || line1.find('\n') != std::string_view::npos ||
        line2.substr(0, 2) != kLine2Start || line2.size() + 1 < kLine2PieceLength) {
        return std::nullopt;
    }
    // The set as a catalog holds it: line 1 with its line end, then line 2.
    std::string text;
    text.reserve(line1.size() + 1 + line2.size());
    text.append(line1).append(1, '\n').append(line2);
    CatalogSet set;
    set.line1 = std::string_view(text).substr(0, line1.size() + 1);
    set.line2 = std::string_view(text).substr(line1.size() + 1);
    std::string adjusted;
    if (!AppendShiftedSet(set, shiftSeconds, fixChecksums, adjusted)) return std::nullopt;
    const std::size_t lineEnd = adjusted.find('\n');
    TleLines lines{adjusted.substr(0, lineEnd), adjusted.substr(lineEnd + 1)};
    // The conversion ends line 2 after its column 69; anything after it stays.
    if (line2.size() > lines.line2.size()) lines.line2.append(line2.substr(lines.line2.size()));
    return lines;
}

}  // namespace velmora::omm
