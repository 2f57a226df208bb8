#include "ui/quen_view.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "form/colors.h"
#include "form/tle_conversion.h"
#include "form/tle_loading.h"
#include "form/tle_saving.h"
#include "ui/app_ids.h"
#include "ui/color_edit.h"
#include "ui/form_notices.h"
#include "ui/form_text.h"
#include "ui/up_down_control.h"

using namespace form_layout;
using velmora::ColorValue;
using velmora::FormField;

namespace {

// The spin controls step within this range; typing is not limited.
constexpr int kSpinLower = -10000;
constexpr int kSpinUpper = 10000;
constexpr int kScrollStepPixels = 10;

// Files dropped onto the form or onto one of its fields all reach the form: a text field
// of this platform would otherwise take the drop as text and never pass it on.
class CDropForwarder : public wxFileDropTarget {
public:
    explicit CDropForwarder(CQuenView& view) : m_view(view) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& name : names) paths.push_back(PathToBytes(name));
        // Loaded once the drag has ended: a message box shown while the drop is still
        // open would hold the program the files came from.
        CQuenView* view = &m_view;
        m_view.CallAfter([view, paths] { view->OnDropFiles(paths); });
        return true;
    }

private:
    CQuenView& m_view;
};

}  // namespace

CQuenView::CQuenView(wxWindow* parent, velmora::System& system)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_system(system),
      m_form(*this, m_controls, m_state) {
    SetFont(FormFont());
    std::vector<wxWindow*> controls;
    m_metrics = CreateTemplateControls(this, controls);
    m_controls = CFormControls::FindIn(*this);
    m_ptFormAnchor = m_controls.m_editOriginalTle->GetPosition();
    SetVirtualSize(GetFormSize());
    SetScrollRate(kScrollStepPixels, kScrollStepPixels);
    Bind(wxEVT_SIZE, &CQuenView::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, &CQuenView::OnKeyInForm, this);

    m_controls.m_editOriginalTle->SetKeyboardReachable(false);
    m_controls.m_editModifiedTle->Bind(wxEVT_KEY_DOWN, &CQuenView::OnAdjustedKey, this);

    SetDropTarget(new CDropForwarder(*this));
    for (wxWindow* control : controls) {
        if (dynamic_cast<CColorEdit*>(control)) control->SetDropTarget(new CDropForwarder(*this));
    }

    Bind(wxEVT_BUTTON, &CQuenView::OnConvertButton, this, kConvertButtonId);
    Bind(wxEVT_BUTTON, &CQuenView::OnRealTimeButton, this, kRealTimeButtonId);
    Bind(wxEVT_MENU, &CQuenView::OnFileOpen, this, velmora::ui::kFileOpenCommand.windowId);
    Bind(wxEVT_MENU, &CQuenView::OnFileSave, this, velmora::ui::kFileSaveCommand.windowId);
    Bind(wxEVT_MENU, &CQuenView::OnFileSave, this, velmora::ui::kFileSaveAsCommand.windowId);
    Bind(EVT_UPDOWN_DELTAPOS, &CQuenView::OnHoursSpin, this, kHoursSpinId);
    Bind(EVT_UPDOWN_DELTAPOS, &CQuenView::OnMinutesSpin, this, kMinutesSpinId);
    Bind(EVT_UPDOWN_DELTAPOS, &CQuenView::OnSecondsSpin, this, kSecondsSpinId);
}

CQuenView::~CQuenView() = default;

CUpDownControl* CQuenView::GetSpin(FormField field) const {
    switch (field) {
        case FormField::Hours: return m_controls.m_spinHours;
        case FormField::Minutes: return m_controls.m_spinMinutes;
        case FormField::Seconds: return m_controls.m_spinSeconds;
        default: return nullptr;
    }
}

wxWindow* CQuenView::GetFirstTabStop() const {
    for (wxWindow* child : GetChildren())
        if (child->CanAcceptFocusFromKeyboard()) return child;
    return nullptr;
}

wxWindow* CQuenView::GetLastTabStop() const {
    const wxWindowList& children = GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if ((*child)->CanAcceptFocusFromKeyboard()) return *child;
    return nullptr;
}

bool CQuenView::ShouldScrollToChildOnFocus(wxWindow* child) {
    if (child == GetFirstTabStop() && GetViewStart() == wxPoint(0, 0)) return false;
    return wxScrolled<wxPanel>::ShouldScrollToChildOnFocus(child);
}

void CQuenView::OnKeyInForm(wxKeyEvent& event) {
    // Tab goes round the form's own stops, as in a dialog; left to itself it would pass
    // from the last one on to the tool bar and into the clock field.
    const int modifiers = event.GetModifiers();
    if (event.GetKeyCode() == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)) {
        const bool forward = modifiers == wxMOD_NONE;
        wxWindow* const edge = forward ? GetLastTabStop() : GetFirstTabStop();
        wxWindow* const wrapTo = forward ? GetFirstTabStop() : GetLastTabStop();
        if (wrapTo != nullptr && FindFocus() == edge) {
            wrapTo->SetFocusFromKbd();
            return;
        }
    }
    event.Skip();
}

