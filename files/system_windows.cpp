// The system on Windows: UTF-8 paths converted to the wide calls, CRT descriptors in
// binary mode (bytes untranslated), a replacement moved over its target with
// write-through, and a console handler that removes a temporary before the process goes.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <windows.h>

#include "files/system.h"
#include "files/temporary_name.h"
#include "files/windows_text.h"

namespace velmora {
namespace {

constexpr char kStandardInputName[] = "standard input";
constexpr char kStandardOutputName[] = "standard output";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void Fail(const std::string& what, int errorNumber) {
    const std::string reason = std::strerror(errorNumber);
    if (errorNumber == ENOENT || errorNumber == ENOTDIR) throw FileNotFound(what + ": " + reason, reason);
    throw FileError(what + ": " + reason, reason);
}

// A console's Ctrl+C, Ctrl+Break or closing ends the process from a thread of its own:
// that thread removes the registered temporaries before the process goes.
constexpr int kCleanupSlots = 4;
std::mutex g_cleanupLock;
std::wstring g_cleanupPaths[kCleanupSlots];
bool g_cleanupInUse[kCleanupSlots];

BOOL WINAPI RemoveTemporaries(DWORD) {
    const std::lock_guard<std::mutex> hold(g_cleanupLock);
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (g_cleanupInUse[slot]) ::DeleteFileW(g_cleanupPaths[slot].c_str());
    }
    return FALSE;  // the default handler then ends the process as it would have anyway
}

int RemoveOnSignal(const std::wstring& path) {
    static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporaries, TRUE);
    (void)installed;
    const std::lock_guard<std::mutex> hold(g_cleanupLock);
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (g_cleanupInUse[slot]) continue;
        g_cleanupPaths[slot] = path;
        g_cleanupInUse[slot] = true;
        return slot;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    const std::lock_guard<std::mutex> hold(g_cleanupLock);
    if (slot >= 0 && slot < kCleanupSlots) g_cleanupInUse[slot] = false;
}

// A file or folder on a disk has an identity; a pipe or a console is told by no more
// than its kind, and no two of those are taken for the same file.
std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) return std::nullopt;
    FileIdentity identity;
    identity.device = information.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    identity.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    identity.modified = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
        information.ftLastWriteTime.dwLowDateTime);
    identity.kind =
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
    return identity;
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
    return IdentityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor)));
}

class DescriptorInput final : public InputFile {
public:
    DescriptorInput(int descriptor, std::string name, bool owned)
        : m_descriptor(descriptor), m_name(std::move(name)), m_owned(owned) {}
    ~DescriptorInput() override {
        if (m_owned) ::_close(m_descriptor);
    }
    std::size_t Read(char* buffer, std::size_t capacity) override {
        // _read takes at most INT_MAX bytes at once.
        const int count = ::_read(m_descriptor, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX)));
        if (count < 0) Fail("cannot read " + m_name, errno);
        return static_cast<std::size_t>(count);
    }
    std::optional<FileIdentity> Identity() const override { return IdentityOf(m_descriptor); }

private:
    int m_descriptor;
    std::string m_name;
    bool m_owned;
};

void WriteAll(int descriptor, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const int written =
            ::_write(descriptor, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX)));
        if (written < 0) Fail("cannot write " + name, errno);
        if (written == 0) Fail("cannot write " + name, EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Standard output or a device, written as the bytes come.
class DescriptorOutput final : public OutputFile {
public:
    DescriptorOutput(std::string name, int descriptor, bool owned)
        : OutputFile(std::move(name)), m_descriptor(descriptor), m_owned(owned) {}
    ~DescriptorOutput() override {
        if (m_owned && m_descriptor >= 0) ::_close(m_descriptor);
    }
    std::optional<FileIdentity> WrittenInPlace() const override { return IdentityOf(m_descriptor); }

protected:
    void Send(std::string_view bytes) override { WriteAll(m_descriptor, bytes, Name()); }
    void Finish() override {
        if (m_owned && ::_close(std::exchange(m_descriptor, -1)) != 0) Fail("cannot write " + Name(), errno);
    }

private:
    int m_descriptor;
    bool m_owned;
};

// A finished copy moved over the target at Finish; dropped when it goes unfinished.
class Replacement final : public OutputFile {
public:
    Replacement(std::string name, std::wstring target, int descriptor, std::wstring temporary)
        : OutputFile(std::move(name)),
          m_target(std::move(target)),
          m_descriptor(descriptor),
          m_temporary(std::move(temporary)),
          m_cleanupSlot(RemoveOnSignal(m_temporary)) {}
    ~Replacement() override {
        if (m_descriptor >= 0) ::_close(m_descriptor);
        if (!m_temporary.empty()) ::DeleteFileW(m_temporary.c_str());
        ForgetOnSignal(m_cleanupSlot);
    }
    std::optional<FileIdentity> WrittenInPlace() const override { return std::nullopt; }

protected:
    void Send(std::string_view bytes) override { WriteAll(m_descriptor, bytes, Name()); }
    void Finish() override {
        const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(m_descriptor));
        if (!::FlushFileBuffers(handle)) Fail("cannot write " + Name(), ErrnoFromWindowsError(::GetLastError()));
        // Windows moves no file that is still open.
        if (::_close(std::exchange(m_descriptor, -1)) != 0) Fail("cannot write " + Name(), errno);
        if (!::MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            Fail("cannot write " + Name(), ErrnoFromWindowsError(::GetLastError()));
        }
        m_temporary.clear();
        ForgetOnSignal(std::exchange(m_cleanupSlot, -1));
    }

private:
    std::wstring m_target;
    int m_descriptor;
    std::wstring m_temporary;  // empty once moved
    int m_cleanupSlot;
};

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

