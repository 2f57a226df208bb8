#pragma once
// Writing output without ever losing data. A regular file is replaced only by a finished
// copy: the bytes go to a new file beside it (unnamed where the file system allows, so
// not even SIGKILL or a power cut leaves one behind), which is flushed and renamed over
// the target. A descriptor named as a path (/dev/stdout, /dev/fd/N) is written as it is,
// so `>>` keeps appending; a device, pipe or terminal is opened and written in place.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "files/file_errors.h"
#include "files/file_identity.h"

namespace velmora {

// The system call that writes, replaceable so that tests can make a write fail.
using WriteFunction = ssize_t (*)(int descriptor, const void* data, size_t count);

// A write, flush or rename failed: "cannot write '<path>': <reason>".
class OutputError : public FileError {
public:
    OutputError(const std::string& displayName, int errorNumber);
    int ErrorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};

// Where a replacement is written first: unnamed where the file system allows (nothing
// to clean up, ever), or named with a cleanup on signals.
enum class Temporary { UnnamedWherePossible, Named };

class OutputFile {
public:
    // Opens `path` as the rules above say. A symbolic link stays and the file it names is
    // replaced (a dangling link gets its target created). The replacement keeps the mode,
    // owner and group of the old file where the process may set them, without the
    // set-user-ID and set-group-ID bits; a file its owner may not write is refused.
    // Throws OutputError.
    static OutputFile Open(const std::string& path, WriteFunction write = nullptr,
                           Temporary temporary = Temporary::UnnamedWherePossible);
    // Standard output as it is, named "standard output" in messages.
    static OutputFile StandardOutput(WriteFunction write = nullptr);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Without Commit a replacement is dropped and the old file stays.
    ~OutputFile();

    void Write(std::string_view bytes);
    // Room for `count` bytes (at most kMaxReserve) at the end of what is written; Advance
    // then takes the first `count` of them as written.
    static constexpr std::size_t kMaxReserve = 64 * 1024;
    char* Reserve(std::size_t count);
    void Advance(std::size_t count) { m_used += count; }

    // Writes what is buffered; a replacement is then flushed and renamed into place.
    void Commit();

    const std::string& DisplayName() const { return m_displayName; }
    // The file that is written as it is (a descriptor, a device, a pipe), which a run
    // must not also be reading; nothing for a replacement or where the system cannot tell.
    std::optional<FileIdentity> WrittenInPlace() const;

private:
    enum class Kind { Descriptor, InPlace, Replacement };
    OutputFile(Kind kind, int descriptor, std::string displayName, WriteFunction write);
    void Flush();
    void WriteAll(const char* data, std::size_t count);
    void Grow(std::size_t needed);  // room for `needed` bytes in all
    [[noreturn]] void Fail(int errorNumber) const;
    void Discard() noexcept;

    Kind m_kind;
    int m_descriptor;
    std::string m_displayName;
    WriteFunction m_write;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
    bool m_committed = false;
    // A replacement: the file it replaces, the folder, the old file's status, and the
    // name of the temporary when it has one.
    std::string m_target;
    std::string m_folder;
    std::optional<struct stat> m_replaced;
    std::string m_temporary;
    int m_cleanupSlot = -1;
};

}  // namespace velmora
