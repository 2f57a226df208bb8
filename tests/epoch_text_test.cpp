// The epoch display text DDD:hh:mm:ss.cc and the 1e-8 day that every display adds.

#include <gtest/gtest.h>
#include <limits>

#include "form/tle_conversion.h"

namespace velmora {
namespace {

struct EpochCase {
    double day;
    const char* text;
};

const EpochCase kEpochs[] = {
    {123.45678901, "123:10:57:46.57"},
    {50.0, "050:00:00:00.00"},
    {5.2, "005:04:48:00.00"},
    {123.5, "123:12:00:00.00"},
    {123.49999999, "123:12:00:00.00"},  // the moved value is exactly 123.5
    {100.99999999, "101:00:00:00.00"},  // exactly 101: a tie printed to even would show 100
    {200.74999999, "200:18:00:00.00"},
    {31.2499999, "031:05:59:59.99"},    // hundredths are cut, never rounded into the next second
    {999.99999999, "1000:00:00:00.00"},
    {0.75, "000:18:00:00.00"},
    {0.3, "-00:07:12:00.00"},
    {-0.25, "-01:18:00:00.00"},
    {-57.7, "-58:07:12:00.00"},
};

TEST(FormatEpochText, WorkedExamples) {
    for (const EpochCase& c : kEpochs) {
        ConversionState state;
        state.m_dEpochDay = c.day;
        FormatEpochText(state);
        EXPECT_EQ(state.m_strEpochText, c.text) << "day " << c.day;
    }
}

TEST(FormatEpochText, EveryCallLeavesItsMoveInTheEpochDay) {
    ConversionState state;
    state.m_dEpochDay = 50.0;
    FormatEpochText(state);
    EXPECT_EQ(state.m_dEpochDay, 50.0 + 1e-8);
    FormatEpochText(state);
    EXPECT_EQ(state.m_dEpochDay, (50.0 + 1e-8) + 1e-8);
    EXPECT_EQ(state.m_strEpochText, "050:00:00:00.00");
}

TEST(FormatEpochText, DaysOutsideTheYearStillGiveAText) {
    ConversionState state;
    state.m_dEpochDay = 12345678.5;  // a day text of eight characters
    FormatEpochText(state);
    EXPECT_EQ(state.m_strEpochText, "12345678:12:00:00.00");
    state.m_dEpochDay = std::numeric_limits<double>::infinity();
    FormatEpochText(state);
    EXPECT_FALSE(state.m_strEpochText.empty());
}

}  // namespace
}  // namespace velmora
