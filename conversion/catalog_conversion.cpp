#include "conversion/catalog_conversion.h"

#include <algorithm>
#include <cstring>

#include "conversion/fixed_format.h"
#include "conversion/tle_checksum.h"
#include "conversion/tle_conversion.h"
#include "conversion/tle_layout.h"

namespace velmora {
namespace {

constexpr std::size_t kMaxFieldWidth = 16;
static_assert(kYearField.width <= kMaxFieldWidth && kEpochField.width <= kMaxFieldWidth &&
              kRaanField.width <= kMaxFieldWidth);

constexpr char kEmptyTitleLine[] = "\n";

// Writes the value as the field's format prints it, as far as the field and the line go.
void WriteNumberField(char* piece, std::size_t length, TleField field, double value, FixedFormat format) {
    char text[kMaxFieldWidth];
    const std::size_t printed = FormatFixed(value, format, text, field.width);
    WriteField(piece, length, field, std::string_view(text, std::min(printed, field.width)));
}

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
    const std::size_t start = out.size();
    out.resize(start + set.Text().size());
    std::size_t written = 0;
    const bool converted = WriteShiftedSet(set, shiftSeconds, fixChecksums, out.data() + start, written);
    out.resize(start + written);
    return converted;
}

bool WriteShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums, char* out,
                     std::size_t& written) {
    written = 0;
    // The split takes line 2 as 69 characters, the end of the text counting as the last.
    if (set.line2.size() + 1 < kLine2PieceLength) return false;
    const std::string_view text = set.Text();
    const std::size_t line2Length = std::min(set.line2.size(), kLine2PieceLength);
    const auto line2Offset = static_cast<std::size_t>(set.line2.data() - text.data());
    const std::size_t count = line2Offset + line2Length;
    if (out != text.data()) std::memmove(out, text.data(), count);  // title, line 1 and line 2 lie in a row

    char* const line1 = out + set.title.size();
    const std::size_t line1Length = set.line1.size();
    char* const line2 = out + line2Offset;
    const std::string_view line1Text(line1, line1Length);
    const std::string_view line2Text(line2, line2Length);

    // ConvertTle's steps 8 to 17 without the form and the display texts: the first
    // epoch display leaves its 1e-8 day in the working epoch, the second comes after
    // the written values are printed.
    FieldsRead read;
    read.raan = ReadFieldNumber(line2Text, kRaanField);
    read.epochDay = AfterEpochDisplay(ReadFieldNumber(line1Text, kEpochField));
    read.year = ReadFieldNumber(line1Text, kYearField);
    read.wholeYear = ReadFieldInteger(line1Text, kYearField);
    const ShiftedFields shifted = ShiftFields(read, shiftSeconds);

    WriteNumberField(line1, line1Length, kYearField, shifted.year, kTwoDigitFormat);
    WriteNumberField(line1, line1Length, kEpochField, shifted.epochDay, kEpochDayFormat);
    WriteNumberField(line2, line2Length, kRaanField, shifted.raan, kRaanFormat);
    if (fixChecksums) {
        FixChecksum(line1, PieceContent(line1Text).size());
        FixChecksum(line2, PieceContent(line2Text).size());
    }
    written = count;
    return true;
}

void InPlaceCatalogWriter::Put(std::string_view text) {
    if (text.empty()) return;  // an empty view may point nowhere
    if (text.data() != m_end) std::memmove(m_end, text.data(), text.size());
    m_end += text.size();
}

bool InPlaceCatalogWriter::PutShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums) {
    std::size_t written = 0;
    if (!WriteShiftedSet(set, shiftSeconds, fixChecksums, m_end, written)) return false;
    m_end += written;
    return true;
}

}  // namespace velmora
