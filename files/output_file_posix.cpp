#include "files/output_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "files/output_file_naming.h"
#include "files/temporary_cleanup.h"

namespace velmora {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the kernel with the process umask
constexpr mode_t kKeptModeBits = 01777;  // without set-user-ID and set-group-ID
constexpr int kMaxLinkHops = 40;         // as the kernel's own limit on symbolic links
constexpr char kTemporaryPrefix[] = "/.velmora-save-";

bool ReadDescriptorNumber(std::string_view digits, int& descriptor) {
    if (digits.empty() || digits.size() > 9) return false;
    descriptor = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        descriptor = descriptor * 10 + (c - '0');
    }
    return true;
}

// The descriptor that a path names for this process itself (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N, ...): such a path is written as the descriptor it is, never resolved
// into a file to replace.
std::optional<int> DescriptorNamedBy(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), ownProcess}) {
        int descriptor = -1;
        if (path.compare(0, folder.size(), folder) == 0 &&
            ReadDescriptorNumber(std::string_view(path).substr(folder.size()), descriptor)) {
            return descriptor;
        }
    }
    return std::nullopt;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A file system without unnamed files answers with one of these.
bool LacksUnnamedFiles(int errorNumber) {
    return errorNumber == EOPNOTSUPP || errorNumber == EISDIR || errorNumber == EINVAL;
}

// The path after every symbolic link, or the descriptor it names; fails with errno.
struct Resolved {
    std::string path;
    std::optional<int> descriptor;
    std::optional<struct stat> status;  // nothing when no file is there yet
};

Resolved Resolve(const std::string& requested, int& errorNumber) {
    Resolved resolved;
    resolved.path = requested;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if ((resolved.descriptor = DescriptorNamedBy(resolved.path))) return resolved;
        struct stat status {};
        if (::lstat(resolved.path.c_str(), &status) != 0) {
            errorNumber = errno;
            if (errorNumber == ENOENT) errorNumber = 0;  // a new file, or the target of a dangling link
            return resolved;
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved.status = status;
            errorNumber = 0;
            return resolved;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(resolved.path.c_str(), target.data(), target.size());
        if (length < 0) {
            errorNumber = errno;
            return resolved;
        }
        target.resize(static_cast<std::size_t>(length));
        resolved.path = target.front() == '/' ? target : FolderOf(resolved.path) + "/" + target;
    }
    errorNumber = ELOOP;
    return resolved;
}


}  // namespace

void OutputFile::Discard() noexcept {
    if (m_kind != Kind::Descriptor && m_descriptor >= 0) ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    ForgetOnSignal(m_cleanupSlot);
    m_cleanupSlot = -1;
    m_temporary.clear();
}

std::optional<FileIdentity> OutputFile::WrittenInPlace() const {
    if (m_kind == Kind::Replacement) return std::nullopt;
    // A descriptor open only for reading is not written at all: its first write fails.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return std::nullopt;
    return IdentityOf(m_descriptor);
}

OutputFile OutputFile::Open(const std::string& path, WriteFunction write, Temporary kind) {
    const std::string name = "'" + path + "'";
    if (path.empty()) throw OutputError(name, ENOENT);
    int errorNumber = 0;
    const Resolved resolved = Resolve(path, errorNumber);
    if (errorNumber != 0) throw OutputError(name, errorNumber);
    if (resolved.descriptor) return OutputFile(Kind::Descriptor, *resolved.descriptor, name, write);

    if (resolved.status && S_ISDIR(resolved.status->st_mode)) throw OutputError(name, EISDIR);
    if (resolved.status && !S_ISREG(resolved.status->st_mode)) {
        const int descriptor = ::open(resolved.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) throw OutputError(name, errno);
        return OutputFile(Kind::InPlace, descriptor, name, write);
    }
    // As the shell refuses `>` into a file that may not be written, although the folder may.
    if (resolved.status && ::faccessat(AT_FDCWD, resolved.path.c_str(), W_OK, AT_EACCESS) != 0) {
        throw OutputError(name, errno);
    }

    const std::string folder = FolderOf(resolved.path);
    // The new file is made in the folder: a failure there is the folder's.
    const std::string inFolder = name + " in the folder '" + folder + "'";
    std::string temporary;
    int descriptor = -1;
    errno = EOPNOTSUPP;
    if (kind == Temporary::UnnamedWherePossible) descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (descriptor >= 0 && ::access(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), F_OK) != 0) {
        ::close(descriptor);  // it could not be linked into the folder at the end
        descriptor = -1;
        errno = EOPNOTSUPP;
    }
    if (descriptor < 0 && !LacksUnnamedFiles(errno)) throw OutputError(inFolder, errno);
    for (int attempt = 0; descriptor < 0 && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = folder + kTemporaryPrefix + TemporaryNameSuffix();
        descriptor = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
        if (descriptor < 0 && errno != EEXIST) throw OutputError(inFolder, errno);
    }
    if (descriptor < 0) throw OutputError(inFolder, EEXIST);

    OutputFile output(Kind::Replacement, descriptor, name, write);
    output.m_target = resolved.path;
    output.m_folder = folder;
    output.m_replaced = resolved.status;
    output.m_temporary = temporary;
    if (!temporary.empty()) output.m_cleanupSlot = RemoveOnSignal(temporary.c_str());
    return output;
}

void OutputFile::Commit() {
    Flush();
    if (m_kind == Kind::Descriptor) {
        m_committed = true;
        return;
    }
    if (m_kind == Kind::Replacement) {
        if (m_replaced) {
            // Owner and group first: a change of owner would clear the mode bits set before it.
            if (::fchown(m_descriptor, m_replaced->st_uid, m_replaced->st_gid) != 0) {
                [[maybe_unused]] const int ignored = ::fchown(m_descriptor, static_cast<uid_t>(-1), m_replaced->st_gid);
            }
            if (::fchmod(m_descriptor, m_replaced->st_mode & kKeptModeBits) != 0) Fail(errno);
        }
        if (::fsync(m_descriptor) != 0) Fail(errno);
        if (m_temporary.empty()) {
            // The unnamed file gets a name only now, for the moment until the rename.
            const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
            for (int attempt = 0; m_temporary.empty() && attempt < kTemporaryNameAttempts; ++attempt) {
                const std::string name = m_folder + kTemporaryPrefix + TemporaryNameSuffix();
                m_cleanupSlot = RemoveOnSignal(name.c_str());
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    m_temporary = name;
                } else {
                    const int error = errno;
                    ForgetOnSignal(std::exchange(m_cleanupSlot, -1));
                    if (error != EEXIST) Fail(error);
                }
            }
            if (m_temporary.empty()) Fail(EEXIST);
        }
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) Fail(errno);
        ForgetOnSignal(std::exchange(m_cleanupSlot, -1));
        m_temporary.clear();
    }
    const int descriptor = std::exchange(m_descriptor, -1);
    m_committed = true;
    if (::close(descriptor) != 0) throw OutputError(m_displayName, errno);
    if (m_kind == Kind::Replacement) {
        // The rename lasts only once the folder is on disk; a folder that cannot be
        // flushed (some file systems refuse) still holds the finished file.
        const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
}

}  // namespace velmora
