#include "ui/quen_doc.h"

#include <cerrno>
#include <cstring>

#include <wx/filefn.h>

#include "files/file_identity.h"
#include "files/file_reading.h"
#include "ui/form_text.h"

bool CQuenDoc::OnNewDocument() {
    m_strPathName.clear();
    return true;
}

std::optional<wxString> CQuenDoc::OnOpenDocument(const wxString& fullPath) {
    const velmora::OpenFile file = velmora::OpenForReading(PathToBytes(fullPath));
    const int error = errno;
    const wxString folderMessage = fullPath + " is a folder; name an element-set file instead.";
    if (!file.IsOpen()) {
        if (error == ENOENT || error == ENOTDIR) return fullPath + " was not found.";
        // Windows refuses to open a folder as a file.
        if (error == EACCES && wxDirExists(fullPath)) return folderMessage;
        return wxString::Format("%s could not be opened: %s.", fullPath, std::strerror(error));
    }
    // A folder opens for reading on Linux but is no document.
    const std::optional<velmora::FileIdentity> opened = velmora::IdentityOf(file.Descriptor());
    if (opened && opened->kind == velmora::FileKind::Folder) return folderMessage;
    m_strPathName = fullPath;
    return std::nullopt;
}
