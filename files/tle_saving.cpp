/*
 * Saves the adjusted element set so that a failed save leaves an earlier regular file whole.
 * SaveTextToFile follows a link, then picks the route: a regular or new file is written to a
 * temporary beside it and renamed into place, while a device or pipe is written directly. Failures
 * travel as FileError up to ChooseAndSaveAdjustedTle, which shows them on the form.
 */
#include "files/tle_saving.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_dialogs.h"
#include "files/file_errors.h"

namespace velmora {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask, as any new file

[[noreturn]] void Fail(const std::string& path, int errorNumber) {
    throw FileError("Could not save the adjusted element set to " + DescribeFileProblem(path, errorNumber) +
                    ". Any earlier file of that name is unchanged.");
}

// A write may take fewer bytes than offered, so the view shrinks by what was taken until it is
// empty. An interruption by a signal is retried; a result of 0 counts as EIO, since retrying it
// could loop forever.
void WriteAll(int descriptor, std::string_view bytes, WriteFunction write, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail(path, errno);
        }
        if (written == 0) Fail(path, EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

mode_t CurrentUmask() {
    // umask returns the old mask only while setting a new one, so the old one is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A link is followed, so that saving through it replaces the file it names.
std::string ResolveLink(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    // A link whose target is missing makes realpath fail; the path then stays as given and the
    // later rename replaces the link itself.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a.tce" needs its own case: cutting before the slash would leave an empty folder name.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void WriteDirectly(const std::string& path, std::string_view bytes, WriteFunction write) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) Fail(path, errno);
    try {
        WriteAll(descriptor, bytes, write, path);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0) Fail(path, errno);
}

void ReplaceAtomically(const std::string& path, std::string_view bytes, WriteFunction write, mode_t mode) {
    // rename works only within one file system, hence the target's own folder.
    std::string temporary = FolderOf(path) + "/.velmora-save-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) Fail(path, errno);
    try {
        // mkstemp creates the file for its owner alone, and fchmod ignores the umask, so mode must
        // arrive already narrowed.
        if (::fchmod(descriptor, mode) != 0) Fail(path, errno);
        WriteAll(descriptor, bytes, write, path);
        // The data must reach the disk before the rename, or a crash could leave the name on an
        // incomplete file.
        if (::fsync(descriptor) != 0) Fail(path, errno);
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(descriptor) != 0) {
        // unlink may change errno, so the cause is kept first.
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
}

}  // namespace

void SaveTextToFile(const std::string& path, std::string_view bytes) { SaveTextToFile(path, bytes, ::write); }

void SaveTextToFile(const std::string& requestedPath, std::string_view bytes, WriteFunction write) {
    if (requestedPath.empty()) Fail(requestedPath, ENOENT);
    const std::string path = ResolveLink(requestedPath);
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) Fail(requestedPath, EISDIR);
        if (!S_ISREG(status.st_mode)) return WriteDirectly(path, bytes, write);  // a device or a pipe
        ReplaceAtomically(path, bytes, write, status.st_mode & 07777);
    } else {
        // With a umask of 022, 0666 becomes 0644.
        ReplaceAtomically(path, bytes, write, kNewFileMode & ~CurrentUmask());
    }
}

void ChooseAndSaveAdjustedTle(ConversionState& state, ConversionForm& form) {
    form.Pull();
    const auto path = form.AskPathToSave(FileDialogRequest{kSaveFilter, kElementSetExtension, true});
    if (!path) return;
    try {
        SaveTextToFile(*path, state.m_strModifiedTle);
    } catch (const FileError& error) {
        form.ShowError(error.what());
    }
}

}  // namespace velmora
