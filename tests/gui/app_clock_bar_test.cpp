// The clock bar: what it shows before and at a tick, what a tick publishes, and the
// bar's fixed parts.

#include <wx/frame.h>
#include <wx/weakref.h>

#include "form/clock_reading.h"
#include "tests/fault_injection_system.h"
#include "tests/gui/app_fixture.h"
#include "ui/app_ids.h"
#include "ui/clock_tool_bar.h"

namespace {

using velmora::testing::PumpUntil;

// A main-window-like frame with the bar along its top; the clock reads `m_now`.
class ClockBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::g_strUtcClock.clear();
        velmora::g_nUtcYear = 0;
        m_frame = new wxFrame(nullptr, wxID_ANY, "clock");
        SetNow(946684799990);  // 1999-12-31 23:59:59.990 UTC
        m_bar = new CClockToolBar(m_system);
        ASSERT_TRUE(m_bar->Create(m_frame, wxID_ANY));
        ASSERT_TRUE(m_bar->LoadToolBar(velmora::ui::kMainResourceNumber));
        m_frame->SetToolBar(m_bar);
        m_frame->Show();
    }
    void TearDown() override {
        // The frame goes at the next idle time. Until it has, its clock could tick into
        // the next test and ask this fixture, gone by then, for the time.
        const wxWeakRef<wxFrame> frame(m_frame);
        m_frame->Destroy();
        ASSERT_TRUE(PumpUntil([&] { return !frame; }));
    }

    // Waits for the tick the bar has armed: until the field shows something else.
    bool WaitForTick() {
        const wxString before = m_bar->GetClockField()->GetValue();
        return PumpUntil([&] { return m_bar->GetClockField()->GetValue() != before; });
    }

    // What the bar's system clock reads, in milliseconds since 1970.
    void SetNow(std::int64_t milliseconds) {
        m_now = milliseconds;
        m_system.now = velmora::UtcInstant{milliseconds / 1000, static_cast<std::int32_t>(milliseconds % 1000) * 1000000};
    }

    // Just before a turn of the second, so the armed tick comes within milliseconds.
    std::int64_t m_now = 0;
    velmora::testing::FaultInjectionSystem m_system;
    wxFrame* m_frame = nullptr;
    CClockToolBar* m_bar = nullptr;
};

TEST_F(ClockBarTest, ShowsUtcTimeAndPublishesNothingUntilTheFirstTick) {
    EXPECT_EQ(m_bar->GetClockField()->GetValue(), "UTC TIME");
    EXPECT_EQ(velmora::g_strUtcClock, "");
    EXPECT_EQ(velmora::g_nUtcYear, 0);
    EXPECT_TRUE(m_bar->IsClockRunning());
}

struct TickCase {
    const char* name;
    std::int64_t instantMs;
    const char* clockText;
    const char* reading;
    int year;
};

// Consecutive cases show different seconds: a tick within the second on show leaves the
// field alone.
const TickCase kTickCases[] = {
    {"fraction of a second is dropped", 1234567890999, "044:23:31:30 ", "044:23:31:30", 9},
    {"start of 2000", 946684800000, "001:00:00:00 ", "001:00:00:00", 0},
    {"leap day 2024, last second", 1709251199000, "060:23:59:59 ", "060:23:59:59", 24},
    {"last second of leap year 2024", 1735689599000, "366:23:59:59 ", "366:23:59:59", 24},
    {"2009 with a single-digit year", 1234567890000, "044:23:31:30 ", "044:23:31:30", 9},
};

TEST_F(ClockBarTest, ATickShowsAndPublishesTheReadingOfTheInjectedInstant) {
    for (const TickCase& tick : kTickCases) {
        SCOPED_TRACE(tick.name);
        // Show something else first, so the next tick is seen to rewrite the field.
        m_bar->GetClockField()->ChangeValue("typed");
        SetNow(tick.instantMs);
        ASSERT_TRUE(WaitForTick());
        EXPECT_EQ(m_bar->GetClockField()->GetValue(), tick.clockText);
        EXPECT_EQ(m_bar->GetClockText(), tick.clockText);
        EXPECT_EQ(velmora::g_strUtcClock, tick.reading);
        EXPECT_EQ(velmora::g_nUtcYear, tick.year);
    }
}

TEST_F(ClockBarTest, TypedTextStaysUntilTheNextTick) {
    ASSERT_TRUE(WaitForTick());  // shows 365:23:59:59 of 1999
    m_bar->GetClockField()->SetValue("my note");
    // While the clock stands in the same second, no tick rewrites the field.
    velmora::testing::PumpFor(300);
    EXPECT_EQ(m_bar->GetClockField()->GetValue(), "my note");
    SetNow(m_now + 1000);
    ASSERT_TRUE(WaitForTick());
    EXPECT_EQ(m_bar->GetClockField()->GetValue(), "001:00:00:00 ");
}

TEST_F(ClockBarTest, HasTheClockFieldASeparatorAndADisabledBlankButton) {
    ASSERT_EQ(m_bar->GetToolsCount(), 3u);
    EXPECT_EQ(m_bar->GetToolByPos(0)->GetId(), velmora::ui::kClockFieldId);
    EXPECT_TRUE(m_bar->GetToolByPos(0)->IsControl());
    EXPECT_TRUE(m_bar->GetToolByPos(1)->IsSeparator());
    EXPECT_EQ(m_bar->GetToolByPos(2)->GetId(), velmora::ui::kBlankToolId);
    // Even after the toolkit has updated the bar's buttons.
    m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(m_bar->GetToolEnabled(velmora::ui::kBlankToolId));

    wxTextCtrl* field = m_bar->GetClockField();
    EXPECT_EQ(field->GetId(), velmora::ui::kClockFieldId);
    EXPECT_TRUE(field->IsMultiLine());
    EXPECT_TRUE(field->IsEditable());
    EXPECT_TRUE(field->HasFlag(wxBORDER_NONE));
    EXPECT_EQ(field->GetSize().x, 650);
    EXPECT_EQ(field->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
}

TEST_F(ClockBarTest, AnUnknownResourceNumberFailsToLoad) {
    CClockToolBar other(m_system);
    ASSERT_TRUE(other.Create(m_frame, wxID_ANY));
    EXPECT_FALSE(other.LoadToolBar(velmora::ui::kMainResourceNumber + 1));
}

}  // namespace
