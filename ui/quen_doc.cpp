/*
 * Checks that a path can be opened as a regular file and remembers it only once that has worked; a
 * failure comes back as text for the user and leaves the earlier path in place.
 */
#include "ui/quen_doc.h"

#include "ui/form_text.h"

bool CQuenDoc::OnNewDocument() {
    m_strPathName.clear();
    return true;
}

std::optional<wxString> CQuenDoc::OnOpenDocument(velmora::System& system, const wxString& fullPath) {
    const std::string path = PathToBytes(fullPath);
    const wxString folderMessage = fullPath + " is a folder; name an element-set file instead.";
    try {
        // Only looked at, never read here; a FIFO is refused rather than waited on.
        system.OpenRegularInput(path);
    } catch (const velmora::FileNotFound&) {
        return fullPath + " was not found.";
    } catch (const velmora::FileError& error) {
        // Looked up only after opening has failed, to give a folder its own advice.
        const std::optional<velmora::FileIdentity> there = system.Identify(path);
        if (there && there->kind == velmora::FileKind::Folder) return folderMessage;
        return wxString::Format("%s could not be opened: %s.", fullPath, wxString::FromUTF8(error.Reason()));
    }
    m_strPathName = fullPath;
    return std::nullopt;
}
