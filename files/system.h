#pragma once
// The one seam between Velmora and the operating system: everything the programs ask of
// it (read an input, identify a file, write a replacement, read the clock) goes through
// System, which has one implementation for each system (system_posix.cpp and
// system_windows.cpp, chosen by files/CMakeLists.txt) and a fault-injecting fake in the
// tests. Nothing outside files/ calls the system or sees errno: a failure leaves here as
// a FileError whose message names the file and the reason.
//
// How a file is replaced. The bytes go to a new file beside it, created under a name
// nothing else has (".velmora-save-" and ten random letters, O_EXCL), which is flushed
// to disk and renamed over the old file; until that rename the old file is untouched,
// and a failure at any step removes the new one. SIGINT, SIGTERM, SIGHUP and SIGPIPE (on
// Windows a console's Ctrl+C, Ctrl+Break or closing) remove it before they end the
// process. kill -9 and a power cut give no such chance: they can leave the new file
// behind, never a damaged target. The other route, an unnamed file (O_TMPFILE) linked
// into the folder at the end, leaves nothing when killed while it is written, but NFS,
// vfat, exFAT and FUSE file systems refuse it, so the named route had to stay beside it;
// and no call links a file over another, so between its link and its rename kill -9
// leaves a named file all the same. One route that every file system takes, as on
// Windows, is one whose every step every run and every test goes through.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace velmora {

enum class FileKind {
    Regular,  // bytes kept on a disk
    Pipe,     // a FIFO or an unnamed pipe
    Device,   // a block device, whose bytes are kept as a file's are
    Stream,   // a terminal, /dev/null, a socket: what is written there is not what is read back
    Folder,   // opened for reading, which POSIX allows and Windows does not
};

// What tells one open file from another, and shows that it changed.
struct FileIdentity {
    std::uint64_t device = 0;   // on Windows the volume's serial number
    std::uint64_t file = 0;     // the inode; on Windows the file index
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // in the system's own ticks, only ever compared
    FileKind kind = FileKind::Stream;

    bool SameFile(const FileIdentity& other) const { return device == other.device && file == other.file; }
    // The same file, still of the size and modification time it had.
    bool Unchanged(const FileIdentity& other) const {
        return SameFile(other) && size == other.size && modified == other.modified;
    }
};

// A file could not be opened, read or written. The message names the file and the
// reason ("cannot write 'out.tle': No space left on device"); Reason() is the reason
// alone, for a message of the caller's own.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::string reason)
        : std::runtime_error(message), m_reason(std::move(reason)) {}
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_reason;
};

// Nothing is there to open: no such file, or a folder on the way that is none.
class FileNotFound : public FileError {
public:
    using FileError::FileError;
};

// An input open for reading: a file, a pipe, a device or standard input.
class InputFile {
public:
    virtual ~InputFile() = default;
    // Up to `capacity` bytes into `buffer`, fewer whenever the system gives fewer; 0 at
    // the end. Throws FileError.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
    // What the input is now; nothing where the system cannot tell.
    virtual std::optional<FileIdentity> Identity() const = 0;
};

// Appends what is left of `input` to `text`, unless `text` would then hold more than
// `maxBytes`: false then, and a regular file that large is refused unread. Any input is
// read in memory no larger than the limit, however long it runs. Throws FileError.
bool ReadToEnd(InputFile& input, std::uint64_t maxBytes, std::string& text);

// Output, written through a buffer. A replacement (of a regular file, or a new file)
// reaches its path only at Commit, whole; without Commit it is dropped and the old file
// stays. A descriptor, pipe, device or terminal is written as it is, as the bytes come.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    void Write(std::string_view bytes);
    // Writes what is buffered, then a replacement is flushed to disk and renamed into
    // place. Throws FileError.
    void Commit();

    // As messages name it: "'PATH'" or "standard output".
    const std::string& Name() const { return m_name; }
    // The file that is written as it is, which a run must not also be reading; nothing
    // for a replacement or where the system cannot tell.
    virtual std::optional<FileIdentity> WrittenInPlace() const = 0;
    // The bytes that have left the buffer: for an output written in place, what its
    // reader may already have.
    std::uint64_t Sent() const { return m_sent; }

protected:
    explicit OutputFile(std::string name) : m_name(std::move(name)) {}
    // Writes all of `bytes` on. Throws FileError.
    virtual void Send(std::string_view bytes) = 0;
    // After the last Send: the replacement renamed into place. Throws FileError.
    virtual void Finish() = 0;

private:
    void SendCounted(std::string_view bytes) {
        Send(bytes);
        m_sent += bytes.size();
    }

    std::string m_name;
    std::string m_buffer;
    std::uint64_t m_sent = 0;
};

class System {
public:
    virtual ~System() = default;

    // The file at `path`, open for reading. Throws FileNotFound when nothing is there,
    // FileError when it will not open.
    virtual std::unique_ptr<InputFile> OpenInput(const std::string& path) = 0;
    // The same for a regular file only: anything else at `path` (a FIFO, a device, a
    // socket, a folder) is refused with FileError at once, never waited on.
    virtual std::unique_ptr<InputFile> OpenRegularInput(const std::string& path) = 0;
    // The process's standard input, as bytes.
    virtual std::unique_ptr<InputFile> StandardInput() = 0;
    // The file `path` names now, after symbolic links; nothing where there is none.
    virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;

    // Output to `path`. A regular file, or a new one, is replaced as the note at the top
    // says; a symbolic link stays and the file it names is replaced (a dangling link gets
    // its target created). The replacement keeps the mode, owner and group of the old
    // file where the process may set them, without the set-user-ID and set-group-ID
    // bits; a file its owner may not write is refused. A path naming one of the
    // process's descriptors (/dev/stdout, /dev/fd/N) is written as that descriptor, so
    // `>>` keeps appending; a pipe or a device is opened and written in place. Throws
    // FileError.
    virtual std::unique_ptr<OutputFile> OpenOutput(const std::string& path) = 0;
    // The process's standard output, as it is.
    virtual std::unique_ptr<OutputFile> StandardOutput() = 0;

    virtual UtcInstant Now() = 0;
};

// The system the program runs on, as the build chose it. A program makes one in its
// main and hands it down.
class OperatingSystem final : public System {
public:
    std::unique_ptr<InputFile> OpenInput(const std::string& path) override;
    std::unique_ptr<InputFile> OpenRegularInput(const std::string& path) override;
    std::unique_ptr<InputFile> StandardInput() override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
    std::unique_ptr<OutputFile> OpenOutput(const std::string& path) override;
    std::unique_ptr<OutputFile> StandardOutput() override;
    UtcInstant Now() override;
};

}  // namespace velmora
