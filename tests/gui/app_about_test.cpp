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
        "label: 1. Leap Year is only handled in TLE's from the year 2000 until 2048.",
        "group: Contact information",
        std::string("label: ") + velmora::resources::kAboutContactLine,
        "label: Description of Bugs or just cudos would be appreciated!",
        "label: 2. You can drag and drop a TLE file onto the application and it will",
        "label: automatically open the file and process.",
    };
    EXPECT_EQ(ControlTexts(about), expected);
    auto* ok = dynamic_cast<wxButton*>(about.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(about.GetDefaultItem(), ok);
}

TEST(AboutBox, EveryLabelFitsInsideTheBox) {
    CAboutDlg about(nullptr);
    const wxRect inside(wxPoint(0, 0), about.GetClientSize());
    for (wxWindow* child : about.GetChildren()) {
        SCOPED_TRACE(child->GetLabel().ToStdString());
        EXPECT_TRUE(inside.Contains(child->GetRect())) << "box " << inside.width << "x" << inside.height << ", control at "
                                                      << child->GetRect().x << "," << child->GetRect().y << " size "
                                                      << child->GetRect().width << "x" << child->GetRect().height;
    }
}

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
             about.FindWindow(wxID_OK)->HandleWindowEvent(click);
         },
         wxID_OK},
        {"Escape",
         [](CAboutDlg& about) {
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
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { about.EndModal(kStuck); });
        watchdog.StartOnce(kWatchdogMs);
        EXPECT_EQ(about.ShowModal(), closing.result);
    }
}

}  // namespace
