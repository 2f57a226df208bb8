/*
 * Holds a newest-first list of paths and copies it to and from numbered settings entries.
 */
#include "ui/recent_file_list.h"

#include <algorithm>

namespace {

constexpr char kSection[] = "/Recent File List";

wxString EntryName(std::size_t index) { return wxString::Format("%s/File%zu", kSection, index + 1); }

}  // namespace

void CRecentFileList::ReadList(wxConfigBase& config) {
    m_files.clear();
    for (std::size_t index = 0; index < kMaxFiles; ++index) {
        const wxString path = config.Read(EntryName(index), wxString());
        if (!path.empty()) m_files.push_back(path);
    }
}

void CRecentFileList::WriteList(wxConfigBase& config) const {
    // Without this, a list that has shrunk to two would leave the old File3 and File4 to be read
    // back.
    config.DeleteGroup(kSection);
    for (std::size_t index = 0; index < m_files.size(); ++index) config.Write(EntryName(index), m_files[index]);
}

void CRecentFileList::Add(const wxString& fullPath) {
    if (fullPath.empty()) return;
    // Removed before the insert, so moving up a path in a full list pushes none out.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), fullPath), m_files.end());
    m_files.insert(m_files.begin(), fullPath);
    if (m_files.size() > kMaxFiles) m_files.resize(kMaxFiles);
}
