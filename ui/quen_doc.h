#pragma once
// The document: it holds none of the program's data (the conversion state lives in
// the form), only the path a command-line start opened. It is never modified, so
// closing the program never asks a save question.

#include <wx/event.h>
#include <wx/string.h>

#include <optional>

#include "files/system.h"

class CQuenDoc : public wxEvtHandler {
public:
    // Forgets the path; always succeeds.
    bool OnNewDocument();
    // Opens the file through `system` for reading and closes it again: it only checks
    // that the file is there; the form loads it as it loads a dropped file. Answers the
    // message to show when the file cannot be opened.
    std::optional<wxString> OnOpenDocument(velmora::System& system, const wxString& fullPath);

    const wxString& GetPathName() const { return m_strPathName; }
    bool IsModified() const { return false; }

private:
    wxString m_strPathName;
};
