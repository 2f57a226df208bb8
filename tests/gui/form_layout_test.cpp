// Template 101 as built on this platform: ids, kinds, texts, places, nothing clipped,
// tab order, Enter, and the initial update's fitting of the main window.
#include <wx/dcclient.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "tests/gui/form_fixture.h"

using namespace form_testing;
using form_layout::Kind;
using form_layout::kTemplate101;
using velmora::FormField;

namespace {

// The three edit kinds share the class CColorEdit, so this check cannot tell them from one
// another. A window of another class makes the cast null and the result false.
bool IsOfKind(wxWindow* window, Kind kind) {
    switch (kind) {
        case Kind::LoadedTextEdit:
        case Kind::AdjustedTextEdit:
        case Kind::LineEdit:
            return dynamic_cast<CColorEdit*>(window) != nullptr;
        case Kind::UpDown:
            return dynamic_cast<CUpDownControl*>(window) != nullptr;
        case Kind::Button:
            return dynamic_cast<wxButton*>(window) != nullptr;
        case Kind::Label:
            return dynamic_cast<wxStaticText*>(window) != nullptr;
        case Kind::GroupBox:
            return dynamic_cast<wxStaticBox*>(window) != nullptr;
    }
    // Reached for a value outside the cases above. With no default label, compilers can warn when
    // a new kind is left out of the switch.
    return false;
}

TEST_F(FormTest, ControlsFollowTheTemplateInOrderIdKindTextAndPlace) {
    const wxWindowList& children = m_view->GetChildren();
    // Has to end the test on a mismatch: the loop takes one template item per child, so a surplus
    // child would read past the table's end.
    ASSERT_EQ(children.size(), kTemplate101.size());
    const form_layout::Metrics& metrics = m_view->GetMetrics();
    std::size_t index = 0;
    for (wxWindow* child : children) {
        // From here on index is the control's one-based number and also the subscript of the item
        // after it. For the child at subscript 4, index is 5, so its predecessor is index - 2 = 3
        // and its successor is index itself.
        const form_layout::Item& item = kTemplate101[index++];
        SCOPED_TRACE(::testing::Message() << "template control " << index << " (" << item.text << ")");
        if (item.id != form_layout::kNoId) {
            EXPECT_EQ(child->GetId(), item.id);
        }
        EXPECT_TRUE(IsOfKind(child, item.kind));
        if (item.kind == Kind::Button || item.kind == Kind::Label || item.kind == Kind::GroupBox) {
            EXPECT_EQ(child->GetLabel(), item.text);
        }
        const wxRect planned = metrics.ToPixels(item.x, item.y, item.width, item.height);
        if (item.kind == Kind::UpDown) {
            // Against the right edge of its buddy, inside the buddy's planned width.
            const form_layout::Item& buddyItem = kTemplate101[index - 2];
            const wxRect buddyPlanned = metrics.ToPixels(buddyItem.x, buddyItem.y, buddyItem.width, buddyItem.height);
            const wxRect buddy = static_cast<CUpDownControl*>(child)->GetBuddy()->GetRect();
            EXPECT_EQ(static_cast<CUpDownControl*>(child)->GetBuddy()->GetId(), buddyItem.id);
            // The spin takes its width out of its buddy. If the buddy is planned 60 pixels wide
            // and the spin 12, the edit keeps 48, and the two together must cover the planned 60
            // again.
            EXPECT_EQ(buddy.Union(child->GetRect()), buddyPlanned);
            // GetRight is the last pixel inside the rectangle: an edit at x 10 and 48 wide ends at
            // 57, so a spin with neither gap nor overlap starts at 58.
            EXPECT_EQ(child->GetRect().GetLeft(), buddy.GetRight() + 1);
            EXPECT_EQ(child->GetSize().x, planned.width);
        } else if (index < kTemplate101.size() && kTemplate101[index].kind == Kind::UpDown) {
            // An item followed by a spin is narrower than planned, so its size is left to the
            // Union check in the loop's next turn.
            EXPECT_EQ(child->GetPosition(), planned.GetPosition());
        } else {
            EXPECT_EQ(child->GetRect(), planned);
        }
    }
    EXPECT_EQ(m_view->GetFont().GetPointSize(), 8);
    EXPECT_EQ(m_view->GetFont().GetFaceName(), "Arial");
    EXPECT_EQ(m_view->GetFormSize(), metrics.ToPixels(0, 0, 360, 157).GetSize());
}

// What a fresh control of the kind needs to show its text in the form's font. (A control
// already laid out may report a larger best size than the toolkit actually requires.)
wxSize NeededSize(wxWindow* form, const form_layout::Item& item) {
    wxWindow* probe = nullptr;
    switch (item.kind) {
        // The sample text serves for the height; the clipping test does not compare a line edit's
        // width.
        case Kind::LineEdit: probe = new wxTextCtrl(form, wxID_ANY, "-10000"); break;
        case Kind::Button: probe = new wxButton(form, wxID_ANY, item.text); break;
        case Kind::Label: {
            // A label draws its text and nothing else; its best size here overstates that.
            wxClientDC dc(form);
            dc.SetFont(form->GetFont());
            return dc.GetMultiLineTextExtent(item.text);
        }
        case Kind::GroupBox: probe = new wxStaticBox(form, wxID_ANY, item.text); break;
        // A zero size passes every comparison, which exempts the multi-line edits and the spins.
        default: return wxSize(0, 0);
    }
    const wxSize needed = probe->GetBestSize();
    // Destroy deletes a child window at once and takes it off the form's child list, so the size
    // has to be read first.
    probe->Destroy();
    return needed;
}

TEST_F(FormTest, NoTextIsClipped) {
    // A copy, because each probe joins the form's child list while it lives; the subscripts must
    // keep matching the template throughout the loop.
    std::vector<wxWindow*> children(m_view->GetChildren().begin(), m_view->GetChildren().end());
    for (std::size_t index = 0; index < kTemplate101.size(); ++index) {
        const form_layout::Item& item = kTemplate101[index];
        SCOPED_TRACE(::testing::Message() << "template control " << index + 1 << " (" << item.text << ")");
        const wxSize needed = NeededSize(m_view, item);
        const wxSize size = children[index]->GetSize();
        // A line edit can scroll its text sideways, so it is held to its height here and left out
        // of the width check below. A group box is the reverse: its title has to fit across.
        if (item.kind == Kind::LineEdit || item.kind == Kind::Button || item.kind == Kind::Label) {
            EXPECT_LE(needed.y, size.y);
        }
        if (item.kind == Kind::Button || item.kind == Kind::Label || item.kind == Kind::GroupBox) {
            EXPECT_LE(needed.x, size.x);
        }
    }
}

TEST_F(FormTest, EveryControlLiesInsideTheForm) {
    const wxRect form(wxPoint(0, 0), m_view->GetFormSize());
    std::size_t index = 0;
    for (wxWindow* child : m_view->GetChildren()) {
        SCOPED_TRACE(::testing::Message() << "template control " << ++index << " (" << child->GetLabel() << ")");
        // A control may touch the form's edge but not cross it: in a form 540 wide, one at x 500
        // passes with a width of 40 (last pixel 539) and fails with 41.
        EXPECT_TRUE(form.Contains(child->GetRect()))
            << "form " << form.width << "x" << form.height << ", control ends at " << child->GetRect().GetRight() << ","
            << child->GetRect().GetBottom();
    }
}

TEST_F(FormTest, TabVisitsTheTabStopsInTemplateOrderAndPassesTheElementSetBy) {
    // The first id returns at the end, so the last of the ten Tabs also checks the wrap-around. Id
    // 1000 is absent because Tab must skip it.
    const int expected[] = {1002, 1003, 1006, 1008, 1010, 1012, 1013, 1014, 1001, 1015, 1002};
    wxWindow* first = m_view->FindWindow(expected[0]);
    m_frame->Raise();
    first->SetFocus();
    // The simulated keys go to whichever window holds the keyboard focus, so the first Tab must
    // wait until the focus has really arrived.
    ASSERT_TRUE(PumpUntil([first] { return wxWindow::FindFocus() == first; }));
    for (std::size_t step = 1; step < std::size(expected); ++step) {
        wxUIActionSimulator().Char(WXK_TAB);
        const int id = expected[step];
        EXPECT_TRUE(PumpUntil([this, id] { return wxWindow::FindFocus() == m_view->FindWindow(id); }, 500))
            << "after " << expected[step - 1] << " the focus went to "
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0) << ", not " << id;
    }
}

