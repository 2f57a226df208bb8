#include "ui/quen_view.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>

#include "conversion/colors.h"
#include "conversion/tle_conversion.h"
#include "files/tle_loading.h"
#include "files/tle_saving.h"
#include "ui/app_ids.h"
#include "ui/color_edit.h"
#include "ui/form_text.h"
#include "ui/up_down_control.h"

using namespace form_layout;
using velmora::ColorValue;
using velmora::FormField;

namespace {

constexpr char kEnterIntegerMessage[] = "Please enter an integer.";
// A field already showing the text is left alone, unless the text is longer than this.
constexpr std::size_t kLongestUnrewrittenText = 255;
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

CQuenView::CQuenView(wxWindow* parent)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_dialogs(std::make_unique<CDesktopDialogs>()) {
    SetFont(FormFont());
    std::vector<wxWindow*> controls;
    m_metrics = CreateTemplateControls(this, controls);
    SetVirtualSize(GetFormSize());
    SetScrollRate(kScrollStepPixels, kScrollStepPixels);

    const auto edit = [this](int id) { return static_cast<CColorEdit*>(FindWindow(id)); };
    const auto spin = [this](int id) { return static_cast<CUpDownControl*>(FindWindow(id)); };
    m_spinMinutes = spin(kMinutesSpinId);
    m_spinHours = spin(kHoursSpinId);
    m_spinSeconds = spin(kSecondsSpinId);
    m_editOriginalTle = edit(kOriginalTleId);
    m_editModifiedTle = edit(kModifiedTleId);
    m_editOriginalEpoch = edit(kOriginalEpochId);
    m_editModifiedEpoch = edit(kModifiedEpochId);
    m_editHours = edit(kHoursId);
    m_editMinutes = edit(kMinutesId);
    m_editSeconds = edit(kSecondsId);
    m_editRealTimeDelta = edit(kRealTimeDeltaId);
    m_editUserDelta = edit(kUserDeltaId);

    m_editOriginalTle->SetKeyboardReachable(false);
    m_editModifiedTle->Bind(wxEVT_KEY_DOWN, &CQuenView::OnAdjustedKey, this);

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

void CQuenView::SetDialogs(std::unique_ptr<CFormDialogs> dialogs) { m_dialogs = std::move(dialogs); }

CColorEdit* CQuenView::GetEdit(FormField field) const {
    return static_cast<CColorEdit*>(FindWindow(static_cast<int>(field)));
}

void CQuenView::OnInitialUpdate() {
    Push();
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
        if (size != top->GetSize()) top->SetSize(size);
    }

    m_spinMinutes->SetRange(kSpinLower, kSpinUpper);
    m_spinHours->SetRange(kSpinLower, kSpinUpper);
    m_spinSeconds->SetRange(kSpinLower, kSpinUpper);

    m_editRealTimeDelta->SetBackgroundColor(velmora::kInactiveGrey);
    m_editRealTimeDelta->SetForegroundColor(velmora::kInactiveTextGrey);
    m_editUserDelta->SetBackgroundColor(velmora::kInactiveGrey);
    m_editUserDelta->SetForegroundColor(velmora::kInactiveTextGrey);
}

bool CQuenView::Pull() { return Exchange(true); }

void CQuenView::Push() { Exchange(false); }

bool CQuenView::Exchange(bool pull) {
    // Restored on every way out, the failure's message box included.
    const bool wasExchanging = m_bExchanging;
    m_bExchanging = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_bExchanging, wasExchanging};

