#pragma once
// A text field whose text and background colours the program sets while it runs.
// Until the first background colour it keeps the toolkit's default look; from then on
// it shows its own text colour on its own background, for the rest of its life.

#include <cstdint>
#include <optional>

#include <wx/textctrl.h>

#include "form/colors.h"
#include "ui/field_undo.h"

class CColorEdit : public wxTextCtrl {
public:
    CColorEdit(wxWindow* parent, wxWindowID id, long style, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    // Stores the colour and switches the field to its own colours (if it was not yet),
    // repainting it at once. Setting the colour it already has still repaints.
    void SetBackgroundColor(velmora::ColorValue color);
    // Stores the text colour; it shows at once once the field has its own colours,
    // otherwise from the first SetBackgroundColor on.
    void SetForegroundColor(velmora::ColorValue color);

    velmora::ColorValue GetTextColor() const { return m_crText; }
    // Nothing while the field still has the default look.
    std::optional<velmora::ColorValue> GetBackgroundColor() const { return m_crBackground; }

    // Counts the changes of the field's text, the program's writes and the user's edits
    // alike: whoever keeps a copy of the text knows by it whether the copy is still what
    // the field shows, without reading a long text back.
    std::uint64_t GetTextVersion() const { return m_nTextVersion; }

    // The loaded element-set field is reached by mouse only; Tab passes it by.
    void SetKeyboardReachable(bool reachable) { m_bKeyboardReachable = reachable; }
    bool AcceptsFocusFromKeyboard() const override;

protected:
#ifdef __WXMSW__
    // The element-set fields scroll with the caret but show no scroll bars, as edit
    // fields of Windows do unless asked for them.
    WXDWORD MSWGetStyle(long style, WXDWORD* exstyle) const override;
#endif
    // Every write of the program's ends up here; it leaves nothing to undo.
    void DoSetValue(const wxString& value, int flags) override;

private:
    void ApplyColors();
    // Ctrl+Z and Alt+Backspace undo the field's last change, and a second press redoes
    // it: the single-level undo users know from edit fields. The toolkit's fields here
    // have none of their own.
    void OnKeyDown(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void UndoLastChange();

    velmora::ColorValue m_crText = velmora::kBlack;
    // Empty until the first SetBackgroundColor: the field then has no colours of its own.
    std::optional<velmora::ColorValue> m_crBackground;
    bool m_bKeyboardReachable = true;
    CFieldUndo m_undo;
    // What the last key did, so that typing after deleting (or the reverse) starts a run.
    enum class EditKind { None, Typing, Deleting } m_lastEdit = EditKind::None;
    bool m_bUndoing = false;
    std::uint64_t m_nTextVersion = 1;
};

// The toolkit's colour of a colour value.
wxColour ToWxColour(velmora::ColorValue color);