void CQuenView::OnInitialUpdate() {
    m_form.Push();
    Refresh();

    if (wxWindow* top = wxGetTopLevelParent(this)) {
        top->Layout();
        // Only a dimension in which the view is larger than the form shrinks; in the
        // other the window keeps its size and the view scrolls. The position stays.
        const wxSize client = GetClientSize();
        const wxSize form = GetFormSize();
        wxSize size = top->GetSize();
        if (client.x > form.x) size.x -= client.x - form.x;
        if (client.y > form.y) size.y -= client.y - form.y;
        // Never larger than the work area of the display: there the view scrolls.
        size.DecTo(wxDisplay(top).GetClientArea().GetSize());
        if (size != top->GetSize()) top->SetSize(size);
    }

    m_controls.m_spinMinutes->SetRange(kSpinLower, kSpinUpper);
    m_controls.m_spinHours->SetRange(kSpinLower, kSpinUpper);
    m_controls.m_spinSeconds->SetRange(kSpinLower, kSpinUpper);

    m_controls.m_editRealTimeDelta->SetBackgroundColor(velmora::kInactiveGrey);
    m_controls.m_editRealTimeDelta->SetForegroundColor(velmora::kInactiveTextGrey);
    m_controls.m_editUserDelta->SetBackgroundColor(velmora::kInactiveGrey);
    m_controls.m_editUserDelta->SetForegroundColor(velmora::kInactiveTextGrey);

    // The keyboard starts on the form's first tab stop; a New leaves it where it is.
    wxWindow* focus = FindFocus();
    const bool focusInForm = focus != nullptr && (focus == this || IsDescendant(focus));
    if (!focusInForm) {
        if (wxWindow* first = GetFirstTabStop()) first->SetFocus();
    }
}

void CQuenView::SpinPulled(CUpDownEvent& event, CColorEdit* buddy) {
    event.Allow();
    if (m_form.IsExchanging()) return;
    m_form.Pull();
    buddy->SetBackgroundColor(velmora::kEditedYellow);
}

void CQuenView::OnHoursSpin(CUpDownEvent& event) { SpinPulled(event, m_controls.m_editHours); }

void CQuenView::OnMinutesSpin(CUpDownEvent& event) { SpinPulled(event, m_controls.m_editMinutes); }

void CQuenView::OnSecondsSpin(CUpDownEvent& event) { SpinPulled(event, m_controls.m_editSeconds); }

template <typename Operation>
void CQuenView::RunReported(Operation operation) {
    try {
        operation();
    } catch (const velmora::ElementSetRefused& error) {
        m_form.ShowError(error.what());
    }
    ShowNotices();
}

void CQuenView::ShowNotices() {
    m_strNotice = wxString::FromUTF8(JoinNotices(FormNotices(m_state)));
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    if (frame != nullptr && frame->GetStatusBar() != nullptr) frame->SetStatusText(m_strNotice);
}

void CQuenView::OnConvertButton(wxCommandEvent&) {
    RunReported([this] { velmora::ConvertTle(m_state, m_form); });
}

void CQuenView::OnRealTimeButton(wxCommandEvent&) {
    RunReported([this] { velmora::AdjustUsingRealTime(m_state, m_form); });
}

void CQuenView::OnFileOpen(wxCommandEvent&) {
    RunReported([this] { velmora::ChooseAndLoadTleFile(m_system, m_state, m_form); });
}

void CQuenView::OnFileSave(wxCommandEvent&) {
    RunReported([this] { velmora::ChooseAndSaveAdjustedTle(m_system, m_state, m_form); });
}

void CQuenView::OnDropFiles(const std::vector<std::string>& paths) {
    RunReported([this, &paths] { velmora::LoadTleFiles(m_system, m_state, m_form, paths); });
}

void CQuenView::OnSize(wxSizeEvent& event) {
    event.Skip();
    // After the scroll bars have settled to the new size.
    CallAfter([this] { PlaceControlsAtScrollPosition(); });
}

void CQuenView::PlaceControlsAtScrollPosition() {
    // When a resize makes the scroll bars go while the form is scrolled, wxGTK returns
    // the scroll position to the top but can leave the controls where they were, shifted
    // up under the clock bar for good. The controls follow the scroll position again.
    const wxPoint wanted = CalcScrolledPosition(m_ptFormAnchor);
    const wxPoint shown = ScreenToClient(m_controls.m_editOriginalTle->GetScreenPosition());
    if (shown != wanted) ScrollWindow(wanted.x - shown.x, wanted.y - shown.y);
}

void CQuenView::OnAdjustedKey(wxKeyEvent& event) {
    // The adjusted element set is one block of lines; Enter must not break it.
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
    event.Skip();
}
