#pragma once
// Reading input: an element-set file whole, as single-byte text up to its first zero byte;
// any input whole up to a limit; or a catalog a block at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "core/catalog.h"

namespace velmora {

// An element-set file is a few hundred bytes; a catalog of every tracked object is a
// few megabytes. Anything beyond this is not an element set and is refused unread.
constexpr std::uint64_t kMaxElementSetFileBytes = 64ull * 1024 * 1024;

// The system call that reads, replaceable so that tests can change a file while it is read.
using ReadFunction = ssize_t (*)(int descriptor, void* into, size_t count);
// The system's own: read(2), or _read on Windows.
ssize_t SystemRead(int descriptor, void* into, size_t count);

// An open file descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    int Descriptor() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

// Opens an existing file for reading; not open (IsOpen false) when that fails.
OpenFile OpenForReading(const std::string& path);

// Appends everything the descriptor still gives to `text`. Returns false, with more than
// `maxBytes` in `text`, when there is more than that (a regular file that large is
// refused unread). Throws FileError ("cannot read 'NAME': ...") when the system fails.
bool ReadToEnd(int descriptor, const std::string& displayName, std::uint64_t maxBytes, std::string& text,
               ReadFunction read = nullptr);

// Reads everything from the descriptor and keeps the text before the first zero byte.
// Throws FileError (naming `displayName`) on a read error, and FileTooLarge when more
// than kMaxElementSetFileBytes arrive (a regular file that large is refused unread).
std::string ReadElementSetText(int descriptor, const std::string& displayName);
// The same with a limit of the caller's.
std::string ReadElementSetTextUpTo(int descriptor, const std::string& displayName, std::uint64_t maxBytes);

// A descriptor read a block at a time, for a catalog of any size. A read error throws
// FileError naming `displayName`.
class DescriptorSource : public TextSource {
public:
    DescriptorSource(int descriptor, std::string displayName, ReadFunction read = nullptr)
        : m_descriptor(descriptor), m_displayName(std::move(displayName)), m_read(read ? read : SystemRead) {}
    std::size_t ReadSome(char* buffer, std::size_t capacity) override;

private:
    int m_descriptor;
    std::string m_displayName;
    ReadFunction m_read;
};

}  // namespace velmora
