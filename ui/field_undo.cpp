/*
 * Keeps two texts, the shown and an earlier one, which an undo swaps.
 */
#include "ui/field_undo.h"

#include <utility>

void CFieldUndo::Reset(const wxString& text) {
    m_strShown = text;
    m_strUndo.reset();
    m_bRunOpen = false;
}

void CFieldUndo::Changed(const wxString& text) {
    // Typing "ab" after "x" in one run keeps "x", not "xa".
    if (!m_bRunOpen) m_strUndo = m_strShown;
    m_bRunOpen = true;
    m_strShown = text;
}

std::optional<wxString> CFieldUndo::Undo() {
    if (!m_strUndo) return std::nullopt;
    std::swap(*m_strUndo, m_strShown);
    // Makes the next edit save the restored text.
    m_bRunOpen = false;
    return m_strShown;
}
