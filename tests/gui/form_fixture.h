#pragma once
// What the form's desktop tests share: a small frame hosting the form, a recorder in
// place of its message boxes and file dialogs, an event pump and screen pixels.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "form/colors.h"
#include "tests/gui/event_pump.h"
#include "tests/temp_folder.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"
#include "ui/form_dialogs.h"
#include "ui/form_layout.h"
#include "ui/form_text.h"
#include "ui/quen_view.h"
#include "ui/up_down_control.h"

namespace form_testing {

using velmora::testing::PumpFor;
using velmora::testing::PumpUntil;

struct Message {
    wxString text;
    long style;
};

// Everything the form would have asked or told a user.
struct DialogRecord {
    std::vector<Message> messages;
    std::vector<std::pair<velmora::FileDialogRequest, bool>> asked;  // request, save
    std::optional<std::string> answer;                               // nothing = cancel
};

class CRecordedDialogs : public CFormDialogs {
public:
    explicit CRecordedDialogs(std::shared_ptr<DialogRecord> record) : m_record(std::move(record)) {}
    void ShowMessage(wxWindow*, const wxString& message, long style) override {
        m_record->messages.push_back({message, style});
    }
    std::optional<std::string> AskPath(wxWindow*, const velmora::FileDialogRequest& request, bool save) override {
        m_record->asked.emplace_back(request, save);
        return m_record->answer;
    }

private:
    std::shared_ptr<DialogRecord> m_record;
};

// Where the test frame sits on the (window-manager-less) test display.
constexpr int kFrameX = 40;
constexpr int kFrameY = 30;
// Larger than the form in both directions, so the initial update has to shrink it.
constexpr int kFrameWidth = 1100;
constexpr int kFrameHeight = 800;

// The form in a frame of its own, after its initial update, as the program starts it.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Velmora", wxPoint(kFrameX, kFrameY), wxSize(kFrameWidth, kFrameHeight));
        m_view = new CQuenView(m_frame, m_system);
        m_view->SetDialogs(std::make_unique<CRecordedDialogs>(m_record));
        m_frame->Show();
        m_view->OnInitialUpdate();
        PumpFor(50);
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpFor(20);
    }

    CColorEdit* Edit(velmora::FormField field) const { return m_view->GetEdit(field); }
    wxString Text(velmora::FormField field) const { return Edit(field)->GetValue(); }
    void Type(velmora::FormField field, const wxString& text) { Edit(field)->ChangeValue(text); }

    // A left click on the upper (+1) or lower (-1) arrow of a spin control.
    static void ClickArrow(CUpDownControl* spin, int direction) {
        const wxSize size = spin->GetClientSize();
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(spin);
        click.SetPosition(wxPoint(size.x / 2, direction > 0 ? size.y / 4 : size.y * 3 / 4));
        spin->HandleWindowEvent(click);
        wxMouseEvent release(wxEVT_LEFT_UP);
        release.SetEventObject(spin);
        spin->HandleWindowEvent(release);
    }

    void PressButton(int id) {
        auto* button = static_cast<wxButton*>(m_view->FindWindow(id));
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
    }

    // A menu or key command, offered to the form as the main window offers it.
    bool RunCommand(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_frame);
        return m_view->ProcessWindowEventLocally(command);
    }

    // Files dropped onto a window of the form, through that window's own drop target.
    void DropOnto(wxWindow* window, const std::vector<std::string>& paths) {
        wxArrayString names;
        for (const std::string& path : paths) names.Add(wxString(path));
        auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
        ASSERT_NE(target, nullptr) << "no file drop target on " << window->GetId();
        target->OnDropFiles(1, 1, names);
        PumpFor(50);  // the load runs once the drop has ended
    }

    std::string Write(const std::string& name, const std::string& bytes) { return m_folder.Write(name, bytes); }

    velmora::OperatingSystem m_system;
    velmora::testing::TempFolder m_folder;
    std::shared_ptr<DialogRecord> m_record = std::make_shared<DialogRecord>();
    wxFrame* m_frame = nullptr;
    CQuenView* m_view = nullptr;
};

// The whole screen as the X server shows it now (a screen DC can return stale pixels).
inline wxImage Screenshot() {
    const std::string path = (std::filesystem::temp_directory_path() / ("velmora-form-screen-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "import -window root png:" + path + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::remove(path.c_str());
    return image;
}

// The colour at a point of the window, in its own coordinates, from a screenshot.
inline velmora::ColorValue PixelOf(const wxImage& screen, wxWindow* window, wxPoint at) {
    const wxPoint onScreen = window->ClientToScreen(at);
    return velmora::Rgb(screen.GetRed(onScreen.x, onScreen.y), screen.GetGreen(onScreen.x, onScreen.y),
                        screen.GetBlue(onScreen.x, onScreen.y));
}

// A point inside a field, away from its text and its frame: the right end of its middle.
inline wxPoint EmptyPartOf(wxWindow* field) {
    const wxSize size = field->GetClientSize();
    return wxPoint(size.x - size.x / 8, size.y / 2);
}

// Lets the X server draw what the toolkit has queued.
inline void Settle(wxWindow* window) {
    wxGetTopLevelParent(window)->Update();
    PumpFor(200);
}

inline std::string ColorName(velmora::ColorValue color) {
    return "RGB(" + std::to_string(velmora::RedOf(color)) + "," + std::to_string(velmora::GreenOf(color)) + "," +
           std::to_string(velmora::BlueOf(color)) + ")";
}

}  // namespace form_testing