// Binary: the bytes arrive as they are on disk, carriage returns included.
std::unique_ptr<InputFile> OperatingSystem::OpenInput(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) Fail("cannot open " + Quoted(path), path.empty() ? ENOENT : EINVAL);
    const int descriptor = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) Fail("cannot open " + Quoted(path), errno);
    return std::make_unique<DescriptorInput>(descriptor, Quoted(path), true);
}

// Opening does not wait here for any kind of file; what opened is looked at afterwards.
std::unique_ptr<InputFile> OperatingSystem::OpenRegularInput(const std::string& path) {
    std::unique_ptr<InputFile> input = OpenInput(path);
    const std::optional<FileIdentity> identity = input->Identity();
    if (!identity || identity->kind != FileKind::Regular) {
        const std::string reason = std::string("it is ") +
                                   (identity ? "a folder" : "a device or a pipe") + ", not a regular file";
        throw FileError("cannot open " + Quoted(path) + ": " + reason, reason);
    }
    return input;
}

std::unique_ptr<InputFile> OperatingSystem::StandardInput() {
    return std::make_unique<DescriptorInput>(0, kStandardInputName, false);
}

std::optional<FileIdentity> OperatingSystem::Identify(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty()) return std::nullopt;
    // No access asked for: only the file's information is read, whoever has it open.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

std::unique_ptr<OutputFile> OperatingSystem::StandardOutput() {
    return std::make_unique<DescriptorOutput>(kStandardOutputName, 1, false);
}

std::unique_ptr<OutputFile> OperatingSystem::OpenOutput(const std::string& path) {
    const std::string name = Quoted(path);
    if (path.empty()) Fail("cannot write " + name, ENOENT);
    const std::wstring widePath = WideFromUtf8(path);
    if (widePath.empty()) Fail("cannot write " + name, EINVAL);

    const std::string folder = FolderOf(path);
    // The new file is made in the folder: a failure there is the folder's.
    const std::string inFolder = "cannot write " + name + " in the folder " + Quoted(folder);
    const DWORD attributes = ::GetFileAttributesW(widePath.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PATH_NOT_FOUND) Fail(inFolder, ENOENT);
        if (error != ERROR_FILE_NOT_FOUND) Fail("cannot write " + name, ErrnoFromWindowsError(error));
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail("cannot write " + name, EISDIR);
    // As a file that may not be written is refused on other systems, though its folder may be.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) Fail("cannot write " + name, EACCES);
    if (exists && (attributes & FILE_ATTRIBUTE_DEVICE)) {
        const int descriptor = ::_wopen(widePath.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        if (descriptor < 0) Fail("cannot write " + name, errno);
        return std::make_unique<DescriptorOutput>(name, descriptor, true);
    }

    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::wstring temporary = WideFromUtf8(InFolder(folder, kTemporaryPrefix + TemporaryNameSuffix()));
        const int descriptor = ::_wopen(temporary.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                        _S_IREAD | _S_IWRITE);
        if (descriptor >= 0) return std::make_unique<Replacement>(name, widePath, descriptor, std::move(temporary));
        if (errno != EEXIST) Fail(inFolder, errno);
    }
    Fail(inFolder, EEXIST);
}

}  // namespace velmora
