#pragma once
// What tells one open file from another, and shows that it changed: the identity the
// system gives it, its size and its modification time.

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

enum class FileKind {
    Regular,  // bytes kept on a disk
    Pipe,     // a FIFO or an unnamed pipe
    Device,   // a block device, whose bytes are kept as a file's are
    Stream,   // a terminal, /dev/null, a socket: what is written there is not what is read back
    Folder,   // opened for reading, which POSIX allows and Windows does not
};

struct FileIdentity {
    std::uint64_t device = 0;   // st_dev; on Windows the volume's serial number
    std::uint64_t file = 0;     // st_ino; on Windows the file index
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's own ticks, only ever compared
    FileKind kind = FileKind::Stream;

    bool SameFile(const FileIdentity& other) const { return device == other.device && file == other.file; }
    // The same file, still of the size and modification time it had.
    bool Unchanged(const FileIdentity& other) const {
        return SameFile(other) && size == other.size && modified == other.modified;
    }
};

// The file open on `descriptor`; nothing where the system cannot tell.
std::optional<FileIdentity> IdentityOf(int descriptor);
// The file that `path` names now, after symbolic links; nothing where there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

}  // namespace velmora
