#include "ui/quen_doc.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/form_text.h"

bool CQuenDoc::OnNewDocument() {
    m_strPathName.clear();
    return true;
}

std::optional<wxString> CQuenDoc::OnOpenDocument(const wxString& fullPath) {
    const std::string bytes = PathToBytes(fullPath);
    const int descriptor = ::open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return fullPath + " was not found.";
        return wxString::Format("%s could not be opened: %s.", fullPath, std::strerror(error));
    }
    struct stat status {};
    const bool isFolder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    // A folder opens for reading on this platform but is no document.
    if (isFolder) return fullPath + " is a folder; name an element-set file instead.";
    m_strPathName = fullPath;
    return std::nullopt;
}