TEST_F(FormTest, OnlyTheElementSetFieldIsMultiLineWithEnterAndNoButtonIsTheDefault) {
    for (const int id : {1000, 1001, 1003, 1006, 1008, 1010, 1012, 1013, 1015}) {
        auto* edit = static_cast<CColorEdit*>(m_view->FindWindow(id));
        SCOPED_TRACE(id);
        EXPECT_EQ(edit->IsMultiLine(), id == 1000 || id == 1003);
        EXPECT_TRUE(edit->IsEditable());
        EXPECT_FALSE(edit->HasFlag(wxTE_PROCESS_ENTER));
    }
    // Without wxTE_PROCESS_ENTER, Enter in a single-line field can press the window's default
    // button, so there must be none.
    EXPECT_EQ(m_frame->GetDefaultItem(), nullptr);

    // Enter in the adjusted field is swallowed; other keys reach it.
    const auto keyReachesField = [this](int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(Edit(FormField::ModifiedTle));
        // HandleWindowEvent returns true when a handler consumed the event without skipping it,
        // hence the negation: a swallowed key gives false.
        return !Edit(FormField::ModifiedTle)->HandleWindowEvent(event);
    };
    EXPECT_FALSE(keyReachesField(WXK_RETURN));
    EXPECT_FALSE(keyReachesField(WXK_NUMPAD_ENTER));
    EXPECT_TRUE(keyReachesField('A'));
}

