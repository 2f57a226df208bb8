#include "ui/form_adapter.h"

#include <string_view>

#include <wx/msgdlg.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>

#include "ui/color_edit.h"
#include "ui/form_layout.h"
#include "ui/form_text.h"
#include "ui/up_down_control.h"

using velmora::ColorValue;
using velmora::FormField;

namespace {

constexpr char kEnterIntegerMessage[] = "Please enter an integer.";
constexpr char kIntegerRangeMessage[] = "Please enter a whole number from -2147483648 to 2147483647.";
// The encoding's name, then the character.
constexpr char kUnheldCharacterMessage[] =
    "This text is kept in %s, the encoding of the file it was read from, which has no \"%s\". Remove that "
    "character (it is selected): until then the text is not taken, and Save writes nothing.";
// A field already showing the text is left alone, unless the text is longer than this.
constexpr std::size_t kLongestUnrewrittenText = 255;
// A text field shows at most this much of a text: hundreds of element sets, and written
// in a few milliseconds. Handing the toolkit a whole 1 MiB file costs it 50-70 ms, more
// than a window may stay frozen with the conversion and the repaint still to come.
constexpr std::size_t kLongestShownText = 64 * 1024;
constexpr std::size_t kBytesPerKiB = 1024;

// The part of `text` that a field shows: all of it, or its lines up to kLongestShownText.
std::string_view ShownPart(std::string_view text) {
    if (text.size() <= kLongestShownText) return text;
    const std::size_t lastLineEnd = text.rfind('\n', kLongestShownText - 1);
    return text.substr(0, lastLineEnd == std::string_view::npos ? kLongestShownText : lastLineEnd + 1);
}

// Tells the user, on the field, when it shows only part of its text.
void NoteShownPart(CColorEdit& edit, std::size_t shown, std::size_t whole) {
    if (shown < whole) {
        edit.SetToolTip(wxString::Format(
            "This field shows the first %zu KiB of the %zu KiB text. The whole text is what is converted "
            "until you edit the field; from then on, what the field shows is the text.",
            shown / kBytesPerKiB, (whole + kBytesPerKiB - 1) / kBytesPerKiB));
    } else if (edit.GetToolTip() != nullptr) {
        edit.UnsetToolTip();
    }
}

}  // namespace

CFormControls CFormControls::FindIn(wxWindow& form) {
    using namespace form_layout;
    const auto edit = [&form](int id) { return static_cast<CColorEdit*>(form.FindWindow(id)); };
    const auto spin = [&form](int id) { return static_cast<CUpDownControl*>(form.FindWindow(id)); };
    CFormControls controls;
    controls.m_spinMinutes = spin(kMinutesSpinId);
    controls.m_spinHours = spin(kHoursSpinId);
    controls.m_spinSeconds = spin(kSecondsSpinId);
    controls.m_editOriginalTle = edit(kOriginalTleId);
    controls.m_editModifiedTle = edit(kModifiedTleId);
    controls.m_editOriginalEpoch = edit(kOriginalEpochId);
    controls.m_editModifiedEpoch = edit(kModifiedEpochId);
    controls.m_editHours = edit(kHoursId);
    controls.m_editMinutes = edit(kMinutesId);
    controls.m_editSeconds = edit(kSecondsId);
    controls.m_editRealTimeDelta = edit(kRealTimeDeltaId);
    controls.m_editUserDelta = edit(kUserDeltaId);
    return controls;
}

CColorEdit* CFormControls::Edit(FormField field) const {
    switch (field) {
        case FormField::OriginalTle: return m_editOriginalTle;
        case FormField::RealTimeDelta: return m_editRealTimeDelta;
        case FormField::ModifiedTle: return m_editModifiedTle;
        case FormField::Minutes: return m_editMinutes;
        case FormField::Hours: return m_editHours;
        case FormField::Seconds: return m_editSeconds;
        case FormField::OriginalEpoch: return m_editOriginalEpoch;
        case FormField::ModifiedEpoch: return m_editModifiedEpoch;
        case FormField::UserDelta: return m_editUserDelta;
    }
    return nullptr;
}

CFormAdapter::CFormAdapter(wxWindow& form, const CFormControls& controls, velmora::ConversionState& state)
    : m_form(form), m_controls(controls), m_state(state), m_dialogs(std::make_unique<CDesktopDialogs>()) {}

bool CFormAdapter::Pull() { return Exchange(true); }

void CFormAdapter::Push() { Exchange(false); }