    ExchangeText(pull, m_editOriginalTle, m_strOriginalTle);
    ExchangeText(pull, m_editModifiedTle, m_strModifiedTle);
    if (!ExchangeInteger(pull, m_editMinutes, m_nMinutes)) return false;
    ExchangeText(pull, m_editOriginalEpoch, m_strOriginalEpoch);
    ExchangeText(pull, m_editRealTimeDelta, m_strRealTimeDelta);
    ExchangeText(pull, m_editUserDelta, m_strUserDelta);
    ExchangeText(pull, m_editModifiedEpoch, m_strModifiedEpoch);
    if (!ExchangeInteger(pull, m_editHours, m_nHours)) return false;
    if (!ExchangeInteger(pull, m_editSeconds, m_nSeconds)) return false;
    // The spin controls and colour edits are attached when the form is built.
    return true;
}

void CQuenView::ExchangeText(bool pull, CColorEdit* edit, std::string& value) {
    if (pull) {
        value = WxToBytes(edit->GetValue());
        return;
    }
    const wxString text = BytesToWx(value);
    if (value.size() <= kLongestUnrewrittenText && edit->GetValue() == text) return;
    edit->ChangeValue(text);
}

bool CQuenView::ExchangeInteger(bool pull, CColorEdit* edit, std::int32_t& value) {
    if (!pull) {
        edit->ChangeValue(FormatInteger(value));
        return true;
    }
    if (const auto read = ParseLeadingInteger(WxToBytes(edit->GetValue()))) {
        value = *read;
        return true;
    }
    m_dialogs->ShowMessage(wxGetTopLevelParent(this), kEnterIntegerMessage, wxOK | wxICON_WARNING);
    edit->SetFocus();
    edit->SelectAll();
    return false;
}

void CQuenView::SetBackgroundColor(FormField field, ColorValue color) { GetEdit(field)->SetBackgroundColor(color); }

void CQuenView::SetForegroundColor(FormField field, ColorValue color) { GetEdit(field)->SetForegroundColor(color); }

void CQuenView::ShowError(const std::string& message) {
    m_dialogs->ShowMessage(wxGetTopLevelParent(this), wxString::FromUTF8(message), wxOK | wxICON_ERROR);
}

std::optional<std::string> CQuenView::AskPathToOpen(const velmora::FileDialogRequest& request) {
    return m_dialogs->AskPath(wxGetTopLevelParent(this), request, false);
}

std::optional<std::string> CQuenView::AskPathToSave(const velmora::FileDialogRequest& request) {
    return m_dialogs->AskPath(wxGetTopLevelParent(this), request, true);
}

void CQuenView::SpinPulled(CUpDownEvent& event, CColorEdit* buddy) {
    event.Allow();
    if (m_bExchanging) return;
    Pull();
    buddy->SetBackgroundColor(velmora::kEditedYellow);
}

void CQuenView::OnHoursSpin(CUpDownEvent& event) { SpinPulled(event, m_editHours); }

void CQuenView::OnMinutesSpin(CUpDownEvent& event) { SpinPulled(event, m_editMinutes); }

void CQuenView::OnSecondsSpin(CUpDownEvent& event) { SpinPulled(event, m_editSeconds); }

template <typename Operation>
void CQuenView::RunReported(Operation operation) {
    try {
        operation();
    } catch (const std::invalid_argument& error) {
        ShowError(error.what());
    }
}

void CQuenView::OnConvertButton(wxCommandEvent&) {
    RunReported([this] { velmora::ConvertTle(*this, *this); });
}

void CQuenView::OnRealTimeButton(wxCommandEvent&) {
    RunReported([this] { velmora::AdjustUsingRealTime(*this, *this); });
}

void CQuenView::OnFileOpen(wxCommandEvent&) {
    RunReported([this] { velmora::OnFileOpen(*this, *this); });
}

void CQuenView::OnFileSave(wxCommandEvent&) {
    RunReported([this] { velmora::OnFileSave(*this, *this); });
}

void CQuenView::OnDropFiles(const std::vector<std::string>& paths) {
    RunReported([this, &paths] { velmora::OnDropFiles(*this, *this, paths); });
}

void CQuenView::OnAdjustedKey(wxKeyEvent& event) {
    // The adjusted element set is one block of lines; Enter must not break it.
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
    event.Skip();
}
