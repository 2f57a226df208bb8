#pragma once
// The record behind the conversion form: every text, number and flag that the
// operations of the form read and write. The desktop view, the command-line tool
// and the tests each hold one. Members keep the form's names and declaration order.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// What a delta field shows until a conversion of its mode has run.
constexpr char kDeltaNotComputed[] = "0";

struct ConversionState {
    std::string m_strOriginalTle;      // edit 1000: a path while loading, then the loaded text
    std::string m_strModifiedTle;      // edit 1003: the adjusted element set
    std::int32_t m_nMinutes = 0;       // edit 1006
    double m_dNowDay = 0.0;            // clock reading as a day of year (real-time command)
    std::string m_strOriginalEpoch;    // edit 1012: DDD:hh:mm:ss.cc of the loaded epoch
    std::string m_strModifiedEpoch;    // edit 1013: DDD:hh:mm:ss.cc of the adjusted epoch
    std::string m_strRealTimeDelta = kDeltaNotComputed;  // edit 1001
    std::string m_strUserDelta = kDeltaNotComputed;      // edit 1015
    std::int32_t m_nHours = 0;         // edit 1008
    std::int32_t m_nSeconds = 0;       // edit 1010
    std::int64_t m_nNowSecondOfDay = 0;
    double m_dEpochDay = 0.0;          // working epoch day of a conversion
    double m_dOriginalEpochDay = 0.0;  // loaded epoch + 1e-8, what the real-time command measures from
    double m_dRealTimeDeltaDays = 0.0;
    double m_dRealTimeDeltaSeconds = 0.0;
    double m_dUserDeltaDays = 0.0;
    std::string m_strEpochText;        // result of FormatEpochText
    std::int32_t m_bTleLoaded = 0;     // gate of every conversion: 1 after a load that read a file
    bool m_bRealTimeMode = false;      // next conversion takes m_dRealTimeDeltaDays as its time change
    // The last pull stopped at a text field holding a character that the text's encoding
    // (the one its file was read in) cannot hold: that field kept its earlier value here.
    bool m_bTextNotTaken = false;
    std::vector<std::string> m_calendarWarnings;  // what the last conversion's epoch calls for (CalendarWarnings)
};

}  // namespace velmora