bool CFormAdapter::Exchange(bool pull) {
    // Restored on every way out, the failure's message box included.
    const bool wasExchanging = m_bExchanging;
    m_bExchanging = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_bExchanging, wasExchanging};

    if (pull) m_state.m_bTextNotTaken = false;
    const CFormControls& c = m_controls;
    if (!ExchangeText(pull, c.m_editOriginalTle, m_state.m_strOriginalTle)) return false;
    if (!ExchangeText(pull, c.m_editModifiedTle, m_state.m_strModifiedTle)) return false;
    if (!ExchangeInteger(pull, c.m_editMinutes, m_state.m_nMinutes)) return false;
    if (!ExchangeText(pull, c.m_editOriginalEpoch, m_state.m_strOriginalEpoch)) return false;
    if (!ExchangeText(pull, c.m_editRealTimeDelta, m_state.m_strRealTimeDelta)) return false;
    if (!ExchangeText(pull, c.m_editUserDelta, m_state.m_strUserDelta)) return false;
    if (!ExchangeText(pull, c.m_editModifiedEpoch, m_state.m_strModifiedEpoch)) return false;
    if (!ExchangeInteger(pull, c.m_editHours, m_state.m_nHours)) return false;
    if (!ExchangeInteger(pull, c.m_editSeconds, m_state.m_nSeconds)) return false;
    // The spin controls and colour edits are attached when the form is built.
    return true;
}

bool CFormAdapter::ExchangeText(bool pull, CColorEdit* edit, std::string& value) {
    ExchangedText& known = m_exchanged[edit];
    const bool unchanged = known.version == edit->GetTextVersion();
    if (pull) {
        if (!unchanged) {
            const wxString typed = edit->GetValue();
            std::size_t unheld = 0;
            const std::optional<std::string> bytes = WxToBytes(typed, known.encoding, &unheld);
            if (!bytes) {
                ReportUnheldCharacter(edit, typed, unheld, known.encoding);
                return false;
            }
            known = {*bytes, edit->GetTextVersion(), known.encoding};
            NoteShownPart(*edit, known.bytes.size(), known.bytes.size());
        }
        value = known.bytes;
        return true;
    }
    if (unchanged && known.bytes == value) return true;
    const TextEncoding encoding = EncodingOf(value);
    const std::string_view shown = ShownPart(value);
    const wxString text = BytesToWx(shown, encoding);
    if (value.size() > kLongestUnrewrittenText || edit->GetValue() != text) edit->ChangeValue(text);
    NoteShownPart(*edit, shown.size(), value.size());
    known = {value, edit->GetTextVersion(), encoding};
    return true;
}

void CFormAdapter::ReportUnheldCharacter(CColorEdit* edit, const wxString& text, std::size_t at,
                                         TextEncoding encoding) {
    // Kept as '?', the character would be saved as one without a word; the text stays
    // in the field, with the character selected, until the user has removed it.
    m_state.m_bTextNotTaken = true;
    m_dialogs->ShowMessage(DialogParent(),
                           wxString::Format(kUnheldCharacterMessage, NameOf(encoding), wxString(text[at])),
                           wxOK | wxICON_WARNING);
    edit->SetFocus();
    edit->SetSelection(static_cast<long>(at), static_cast<long>(at + 1));
}

bool CFormAdapter::ExchangeInteger(bool pull, CColorEdit* edit, std::int32_t& value) {
    if (!pull) {
        edit->ChangeValue(FormatInteger(value));
        return true;
    }
    IntegerFieldProblem problem = IntegerFieldProblem::NoNumber;
    if (const auto read = ParseLeadingInteger(WxToBytes(edit->GetValue()), &problem)) {
        value = *read;
        return true;
    }
    const char* message = problem == IntegerFieldProblem::OutOfRange ? kIntegerRangeMessage : kEnterIntegerMessage;
    m_dialogs->ShowMessage(DialogParent(), message, wxOK | wxICON_WARNING);
    edit->SetFocus();
    edit->SelectAll();
    return false;
}

void CFormAdapter::SetBackgroundColor(FormField field, ColorValue color) {
    m_controls.Edit(field)->SetBackgroundColor(color);
}

void CFormAdapter::SetForegroundColor(FormField field, ColorValue color) {
    m_controls.Edit(field)->SetForegroundColor(color);
}

void CFormAdapter::ShowError(const std::string& message) {
    // Messages name files, whose names need not be UTF-8: such a name shows byte for byte.
    const wxString text = BytesToWx(message);
    m_dialogs->ShowMessage(DialogParent(), text, wxOK | wxICON_ERROR);
}

std::optional<std::string> CFormAdapter::AskPathToOpen(const velmora::FileDialogRequest& request) {
    return m_dialogs->AskPath(DialogParent(), request, false);
}

std::optional<std::string> CFormAdapter::AskPathToSave(const velmora::FileDialogRequest& request) {
    return m_dialogs->AskPath(DialogParent(), request, true);
}

wxWindow* CFormAdapter::DialogParent() const { return wxGetTopLevelParent(&m_form); }
