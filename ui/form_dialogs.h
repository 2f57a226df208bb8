#pragma once
// The modal parts of the form: message boxes and the open and save dialogs. The form
// talks to them through this interface so the tests can answer in place of a user.

#include <optional>
#include <string>

#include <wx/font.h>
#include <wx/string.h>
#include <wx/window.h>

#include "form/conversion_form.h"

// Every message box of the program carries the application's title.
inline constexpr char kMessageCaption[] = "Quen";

class CFormDialogs {
public:
    virtual ~CFormDialogs() = default;
    // A message box captioned kMessageCaption; `style` takes wxOK and an icon flag.
    virtual void ShowMessage(wxWindow* parent, const wxString& message, long style) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskPath(wxWindow* parent, const velmora::FileDialogRequest& request,
                                               bool save) = 0;
};

// The real boxes and file dialogs.
class CDesktopDialogs : public CFormDialogs {
public:
    void ShowMessage(wxWindow* parent, const wxString& message, long style) override;
    std::optional<std::string> AskPath(wxWindow* parent, const velmora::FileDialogRequest& request,
                                       bool save) override;
};

// A message box's text is wrapped to this many average characters of its font.
inline constexpr int kMessageWidthInCharacters = 64;

// `message` with its lines broken so that none is wider than kMessageWidthInCharacters
// average characters of `font`: at a blank where there is one (the blank gives way to
// the break), else after a "/" of a path, else between two characters.
wxString WrapMessage(const wxString& message, const wxFont& font);

// A "Name|pattern|...||" filter in the toolkit's notation: without the closing "||", and
// with "*.*" as "*", which on this platform would otherwise list only names with a dot.
wxString ToWxWildcard(const std::string& filter);

// The path with `extension` (".tce") added when the name has none and the first filter
// choice is selected, as the dialogs of the original platform do.
wxString WithDefaultExtension(const wxString& path, int filterIndex, const std::string& extension);
