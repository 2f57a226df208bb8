// libFuzzer target: arbitrary bytes as an element-set text, with a time change, a
// real-time delta, a clock year and a working epoch day taken from the first bytes.
// It runs the split, the conversion in both modes, the epoch display text and the
// catalog routes, and stops on any difference between the light catalog route and
// the conversion of the form. The sanitizers catch the rest.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "conversion/catalog.h"
#include "conversion/catalog_conversion.h"
#include "conversion/clock_reading.h"
#include "conversion/tle_checksum.h"
#include "conversion/tle_conversion.h"
#include "conversion/tle_layout.h"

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
        FixChecksums(state.m_strModifiedTle);
    } catch (const std::invalid_argument&) {
        return;  // a text too short for an element set
    }
    g_nUtcYear = clockYear;
    state.m_bRealTimeMode = true;
    state.m_dRealTimeDeltaDays = realTimeDays;
    ConvertTle(state, form);
    if (state.m_bRealTimeMode) std::abort();  // a conversion that ran to its end clears it
}

// Every set of the text through the light route and through the form's conversion,
// and the whole text adjusted over itself against the sets appended one by one.
void CompareCatalogRoutes(const std::string& text, std::int64_t shiftSeconds, bool fixChecksums) {
    std::string appended;
    std::string buffer = text;
    InPlaceCatalogWriter inPlace(buffer.data());
    CatalogReader bufferReader(buffer);
    CatalogSet bufferSet;
    CatalogReader reader(text);
    CatalogSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        if (bufferReader.Next(bufferSet) != step) std::abort();
        if (step != CatalogReader::Step::Set) continue;
        appended += set.before;
        inPlace.Put(bufferSet.before);
        if (!AppendShiftedSet(set, shiftSeconds, fixChecksums, appended)) appended += set.Text();
        if (!inPlace.PutShiftedSet(bufferSet, shiftSeconds, fixChecksums)) inPlace.Put(bufferSet.Text());
        appended += set.line2End;
        inPlace.Put(bufferSet.line2End);

        std::string light;
        const bool converted = AppendShiftedSet(set, shiftSeconds, fixChecksums, light);
        ConversionState state;
        SilentForm form;
        state.m_strOriginalTle = LoadedSetText(set);
        state.m_bTleLoaded = 1;
        state.m_nSeconds = static_cast<std::int32_t>(shiftSeconds);
        try {
            ConvertTle(state, form);
        } catch (const std::invalid_argument&) {
            if (converted) std::abort();
            continue;
        }
        if (fixChecksums) FixChecksums(state.m_strModifiedTle);
        if (!converted || light != AdjustedSetText(state, set)) std::abort();
    }
    if (bufferReader.Next(bufferSet) != CatalogReader::Step::End) std::abort();
    appended += reader.Rest();
    inPlace.Put(bufferReader.Rest());
    if (inPlace.Written() != appended) std::abort();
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

    try {
        SplitTle(text);
    } catch (const std::invalid_argument&) {
    }
    ConvertBothModes(text, hours, minutes, seconds, realTimeDays, flags % 100);
    CompareCatalogRoutes(text, seconds, flags & 0x80);

    ConversionState display;
    display.m_dEpochDay = epochDay;
    FormatEpochText(display);
    return 0;
}
