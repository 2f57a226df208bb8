#pragma once
// Reading an element-set file whole, as single-byte text up to its first zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/catalog.h"

namespace velmora {

// An element-set file is a few hundred bytes; a catalog of every tracked object is a
// few megabytes. Anything beyond this is not an element set and is refused unread.
constexpr std::uint64_t kMaxElementSetFileBytes = 64ull * 1024 * 1024;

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
    DescriptorSource(int descriptor, std::string displayName)
        : m_descriptor(descriptor), m_displayName(std::move(displayName)) {}
    std::size_t ReadSome(char* buffer, std::size_t capacity) override;

private:
    int m_descriptor;
    std::string m_displayName;
};

}  // namespace velmora
