// libFuzzer target: arbitrary bytes as an element-set text, with a time change, a
// real-time delta, a clock year and a working epoch day taken from the first bytes.
// It runs the split, the conversion in both modes, the epoch display text and the
// catalog reader and route, and stops on any difference between a catalog set and the
// conversion of the form, or between the number reader and the C library's. The
// sanitizers catch the rest.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/catalog.h"
#include "core/number_reading.h"
#include "core/tle_checksum.h"
#include "core/tle_layout.h"
#include "form/clock_reading.h"
#include "form/tle_conversion.h"

namespace {

using namespace velmora;

// Takes sizeof(T) bytes from the front of the input, or zeros when it has fewer.
template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t count = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, count);
    data += count;
    size -= count;
    return value;
}

void ConvertBothModes(const std::string& text, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                      double realTimeDays, std::int32_t clockYear) {
    ConversionState state;
    SilentForm form;
    state.m_strOriginalTle = text;
    state.m_bTleLoaded = 1;
    state.m_nHours = hours;
    state.m_nMinutes = minutes;
    state.m_nSeconds = seconds;
    try {
        ConvertTle(state, form);
        FixChecksums(state.m_strModifiedTle, state.m_strOriginalTle);
    } catch (const ElementSetRefused&) {
        return;  // no element set: too short, or its pieces are not line 1 and line 2
    }
    g_strUtcClock = "001:00:00:00";  // a reading, so that the clock's year counts
    g_nUtcYear = clockYear;
    state.m_bRealTimeMode = true;
    state.m_dRealTimeDeltaDays = realTimeDays;
    ConvertTle(state, form);
    if (state.m_bRealTimeMode) std::abort();  // a conversion that ran to its end clears it
}

// Every set of the text through the catalog route and through the form's conversion.
void CompareCatalogRoutes(const std::string& text, std::int64_t shiftSeconds, bool fixChecksums) {
    StringSource source(text);
    CatalogReader reader(source);
    TleSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        if (step != CatalogReader::Step::Set) continue;
        std::string adjusted(set.Text().size(), '\0');
        const SetShift shift = AdjustCatalogSet(set, TimeChange::Of(shiftSeconds), fixChecksums, adjusted.data());
        if (shift.refusedField) continue;
        // The split takes at most 100 characters for a title or line 1, and the form's text
        // ends at a zero byte, as a file's does when it is loaded.
        if (set.title.size() > kMaxLinePieceLength || set.lines.line1.size() + set.line1End.size() > kMaxLinePieceLength ||
            set.TextWithLineEnd().find('\0') != std::string_view::npos) {
            continue;
        }

        // The form gets the set with line 2's line end: a carriage return ending the text
        // would be read as the end of line 2, where the catalog had it as its column.
        ConversionState state;
        SilentForm form;
        state.m_strOriginalTle = (set.title.empty() ? "\n" : "") + std::string(set.Text()) + std::string(set.line2End);
        state.m_bTleLoaded = 1;
        state.m_nSeconds = static_cast<std::int32_t>(shiftSeconds);
        try {
            ConvertTle(state, form);
        } catch (const ElementSetRefused&) {
            std::abort();  // every catalog set is long enough for the split
        }
        if (fixChecksums) FixChecksums(state.m_strModifiedTle, state.m_strOriginalTle);
        // The form writes its pieces (line 2 up to column 69); the rest of the text stays.
        const std::string expected = (state.m_strModifiedTle + state.m_strOriginalTle.substr(state.m_strModifiedTle.size()))
                                         .substr(set.title.empty() ? 1 : 0);
        if (adjusted + std::string(set.line2End) != expected) std::abort();
    }
}

// The number reader against the C library's strtod (the fuzzer runs in the "C" locale)
// on the text's first characters, as many as the widest field holds: the same double,
// a NaN by its sign, and the same characters read.
void CompareNumberReading(const std::string& text) {
    constexpr std::size_t kWidestField = 12;
    const std::string field = text.substr(0, std::min(text.find('\0'), kWidestField));
    char* end = nullptr;
    const double expected = std::strtod(field.c_str(), &end);
    const NumberPrefix read = ReadNumberPrefix(field);
    const bool same = std::isnan(expected)
                          ? std::isnan(read.value) && std::signbit(read.value) == std::signbit(expected)
                          : std::memcmp(&expected, &read.value, sizeof expected) == 0;
    if (!same || read.length != static_cast<std::size_t>(end - field.c_str())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto hours = Take<std::int32_t>(data, size);
    const auto minutes = Take<std::int32_t>(data, size);
    const auto seconds = Take<std::int32_t>(data, size);
    const auto realTimeDays = Take<double>(data, size);
    const auto epochDay = Take<double>(data, size);
    const auto flags = Take<std::uint8_t>(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string refusal;
    if (!SplitTle(text, refusal) && refusal.empty()) std::abort();  // a refusal says why
    ConvertBothModes(text, hours, minutes, seconds, realTimeDays, flags % 100);
    CompareCatalogRoutes(text, static_cast<std::int32_t>(seconds), flags & 0x80);
    CompareNumberReading(text);

    ConversionState display;
    display.m_dEpochDay = epochDay;
    FormatEpochText(display);
    return 0;
}
