// The real-time command: from the clock reading to a conversion in real-time mode.

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "form/clock_reading.h"
#include "form/tle_conversion.h"
#include "recording_form.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using testing::ElementSet;
using testing::RecordingForm;

class RealTimeTest : public ::testing::Test {
protected:
    // Loads a set and converts it once with no change, as a load does: that sets the
    // epoch the real-time command measures from.
    void Load(const std::string& year, const std::string& epoch) {
        state.m_strOriginalTle = ElementSet(year, epoch, "247.4627", "\n");
        state.m_bTleLoaded = 1;
        ConvertTle(state, form);
        form.calls.clear();
    }
    void SetClock(const std::string& reading, int year) {
        g_strUtcClock = reading;
        g_nUtcYear = year;
    }
    std::string AdjustedLine1() const { return state.m_strModifiedTle.substr(12, 69); }
    void TearDown() override { SetClock("", 0); }

    ConversionState state;
    RecordingForm form;
};

TEST_F(RealTimeTest, WorkedCase) {
    Load("09", "044.50000000");
    SetClock("044:23:31:30", 9);
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_nNowSecondOfDay, 84690);
    EXPECT_EQ(state.m_dNowDay, 44.98020833333333);
    EXPECT_EQ(state.m_dRealTimeDeltaDays, 0.4802083233333292);
    EXPECT_EQ(state.m_strRealTimeDelta, "0.48020832");
    EXPECT_EQ(state.m_dRealTimeDeltaSeconds, 0.4802083233333292 * 86400.0);
    EXPECT_EQ(AdjustedLine1().substr(18, 14), "09044.98020834");  // shifted by 41490 s
    EXPECT_EQ(state.m_strModifiedEpoch, "044:23:31:30.00");
    EXPECT_FALSE(state.m_bRealTimeMode);
    // The push comes before the conversion's first pull.
    ASSERT_GE(form.calls.size(), 2u);
    EXPECT_EQ(form.calls[0], "push");
    EXPECT_EQ(form.calls[1], "pull");
}

TEST_F(RealTimeTest, ClockReadingsOfTheDayBoundaries) {
    Load("09", "044.50000000");
    SetClock("001:00:00:00", 9);
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_dNowDay, 1.0);
    SetClock("366:23:59:59", 8);
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_dNowDay, 366.99998842592595);
}

