#pragma once
// Reading an element-set file whole, as single-byte text up to its first zero byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A whole catalog in memory of its own, which the caller may rewrite in place. The
// memory is mapped in large pages where the system allows, so that a catalog of many
// megabytes is not paid for a 4 KiB page fault at a time.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    ~TextBuffer();

    char* Data() { return m_data; }
    std::size_t Size() const { return m_size; }
    std::string_view View() const { return std::string_view(m_data, m_size); }

private:
    friend TextBuffer ReadCatalogText(int descriptor, const std::string& displayName);
    void Release();

    void* m_mapping = nullptr;
    std::size_t m_mappingLength = 0;
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// ReadElementSetText into a TextBuffer: the same text and the same errors.
TextBuffer ReadCatalogText(int descriptor, const std::string& displayName);

}  // namespace velmora
