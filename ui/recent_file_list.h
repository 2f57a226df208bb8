#pragma once
// The list of the last four documents opened, kept in the per-user settings under
// "Recent File List" as "File1" (the newest) to "File4". The program never shows it;
// it is read at start and written back at exit.

#include <wx/confbase.h>
#include <wx/string.h>

#include <cstddef>
#include <vector>

class CRecentFileList {
public:
    static constexpr std::size_t kMaxFiles = 4;

    // Takes "File1".."File4" in order, skipping empty and missing values.
    void ReadList(wxConfigBase& config);
    // Replaces the section with the names of the list, "File1" first.
    void WriteList(wxConfigBase& config) const;
    // Puts a path at the top; a path already listed moves up instead of repeating.
    void Add(const wxString& fullPath);

    const std::vector<wxString>& GetFiles() const { return m_files; }

private:
    std::vector<wxString> m_files;
};