TEST_F(RealTimeTest, YearBoundaryCorrections) {
    struct Case {
        const char* name;
        const char* setYear;
        int clockYear;
        double correction;
    };
    const Case kCases[] = {
        {"clock in the year after a leap year", "08", 9, 366.0},
        {"clock in the leap year before the set", "09", 8, -366.0},
        {"clock in the common year before the set", "10", 9, -365.0},
        {"clock in 96, set in common 95", "95", 96, 365.0},
        {"clock in common 95, set in 96", "96", 95, -365.0},
        {"clock in 97, set in leap year 96", "96", 97, 366.0},
        {"clock in leap year 96, set in 97", "97", 96, -366.0},
        {"clock in 56, set in common 55", "55", 56, 365.0},
        {"clock in 00, set in common 99", "99", 0, 365.0},
        {"clock in common 99, set in leap year 00", "00", 99, -365.0},
        {"clock two years on", "08", 10, 366.0 + 365.0},
        {"clock eighteen years on", "08", 26, 18 * 365.0 + 5},
        {"clock in 2056, set in 1957", "57", 56, 99 * 365.0 + 24},
        {"clock in 1957, set in 2056", "56", 57, -(99 * 365.0 + 24)},
        {"same year: none", "08", 8, 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Load(c.setYear, "200.00000000");
        SetClock("100:12:00:00", c.clockYear);
        AdjustUsingRealTime(state, form);
        EXPECT_EQ(state.m_dRealTimeDeltaDays, (state.m_dNowDay - (200.0 + 1e-8)) + c.correction);
    }
}

// However many years lie between the set and the clock, the result is written in the
// clock's year, within half a second of the clock's instant.
TEST_F(RealTimeTest, TheResultLandsInTheClocksYear) {
    struct Case {
        const char* name;
        const char* setYear;
        const char* epoch;
        const char* clock;
        int clockYear;
        const char* delta;
        const char* yearAndEpoch;  // line 1, columns 19-32
        const char* modifiedEpoch;
    };
    const Case kCases[] = {
        {"two years on, from 2008", "08", "300.50000000", "001:00:00:00", 10, "431.49999999", "10001.00000001",
         "001:00:00:00.00"},
        {"from 1999 into 2000", "99", "365.50000000", "001:00:00:00", 0, "0.49999999", "00001.00000001",
         "001:00:00:00.00"},
        {"eighteen years on", "08", "200.00000000", "100:12:00:00", 26, "6475.49999999", "26100.50000001",
         "100:12:00:00.00"},
        {"back from 2010 to 2008", "10", "100.25000000", "366:06:00:00", 8, "-465.00000001", "08366.25000001",
         "366:06:00:00.00"},
        // 0.6 s after the clock's second: rounded to whole seconds, the set lands 0.4 s
        // before the new year, in the last day of the year before.
        {"half a second before the clock's new year", "08", "300.50000694", "001:00:00:00", 10, "431.49999305",
         "09365.99999538", "365:23:59:59.60"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Load(c.setYear, c.epoch);
        SetClock(c.clock, c.clockYear);
        AdjustUsingRealTime(state, form);
        EXPECT_EQ(state.m_strRealTimeDelta, c.delta);
        EXPECT_EQ(AdjustedLine1().substr(18, 14), c.yearAndEpoch);
        EXPECT_EQ(state.m_strModifiedEpoch, c.modifiedEpoch);
    }
}

TEST_F(RealTimeTest, AnEpochLaterThanTheClockMovesTheSetBack) {
    Load("09", "044.50000000");
    SetClock("044:00:00:00", 9);
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_strRealTimeDelta, "-0.50000001");
    EXPECT_EQ(AdjustedLine1().substr(18, 14), "09044.00000001");
    EXPECT_NE(std::find(form.calls.begin(), form.calls.end(), "bg 1001 RGB(255,51,51)"), form.calls.end());
}

TEST_F(RealTimeTest, PressesBetweenTheSameTicksGiveTheSameResult) {
    Load("09", "044.50000000");
    SetClock("045:06:00:00", 9);
    AdjustUsingRealTime(state, form);
    const std::string first = state.m_strModifiedTle;
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_strModifiedTle, first);  // measured afresh from the loaded epoch, not added up
}

TEST_F(RealTimeTest, BeforeTheFirstTickTheReadingCountsAsDayZero) {
    Load("09", "044.50000000");
    SetClock("", 0);
    AdjustUsingRealTime(state, form);
    EXPECT_EQ(state.m_nNowSecondOfDay, 0);
    EXPECT_EQ(state.m_dNowDay, 0.0);
    EXPECT_EQ(state.m_dRealTimeDeltaDays, -(44.5 + 1e-8));
}

// The command measures from the loaded set's epoch. Without a set, or when the set is
// refused, nothing of the press may wait for the next load: it would move that set by
// a delta measured from another epoch, or from none.
TEST_F(RealTimeTest, APressThatConvertsNothingLeavesNoDeltaForTheNextLoad) {
    const std::string tooShort = ElementSet("09", "044.00000000", "247.4627", "\n").substr(0, 60);
    const struct {
        const char* name;
        std::function<void()> before;
        bool refused;  // the conversion throws ElementSetRefused
    } kCases[] = {
        {"nothing loaded", [] {}, false},
        {"a set refused after a load",
         [&] {
             Load("09", "044.50000000");
             state.m_strOriginalTle = tooShort;
         },
         true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        state = ConversionState();
        form = RecordingForm();
        c.before();
        form.calls.clear();
        SetClock("044:23:31:30", 9);
        if (c.refused) {
            EXPECT_THROW(AdjustUsingRealTime(state, form), ElementSetRefused);
        } else {
            EXPECT_EQ(AdjustUsingRealTime(state, form), std::nullopt);
            EXPECT_THAT(form.calls, ::testing::ElementsAre("error"));  // no push: nothing typed is lost
            EXPECT_THAT(form.errors, ::testing::ElementsAre(kRealTimeNeedsASetMessage));
        }
        EXPECT_FALSE(state.m_bRealTimeMode);

        state.m_strOriginalTle = ElementSet("09", "044.00000000", "247.4627", "\n");
        state.m_bTleLoaded = 1;
        ConvertTle(state, form);  // what the next load runs: the user's change, here none
        EXPECT_EQ(AdjustedLine1().substr(18, 14), "09044.00000001");
        EXPECT_EQ(state.m_strUserDelta, "0.00000000");
    }
}

}  // namespace
}  // namespace velmora
