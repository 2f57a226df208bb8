#pragma once
// The conversion form as the core sees it: the controls of the form on one side, the
// conversion state on the other. Pull and push move the values between them; colours,
// messages and file dialogs go to the controls and the user.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <wx/window.h>

#include "form/conversion_form.h"
#include "form/conversion_state.h"
#include "ui/form_dialogs.h"
#include "ui/form_text.h"

class CColorEdit;
class CUpDownControl;

// The companions of the form's controls. The form creates the controls as its children
// and owns them; these only name them.
struct CFormControls {
    CUpDownControl* m_spinMinutes = nullptr;
    CUpDownControl* m_spinHours = nullptr;
    CUpDownControl* m_spinSeconds = nullptr;
    CColorEdit* m_editOriginalTle = nullptr;
    CColorEdit* m_editModifiedTle = nullptr;
    CColorEdit* m_editOriginalEpoch = nullptr;
    CColorEdit* m_editModifiedEpoch = nullptr;
    CColorEdit* m_editHours = nullptr;
    CColorEdit* m_editMinutes = nullptr;
    CColorEdit* m_editSeconds = nullptr;
    CColorEdit* m_editRealTimeDelta = nullptr;
    CColorEdit* m_editUserDelta = nullptr;

    // The companions of the controls that `form` has created from its template.
    static CFormControls FindIn(wxWindow& form);
    CColorEdit* Edit(velmora::FormField field) const;
};

class CFormAdapter : public velmora::ConversionForm {
public:
    // `form` is the parent of the controls; its top-level window owns the message boxes.
    // The controls and the state belong to the form and outlive the adapter.
    CFormAdapter(wxWindow& form, const CFormControls& controls, velmora::ConversionState& state);

    bool Pull() override;
    void Push() override;
    void SetBackgroundColor(velmora::FormField field, velmora::ColorValue color) override;
    void SetForegroundColor(velmora::FormField field, velmora::ColorValue color) override;
    void ShowError(const std::string& message) override;
    std::optional<std::string> AskPathToOpen(const velmora::FileDialogRequest& request) override;
    std::optional<std::string> AskPathToSave(const velmora::FileDialogRequest& request) override;

    // Notifications that the controls raise while an exchange writes them are ignored.
    bool IsExchanging() const { return m_bExchanging; }
    // The message boxes and file dialogs; the tests put their own in.
    void SetDialogs(std::unique_ptr<CFormDialogs> dialogs) { m_dialogs = std::move(dialogs); }

private:
    bool Exchange(bool pull);
    // False when a pull finds a character the field's encoding cannot hold.
    bool ExchangeText(bool pull, CColorEdit* edit, std::string& value);
    void ReportUnheldCharacter(CColorEdit* edit, const wxString& text, std::size_t at, TextEncoding encoding);
    bool ExchangeInteger(bool pull, CColorEdit* edit, std::int32_t& value);
    wxWindow* DialogParent() const;

    // A text field's text as the last exchange left it, and the field's text version then.
    // While the version holds, the field still shows that text (or, for a text too long to
    // show whole, its first part): a pull takes the copy and a push of the same text
    // leaves the field alone. Reading a long text back from the toolkit and writing it
    // again each cost tens of milliseconds per exchange.
    // Its encoding is the one the bytes were shown in (and a typed text goes back into):
    // that of the last text pushed, UTF-8 for a field never pushed.
    struct ExchangedText {
        std::string bytes;
        std::uint64_t version = 0;  // none: field versions start at 1
        TextEncoding encoding = TextEncoding::Utf8;
    };

    wxWindow& m_form;
    const CFormControls& m_controls;  // filled in by the form once it has made them
    velmora::ConversionState& m_state;
    std::unique_ptr<CFormDialogs> m_dialogs;
    bool m_bExchanging = false;
    std::map<const CColorEdit*, ExchangedText> m_exchanged;
};
