// "Time Adjust Using Real-Time" with the clock years after the loaded set: the adjusted
// set lies in the clock's year, at the clock's instant.
#include "form/clock_reading.h"
#include "tests/fault_injection_system.h"
#include "tests/gui/app_fixture.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"
#include "ui/form_layout.h"
#include "ui/form_text.h"

namespace {

using velmora::FormField;
using velmora::testing::AppFixture;
using velmora::testing::PumpUntil;

// Runs the application on a fixed clock and adjusts a set from an earlier year to that instant.
// The fixture installs the clock before the start and waits until the clock text shows it, because
// the button works from the clock reading. The test then drops a file, presses the button and
// reads the fields.
constexpr velmora::UtcInstant kClock{1775822400, 0};  // 2026-04-10 12:00:00 UTC, day 100

class RealTimeYearsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        m_system.now = kClock;
        m_app->SetSystem(m_system);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(PumpUntil([] { return velmora::g_strUtcClock == "100:12:00:00"; }));
    }
    // The clock reading is global and outlives the application. Left in place, it would satisfy
    // the next SetUp's wait before its own clock had ticked.
    void TearDown() override {
        AppFixture::TearDown();
        velmora::g_strUtcClock.clear();
        velmora::g_nUtcYear = 0;
    }
    std::string Shown(FormField field) const { return WxToBytes(View()->GetEdit(field)->GetValue()); }

    velmora::testing::FaultInjectionSystem m_system;
};

TEST_F(RealTimeYearsTest, ASetOf2008MovesToTheClocksInstantIn2026) {
    const std::string set = "ISS\n" + velmora::testing::Line1("08", "200.00000000") + "\n" +
                            velmora::testing::Line2("247.4627") + "\n";
    View()->OnDropFiles({m_folder.Write("iss.tle", set)});
    ASSERT_EQ(View()->GetState().m_bTleLoaded, 1);
    ASSERT_EQ(Shown(FormField::OriginalEpoch), "200:00:00:00.00");

    wxWindow* button = View()->FindWindow(form_layout::kRealTimeButtonId);
    wxCommandEvent click(wxEVT_BUTTON, form_layout::kRealTimeButtonId);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);

    EXPECT_EQ(Shown(FormField::ModifiedTle).substr(4 + 18, 14), "26100.50000001");
    EXPECT_EQ(Shown(FormField::ModifiedEpoch), "100:12:00:00.00");
    EXPECT_EQ(Shown(FormField::RealTimeDelta), "6475.49999999");  // 18 years of days, 5 of them leap
    EXPECT_TRUE(m_log->messages.empty());
}

}  // namespace
