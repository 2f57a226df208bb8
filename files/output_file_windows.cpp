// Replacing a file on Windows: the new bytes go to a named temporary in the same folder,
// are flushed to disk, and the temporary is moved over the old file with write-through.
// Until that move the old file is untouched; a failure at any step leaves it as it was.

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <utility>
#include <windows.h>

#include "files/output_file.h"
#include "files/output_file_naming.h"
#include "files/temporary_cleanup.h"
#include "files/windows_text.h"

namespace velmora {
namespace {

constexpr char kTemporaryPrefix[] = ".velmora-save-";

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) return ".";
    // "C:\name" keeps its root; "\name" is the root of the current drive.
    if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    const char last = folder.back();
    return (last == '/' || last == '\\' || last == ':') ? folder + name : folder + "\\" + name;
}

}  // namespace

void OutputFile::Discard() noexcept {
    if (m_kind != Kind::Descriptor && m_descriptor >= 0) ::_close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) ::DeleteFileW(WideFromUtf8(m_temporary).c_str());
    ForgetOnSignal(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporary.clear();
}

std::optional<FileIdentity> OutputFile::WrittenInPlace() const {
    if (m_kind == Kind::Replacement) return std::nullopt;
    return IdentityOf(m_descriptor);
}

OutputFile OutputFile::Open(const std::string& path, WriteFunction write, Temporary) {
    const std::string name = "'" + path + "'";
    if (path.empty()) throw OutputError(name, ENOENT);
    const std::wstring widePath = WideFromUtf8(path);
    if (widePath.empty()) throw OutputError(name, EINVAL);

    const std::string folder = FolderOf(path);
    // The new file is made in the folder: a failure there is the folder's.
    const std::string inFolder = name + " in the folder '" + folder + "'";
    const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PATH_NOT_FOUND) throw OutputError(inFolder, ENOENT);
        if (error != ERROR_FILE_NOT_FOUND) throw OutputError(name, ErrnoFromWindowsError(error));
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) throw OutputError(name, EISDIR);
    // As a file that may not be written is refused on other systems, though its folder may be.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) throw OutputError(name, EACCES);
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE)) {
        const int descriptor = ::_wopen(widePath.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (descriptor < 0) throw OutputError(name, errno);
        return OutputFile(Kind::InPlace, descriptor, name, write);
    }

    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = InFolder(folder, kTemporaryPrefix + TemporaryNameSuffix());
        descriptor = ::_wopen(WideFromUtf8(temporary).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
        if (descriptor < 0 && errno != EEXIST) throw OutputError(inFolder, errno);
    }
    if (descriptor < 0) throw OutputError(inFolder, EEXIST);

    OutputFile output(Kind::Replacement, descriptor, name, write);
    output.m_target = path;
    output.m_folder = folder;
    output.m_temporary = temporary;
    output.m_cleanupSlot = RemoveOnSignal(temporary.c_str());
    return output;
}

void OutputFile::Commit() {
    Flush();
    if (m_kind == Kind::Descriptor) {
        m_committed = true;
        return;
    }
    if (m_kind == Kind::Replacement) {
        const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(m_descriptor));
        if (!::FlushFileBuffers(handle)) Fail(ErrnoFromWindowsError(::GetLastError()));
        // Windows moves no file that is still open.
        if (::_close(std::exchange(m_descriptor, -1)) != 0) Fail(errno);
        if (!::MoveFileExW(WideFromUtf8(m_temporary).c_str(), WideFromUtf8(m_target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            Fail(ErrnoFromWindowsError(::GetLastError()));
        }
        ForgetOnSignal(std::exchange(m_cleanupSlot, -1));
        m_temporary.clear();
        m_committed = true;
        return;
    }
    m_committed = true;
    if (::_close(std::exchange(m_descriptor, -1)) != 0) throw OutputError(m_displayName, errno);
}

}  // namespace velmora
