#include "ui/color_edit.h"

using velmora::BlueOf;
using velmora::ColorValue;
using velmora::GreenOf;
using velmora::RedOf;

wxColour ToWxColour(ColorValue color) {
    return wxColour(static_cast<unsigned char>(RedOf(color)), static_cast<unsigned char>(GreenOf(color)),
                    static_cast<unsigned char>(BlueOf(color)));
}

CColorEdit::CColorEdit(wxWindow* parent, wxWindowID id, long style, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style) {
#ifdef __WXGTK3__
    // The theme fades a field's colours over a fifth of a second; a changed value has to
    // show its colour at once (and a screenshot taken meanwhile would show neither).
    GTKApplyCssStyle("* { transition: none; }");
#endif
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

bool CColorEdit::AcceptsFocusFromKeyboard() const {
    return m_bKeyboardReachable && wxTextCtrl::AcceptsFocusFromKeyboard();
}
