#include "conversion/catalog_conversion.h"

#include "conversion/fixed_format.h"
#include "conversion/tle_checksum.h"
#include "conversion/tle_conversion.h"
#include "conversion/tle_layout.h"

namespace velmora {
namespace {

constexpr char kEmptyTitleLine[] = "\n";

}  // namespace

std::string LoadedSetText(const CatalogSet& set) {
    const std::string_view title = set.title.empty() ? std::string_view(kEmptyTitleLine) : std::string_view();
    std::string text;
    text.reserve(title.size() + set.Text().size());
    text.append(title).append(set.Text());
    return text;
}

std::string_view AdjustedSetText(const ConversionState& state, const CatalogSet& set) {
    std::string_view adjusted = state.m_strModifiedTle;
    if (set.title.empty()) adjusted.remove_prefix(sizeof kEmptyTitleLine - 1);
    return adjusted;
}

bool AppendShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums, std::string& out) {
    // The split takes line 2 as 69 characters, the end of the text counting as the last.
    if (set.line2.size() + 1 < kLine2PieceLength) return false;
    const std::string_view line1 = set.line1;
    const std::string_view line2 = set.line2.substr(0, kLine2PieceLength);

    // ConvertTle's steps 8 to 17 without the form and the display texts: the first
    // epoch display leaves its 1e-8 day in the working epoch, the second comes after
    // the written values are printed.
    FieldsRead read;
    read.raan = ReadFieldNumber(line2, kRaanField);
    read.epochDay = AfterEpochDisplay(ReadFieldNumber(line1, kEpochField));
    read.year = ReadFieldNumber(line1, kYearField);
    read.wholeYear = ReadFieldInteger(line1, kYearField);
    const ShiftedFields shifted = ShiftFields(read, shiftSeconds);
    const std::string raanText = FormatFixed(shifted.raan, kRaanFormat);
    const std::string epochText = FormatFixed(shifted.epochDay, kEpochDayFormat);
    const std::string yearText = FormatFixed(shifted.year, kTwoDigitFormat);

    out += set.title;
    const std::size_t line1Start = out.size();
    out += line1;
    const std::size_t line2Start = out.size();
    out += line2;
    char* const written1 = out.data() + line1Start;
    char* const written2 = out.data() + line2Start;
    WriteField(written1, line1.size(), kYearField, yearText);
    WriteField(written1, line1.size(), kEpochField, epochText);
    WriteField(written2, line2.size(), kRaanField, raanText);
    if (fixChecksums) {
        FixChecksum(written1, PieceContent(line1).size());
        FixChecksum(written2, PieceContent(line2).size());
    }
    return true;
}

}  // namespace velmora
