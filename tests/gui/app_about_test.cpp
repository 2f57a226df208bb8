// The About box: its caption, every text in template order, and how it closes.

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "resources/about_box.h"
#include "tests/gui/app_fixture.h"
#include "ui/about_dlg.h"

namespace {


// Texts of the box's controls in template order, each marked with its kind.
std::vector<std::string> ControlTexts(wxWindow& dialog) {
    std::vector<std::string> texts;
    // Children come in the order they were created, so the result shows creation order; a child of
    // any other kind adds no entry.
    for (wxWindow* child : dialog.GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child))
            texts.push_back("group: " + child->GetLabel().ToStdString());
        else if (dynamic_cast<wxStaticText*>(child))
            texts.push_back("label: " + child->GetLabel().ToStdString());
        else if (dynamic_cast<wxButton*>(child))
            texts.push_back("button: " + child->GetLabel().ToStdString());
        else if (dynamic_cast<wxStaticBitmap*>(child))
            texts.push_back("icon");
    }
    return texts;
}

TEST(AboutBox, ShowsTheCaptionAndEveryTextInTemplateOrder) {
    // The box is never shown here: its constructor has already made the controls, so they can be
    // read without a modal loop.
    CAboutDlg about(nullptr);
    EXPECT_EQ(about.GetTitle(), "About The Velmora");
    const std::vector<std::string> expected = {
        "icon",
        "button: OK",
        "group: Accuracy",
        "label: This convertor adjusts the TLE into the future or past by altering ONLY the Epoch Time",
        "label: and Right Ascension (RAAN). This convertor is only accurate for a TLE that needs",
        "label: conversion because the launch of satellite was delayed in time from the expected.",
        "group: Features",
        "label: Application features:",
        "label: 1. Leap years are the years divisible by four, 1960 to 2056.",
        "group: Contact information",
        std::string("label: ") + velmora::resources::kAboutContactLine,
        "label: Description of Bugs or just cudos would be appreciated!",
        "label: 2. You can drag and drop a TLE file onto the application and it will",
        "label: automatically open the file and process.",
    };
    // Whole lists are compared, so a missing, extra or swapped control of a listed kind fails as
    // surely as a changed text.
    EXPECT_EQ(ControlTexts(about), expected);
    auto* ok = dynamic_cast<wxButton*>(about.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    // The default item is the button that Enter presses.
    EXPECT_EQ(about.GetDefaultItem(), ok);
}

// The group box of the template that holds a control, if any.
const velmora::resources::AboutControl* GroupHolding(const velmora::resources::AboutControl& control) {
    // Works in template coordinates and gives the first group box whose frame holds the control's
    // top left corner. Only that corner counts: a label that starts inside and runs past the right
    // edge still belongs to the group, which lets the caller detect the overrun.
    for (const auto& group : velmora::resources::kAboutControls) {
        if (group.kind != velmora::resources::AboutControlKind::GroupBox) continue;
        const wxRect frame(group.x, group.y, group.width, group.height);
        if (frame.Contains(wxPoint(control.x, control.y))) return &group;
    }
    return nullptr;
}

wxWindow* ChildLabelled(wxWindow& parent, const char* text) {
    // Looks at direct children only and needs the exact text; if two share a label, the first one
    // wins.
    for (wxWindow* child : parent.GetChildren()) {
        if (child->GetLabel() == wxString::FromUTF8(text)) return child;
    }
    return nullptr;
}

// Whatever face Arial resolves to on this machine (the test runs once more with a wider
// one): each text is drawn whole, inside its group box and inside the box.
TEST(AboutBox, EveryTextShowsWholeInsideItsGroupAndTheBox) {
    CAboutDlg about(nullptr);
    // The client area starts at (0, 0) and leaves out the caption and borders, matching the
    // coordinates that GetRect gives for the children.
    const wxRect inside(wxPoint(0, 0), about.GetClientSize());
    for (const auto& control : velmora::resources::kAboutControls) {
        if (control.kind != velmora::resources::AboutControlKind::Label) continue;
        SCOPED_TRACE(control.text);
        wxWindow* label = ChildLabelled(about, control.text);
        ASSERT_NE(label, nullptr);
        const wxRect place = label->GetRect();
        // The text is measured with the dialog's own font, so the needed width follows the face in
        // use rather than a fixed number.
        EXPECT_GE(place.width, about.GetTextExtent(wxString::FromUTF8(control.text)).x);
        EXPECT_TRUE(inside.Contains(place)) << "box " << inside.width << "x" << inside.height << ", label at " << place.x
                                            << "," << place.y << " size " << place.width << "x" << place.height;
        // The template says which group the label belongs to; the frame checked below is the real
        // window, found by that group's text, since its laid-out size may differ from the
        // template.
        const auto* group = GroupHolding(control);
        ASSERT_NE(group, nullptr);
        wxWindow* frame = ChildLabelled(about, group->text);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->GetRect().Contains(place)) << "group \"" << group->text << "\" ends at x "
                                                      << frame->GetRect().GetRight() << ", label at x " << place.GetRight();
    }
    // Covers the icon, the button and the group boxes too, which the loop above skips.
    for (wxWindow* child : about.GetChildren()) {
        SCOPED_TRACE(child->GetLabel().ToStdString());
        EXPECT_TRUE(inside.Contains(child->GetRect()));
    }
}

// Differs from both wxID_OK and wxID_CANCEL, so a box ended by the watchdog fails its case instead
// of hanging the run.
constexpr int kStuck = -1;
constexpr int kWatchdogMs = 5000;

struct CloseCase {
    const char* name;
    std::function<void(CAboutDlg&)> close;
    int result;
};

TEST(AboutBox, OkEscapeAndTheCloseBoxEndIt) {
    const CloseCase cases[] = {
        {"OK button",
         [](CAboutDlg& about) {
             wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
             click.SetEventObject(about.FindWindow(wxID_OK));
             // The click goes to the button and, as a command event, travels up to the dialog if
             // the button does not handle it.
             about.FindWindow(wxID_OK)->HandleWindowEvent(click);
         },
         wxID_OK},
        {"Escape",
         [](CAboutDlg& about) {
             // The box's only button is OK, yet Escape has to end it with wxID_CANCEL.
             wxKeyEvent escape(wxEVT_CHAR_HOOK);
             escape.m_keyCode = WXK_ESCAPE;
             escape.SetEventObject(&about);
             about.HandleWindowEvent(escape);
         },
         wxID_CANCEL},
        {"close box", [](CAboutDlg& about) { about.Close(); }, wxID_CANCEL},
    };
    for (const CloseCase& closing : cases) {
        SCOPED_TRACE(closing.name);
        CAboutDlg about(nullptr);
        // Closed from inside its own modal loop, as a user would; a box that does not
        // close is ended by the watchdog with a result no case expects.
        about.CallAfter([&] { closing.close(about); });
        // Declared after the dialog and so destroyed before it, which stops the timer while the
        // dialog its handler refers to still exists.
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { about.EndModal(kStuck); });
        // Has to start before ShowModal, which blocks until the box ends.
        watchdog.StartOnce(kWatchdogMs);
        EXPECT_EQ(about.ShowModal(), closing.result);
    }
}

}  // namespace
