#pragma once
// The single-level undo of a text field: the last change can be undone, and undoing
// again redoes it. A change is a run of typing (or of deleting) that nothing else
// interrupts; the program's own writes into the field leave nothing to undo.

#include <optional>

#include <wx/string.h>

class CFieldUndo {
public:
    // The program wrote the field: the user's changes before it are gone for good.
    void Reset(const wxString& text);
    // The user changed the field to `text`. The first change of a run keeps the text
    // from before it as what an undo brings back.
    void Changed(const wxString& text);
    // The next change starts a run of its own (the caret moved, the kind of editing
    // changed, the field lost the focus).
    void EndRun() { m_bRunOpen = false; }
    // The text to show for an undo, which the next undo takes back; nothing when there
    // is nothing to undo.
    std::optional<wxString> Undo();

private:
    wxString m_strShown;                 // the field's text as last seen
    std::optional<wxString> m_strUndo;   // what an undo shows
    bool m_bRunOpen = false;
};
