/*
 * Fills a FileIdentity from fstat for an open descriptor or from stat for a path. Both go through
 * one conversion, so an identity taken either way can be compared with the other.
 */
#include <sys/stat.h>

#include "files/file_identity.h"

namespace velmora {
namespace {

FileIdentity IdentityFrom(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005, so changes within
    // the same second can still differ.
    identity.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    if (S_ISREG(status.st_mode)) {
        identity.kind = FileKind::Regular;
    } else if (S_ISFIFO(status.st_mode)) {
        identity.kind = FileKind::Pipe;
    } else if (S_ISBLK(status.st_mode)) {
        identity.kind = FileKind::Device;
    } else if (S_ISDIR(status.st_mode)) {
        // Whatever matches no branch, such as a character device or a socket, keeps the default
        // kind, Stream.
        identity.kind = FileKind::Folder;
    }
    return identity;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return IdentityFrom(status);
}

}  // namespace velmora
