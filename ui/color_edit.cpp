#include "ui/color_edit.h"

#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif

using velmora::BlueOf;
using velmora::ColorValue;
using velmora::GreenOf;
using velmora::RedOf;

wxColour ToWxColour(ColorValue color) {
    return wxColour(static_cast<unsigned char>(RedOf(color)), static_cast<unsigned char>(GreenOf(color)),
                    static_cast<unsigned char>(BlueOf(color)));
}

CColorEdit::CColorEdit(wxWindow* parent, wxWindowID id, long style, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl() {
    // Created here rather than by the base's constructor, so that the toolkit asks this
    // class for the native style.
    Create(parent, id, wxEmptyString, pos, size, style);
#ifdef __WXGTK3__
    // The theme fades a field's colours over a fifth of a second; a changed value has to
    // show its colour at once (and a screenshot taken meanwhile would show neither).
    GTKApplyCssStyle("* { transition: none; }");
#endif
    Bind(wxEVT_KEY_DOWN, &CColorEdit::OnKeyDown, this);
    Bind(wxEVT_TEXT, &CColorEdit::OnTextChanged, this);
    // A click moves the caret and focus may go elsewhere: the next change is a new one.
    const auto endRun = [this](wxEvent& event) {
        m_undo.EndRun();
        m_lastEdit = EditKind::None;
        event.Skip();
    };
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN}) Bind(type, endRun);
    Bind(wxEVT_KILL_FOCUS, endRun);
}

void CColorEdit::SetBackgroundColor(ColorValue color) {
    m_crBackground = color;
    ApplyColors();
}

void CColorEdit::SetForegroundColor(ColorValue color) {
    m_crText = color;
    // Before the first background colour the field keeps the default look, text included.
    if (m_crBackground) ApplyColors();
}

void CColorEdit::ApplyColors() {
    // Both colours go to the toolkit together: a text colour of our own on the theme's
    // background (or the reverse) could leave the text unreadable.
    SetBackgroundColour(ToWxColour(*m_crBackground));
    SetForegroundColour(ToWxColour(m_crText));
    Refresh();
}

#ifdef __WXMSW__
WXDWORD CColorEdit::MSWGetStyle(long style, WXDWORD* exstyle) const {
    WXDWORD nativeStyle = wxTextCtrl::MSWGetStyle(style, exstyle);
    if (style & wxTE_MULTILINE) {
        // A scroll bar would take the room of a line from a field three lines high.
        nativeStyle &= ~(WS_HSCROLL | WS_VSCROLL);
        // Only a field asked to scroll vertically follows the caret down past its last line.
        if (!(style & wxVSCROLL)) nativeStyle &= ~ES_AUTOVSCROLL;
    }
    return nativeStyle;
}
#endif

bool CColorEdit::AcceptsFocusFromKeyboard() const {
    return m_bKeyboardReachable && wxTextCtrl::AcceptsFocusFromKeyboard();
}

void CColorEdit::DoSetValue(const wxString& value, int flags) {
    wxTextCtrl::DoSetValue(value, flags);
    ++m_nTextVersion;
    // What was written, not what the field reads back: an undo writes it again and so
    // shows the same, and a long text is not read back for nothing.
    if (!m_bUndoing) m_undo.Reset(value);
}

namespace {

bool IsUndoKey(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    return (modifiers == wxMOD_CONTROL && (key == 'Z' || key == 'z')) || (modifiers == wxMOD_ALT && key == WXK_BACK);
}

}  // namespace

void CColorEdit::OnKeyDown(wxKeyEvent& event) {
    if (IsUndoKey(event)) {
        UndoLastChange();
        return;  // used up: neither the toolkit nor the main window's keys see it
    }
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    EditKind kind = EditKind::None;
    if ((key == WXK_BACK || key == WXK_DELETE) && modifiers == wxMOD_NONE)
        kind = EditKind::Deleting;
    else if ((modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT) && key >= WXK_SPACE && key < WXK_DELETE)
        kind = EditKind::Typing;
    else if (key == WXK_SHIFT || key == WXK_CONTROL || key == WXK_ALT)
        kind = m_lastEdit;  // a modifier alone changes nothing yet
    if (kind != m_lastEdit || kind == EditKind::None) m_undo.EndRun();
    m_lastEdit = kind;
    event.Skip();
}

void CColorEdit::OnTextChanged(wxCommandEvent& event) {
    ++m_nTextVersion;
    if (!m_bUndoing) m_undo.Changed(GetValue());
    event.Skip();
}

void CColorEdit::UndoLastChange() {
    const auto text = m_undo.Undo();
    if (!text) return;
    m_bUndoing = true;
    ChangeValue(*text);
    m_bUndoing = false;
    SetInsertionPointEnd();
    m_lastEdit = EditKind::None;
}
