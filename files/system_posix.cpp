// The system on POSIX: descriptors, stat, a replacement renamed over its target, and
// signal handlers that remove a temporary before the signal ends the process.

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "files/system.h"
#include "files/temporary_name.h"

namespace velmora {
namespace {

constexpr mode_t kNewFileMode = 0666;    // narrowed by the kernel with the process umask
constexpr mode_t kKeptModeBits = 01777;  // without set-user-ID and set-group-ID
constexpr int kMaxLinkHops = 40;         // as the kernel's own limit on symbolic links
constexpr char kStandardInputName[] = "standard input";
constexpr char kStandardOutputName[] = "standard output";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// "cannot write 'out.tle': No space left on device"
[[noreturn]] void Fail(const std::string& what, int errorNumber) {
    const std::string reason = std::strerror(errorNumber);
    if (errorNumber == ENOENT || errorNumber == ENOTDIR) throw FileNotFound(what + ": " + reason, reason);
    throw FileError(what + ": " + reason, reason);
}

// Temporaries that must not outlive the process: SIGINT, SIGTERM, SIGHUP and SIGPIPE
// remove them before the signal ends the process as it would have anyway. A slot's path
// is complete whenever its flag is set, for the handler to read.
constexpr int kCleanupSlots = 4;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
char g_cleanupPaths[kCleanupSlots][PATH_MAX];
volatile std::sig_atomic_t g_cleanupInUse[kCleanupSlots];

extern "C" void RemoveTemporariesAndDie(int signal) {
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (g_cleanupInUse[slot]) ::unlink(g_cleanupPaths[slot]);
    }
    // The default action of the signal ends the process, with the status a caller expects.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The slot that now names `path` for removal, or -1 when every slot is taken (the file
// is then removed only on the normal paths).
int RemoveOnSignal(const std::string& path) {
    static const bool installed = [] {
        for (const int signal : kCleanupSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;  // nohup
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndDie;
            sigfillset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
    if (path.size() >= PATH_MAX) return -1;
    for (int slot = 0; slot < kCleanupSlots; ++slot) {
        if (g_cleanupInUse[slot]) continue;
        std::memcpy(g_cleanupPaths[slot], path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the path is whole before the flag
        g_cleanupInUse[slot] = 1;
        return slot;
    }
    return -1;
}

void ForgetOnSignal(int slot) {
    if (slot >= 0 && slot < kCleanupSlots) g_cleanupInUse[slot] = 0;
}

// Those signals held back while a temporary and its slot change together, so that the
// handler never sees one without the other; a signal that arrives meanwhile is
// delivered when they are let through again.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCleanupSignals) sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
    }
    ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_before;
};

FileIdentity IdentityFrom(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    if (S_ISREG(status.st_mode)) {
        identity.kind = FileKind::Regular;
    } else if (S_ISFIFO(status.st_mode)) {
        identity.kind = FileKind::Pipe;
    } else if (S_ISBLK(status.st_mode)) {
        identity.kind = FileKind::Device;
    } else if (S_ISDIR(status.st_mode)) {
        identity.kind = FileKind::Folder;
    }
    return identity;
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

class DescriptorInput final : public InputFile {
public:
    DescriptorInput(int descriptor, std::string name, bool owned)
        : m_descriptor(descriptor), m_name(std::move(name)), m_owned(owned) {}
    ~DescriptorInput() override {
        if (m_owned) ::close(m_descriptor);
    }
    std::size_t Read(char* buffer, std::size_t capacity) override {
        for (;;) {
            const ssize_t count = ::read(m_descriptor, buffer, capacity);
            if (count >= 0) return static_cast<std::size_t>(count);
            if (errno != EINTR) Fail("cannot read " + m_name, errno);
        }
    }
    std::optional<FileIdentity> Identity() const override { return IdentityOf(m_descriptor); }

private:
    int m_descriptor;
    std::string m_name;
    bool m_owned;
};

void WriteAll(int descriptor, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write " + name, errno);
        }
        if (written == 0) Fail("cannot write " + name, EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A descriptor, pipe, device or terminal, written as the bytes come.
class DescriptorOutput final : public OutputFile {
public:
    DescriptorOutput(std::string name, int descriptor, bool owned)
        : OutputFile(std::move(name)), m_descriptor(descriptor), m_owned(owned) {}
    ~DescriptorOutput() override {
        if (m_owned && m_descriptor >= 0) ::close(m_descriptor);
    }
    std::optional<FileIdentity> WrittenInPlace() const override {
        // A descriptor open only for reading is not written at all: its first write fails.
        const int flags = ::fcntl(m_descriptor, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return std::nullopt;
        return IdentityOf(m_descriptor);
    }

protected:
    void Send(std::string_view bytes) override { WriteAll(m_descriptor, bytes, Name()); }
    void Finish() override {
        if (m_owned && ::close(std::exchange(m_descriptor, -1)) != 0) Fail("cannot write " + Name(), errno);
    }

private:
    int m_descriptor;
    bool m_owned;
};

// A finished copy renamed over the target at Finish; dropped when it goes unfinished.
class Replacement final : public OutputFile {
public:
    struct Place {
        std::string target;                 // after every symbolic link
        std::string folder;                 // the target's
        std::optional<struct stat> status;  // of the file replaced; nothing for a new file
    };
    Replacement(std::string name, Place place, int descriptor, std::string temporary)
        : OutputFile(std::move(name)),
          m_place(std::move(place)),
          m_descriptor(descriptor),
          m_temporary(std::move(temporary)),
          m_cleanupSlot(RemoveOnSignal(m_temporary)) {}
    ~Replacement() override {
        if (m_descriptor >= 0) ::close(m_descriptor);
        const HeldSignals held;
        if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
        ForgetOnSignal(m_cleanupSlot);
    }
    std::optional<FileIdentity> WrittenInPlace() const override { return std::nullopt; }

protected:
    void Send(std::string_view bytes) override { WriteAll(m_descriptor, bytes, Name()); }
    void Finish() override {
        if (const std::optional<struct stat>& old = m_place.status) {
            // Owner and group first: a change of owner would clear the mode bits set before it.
            if (::fchown(m_descriptor, old->st_uid, old->st_gid) != 0) {
                [[maybe_unused]] const int ignored = ::fchown(m_descriptor, static_cast<uid_t>(-1), old->st_gid);
            }
            if (::fchmod(m_descriptor, old->st_mode & kKeptModeBits) != 0) Fail("cannot write " + Name(), errno);
        }
        if (::fsync(m_descriptor) != 0) Fail("cannot write " + Name(), errno);
        if (::close(std::exchange(m_descriptor, -1)) != 0) Fail("cannot write " + Name(), errno);
        {
            const HeldSignals held;
            if (::rename(m_temporary.c_str(), m_place.target.c_str()) != 0) Fail("cannot write " + Name(), errno);
            m_temporary.clear();
            ForgetOnSignal(std::exchange(m_cleanupSlot, -1));
        }
        // The rename lasts only once the folder is on disk; a folder that cannot be
        // flushed (some file systems refuse) still holds the finished file.
        const int folder = ::open(m_place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    Place m_place;
    int m_descriptor;
    std::string m_temporary;  // empty once renamed
    int m_cleanupSlot;
};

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

// What an output path leads to, after every symbolic link: a descriptor of this
// process, or a place (with the status of the file there, if there is one).
struct Resolved {
    std::optional<int> descriptor;
    Replacement::Place place;
};

Resolved Resolve(const std::string& requested, const std::string& name) {
    Resolved resolved;
    std::string path = requested;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        if ((resolved.descriptor = DescriptorNamedBy(path))) return resolved;
        resolved.place.target = path;
        resolved.place.folder = FolderOf(path);
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) return resolved;  // a new file, or the target of a dangling link
            Fail("cannot write " + name, errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved.place.status = status;
            return resolved;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) Fail("cannot write " + name, errno);
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    Fail("cannot write " + name, ELOOP);
}

}  // namespace

std::unique_ptr<InputFile> OperatingSystem::OpenInput(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) Fail("cannot open " + Quoted(path), errno);
    return std::make_unique<DescriptorInput>(descriptor, Quoted(path), true);
}

std::unique_ptr<InputFile> OperatingSystem::OpenRegularInput(const std::string& path) {
    const std::string name = Quoted(path);
    // Without O_NONBLOCK a FIFO would hold the open until some process writes to it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0) {
        const int openError = errno;
        // A socket does not open at all (ENXIO): say what it is instead.
        if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
            Fail("cannot open " + name, openError);
        }
    } else if (::fstat(descriptor, &status) != 0) {
        const int statError = errno;
        ::close(descriptor);
        Fail("cannot open " + name, statError);
    }
    if (!S_ISREG(status.st_mode)) {
        if (descriptor >= 0) ::close(descriptor);
        const char* const what = S_ISFIFO(status.st_mode)  ? "a named pipe (FIFO)"
                                 : S_ISDIR(status.st_mode) ? "a folder"
                                 : S_ISSOCK(status.st_mode) ? "a socket"
                                                            : "a device";
        const std::string reason = std::string("it is ") + what + ", not a regular file";
        throw FileError("cannot open " + name + ": " + reason, reason);
    }
    auto input = std::make_unique<DescriptorInput>(descriptor, name, true);
    // A regular file never makes a read wait; the flag goes only for the reads' sake.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail("cannot open " + name, errno);
    return input;
}

std::unique_ptr<InputFile> OperatingSystem::StandardInput() {
    return std::make_unique<DescriptorInput>(STDIN_FILENO, kStandardInputName, false);
}

std::optional<FileIdentity> OperatingSystem::Identify(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

std::unique_ptr<OutputFile> OperatingSystem::StandardOutput() {
    return std::make_unique<DescriptorOutput>(kStandardOutputName, STDOUT_FILENO, false);
}

std::unique_ptr<OutputFile> OperatingSystem::OpenOutput(const std::string& path) {
    const std::string name = Quoted(path);
    if (path.empty()) Fail("cannot write " + name, ENOENT);
    Resolved resolved = Resolve(path, name);
    if (resolved.descriptor) return std::make_unique<DescriptorOutput>(name, *resolved.descriptor, false);

    Replacement::Place& place = resolved.place;
    if (place.status && S_ISDIR(place.status->st_mode)) Fail("cannot write " + name, EISDIR);
    if (place.status && !S_ISREG(place.status->st_mode)) {
        const int descriptor = ::open(place.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) Fail("cannot write " + name, errno);
        return std::make_unique<DescriptorOutput>(name, descriptor, true);
    }
    // As the shell refuses `>` into a file that may not be written, although the folder may.
    if (place.status && ::faccessat(AT_FDCWD, place.target.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail("cannot write " + name, errno);
    }
    // The new file is made in the folder: a failure there is the folder's.
    const std::string inFolder = "cannot write " + name + " in the folder " + Quoted(place.folder);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string temporary = place.folder + "/" + kTemporaryPrefix + TemporaryNameSuffix();
        const HeldSignals held;  // until the replacement has registered its temporary
        const int descriptor = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kNewFileMode);
        if (descriptor >= 0) {
            return std::make_unique<Replacement>(name, std::move(place), descriptor, std::move(temporary));
        }
        if (errno != EEXIST) Fail(inFolder, errno);
    }
    Fail(inFolder, EEXIST);
}

}  // namespace velmora