TEST_F(FormTest, InitialUpdateShrinksTheWindowToTheFormWithoutMovingIt) {
    const auto clientMatchesForm = [this] { return m_view->GetClientSize() == m_view->GetFormSize(); };
    // The window system may deliver the new size later, so the match is polled for instead of
    // being checked once.
    EXPECT_TRUE(PumpUntil(clientMatchesForm)) << m_view->GetClientSize().x << "x" << m_view->GetClientSize().y;
    EXPECT_EQ(m_frame->GetPosition(), wxPoint(kFrameX, kFrameY));

    // Enlarged by the user, New shrinks it back; colours other than the deltas' stay.
    Edit(FormField::Hours)->SetBackgroundColor(velmora::kNegativeRed);
    Edit(FormField::UserDelta)->SetBackgroundColor(velmora::kNonNegativeGreen);
    m_frame->SetSize(m_frame->GetSize() + wxSize(200, 150));
    // Lets the enlargement take effect first; otherwise the update could still see the old size
    // and have nothing to shrink.
    PumpFor(100);
    m_view->OnInitialUpdate();
    EXPECT_TRUE(PumpUntil(clientMatchesForm));
    EXPECT_EQ(m_frame->GetPosition(), wxPoint(kFrameX, kFrameY));
    EXPECT_EQ(Edit(FormField::Hours)->GetBackgroundColor(), velmora::kNegativeRed);
    EXPECT_EQ(Edit(FormField::UserDelta)->GetBackgroundColor(), velmora::kInactiveGrey);

    // Made narrower, it stays narrower (the form scrolls); only the height shrinks.
    const wxSize narrower = m_frame->GetSize() - wxSize(120, 0) + wxSize(0, 90);
    // The two directions are changed oppositely, 120 less across and 90 more down, so the checks
    // below can tell a width left alone from a height cut back.
    m_frame->SetSize(narrower);
    PumpFor(100);
    m_view->OnInitialUpdate();
    // A fixed wait, because an unchanged width is true from the start and polling for it would
    // prove nothing.
    PumpFor(100);
    EXPECT_EQ(m_frame->GetSize().x, narrower.x);
    EXPECT_LT(m_frame->GetSize().y, narrower.y);
    // The scrollable area keeps the form's full size, so the part cut off by the narrower window
    // can still be reached.
    EXPECT_EQ(m_view->GetVirtualSize(), m_view->GetFormSize());
}

}  // namespace
