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

// A mean-elements message (OMM) file is read whole as well; the whole public catalog as
// XML is a few hundred MiB short of this.
constexpr std::uint64_t kMaxOmmFileBytes = 256ull * 1024 * 1024;

// Opens an existing file for reading; not open (IsOpen false) when that fails.
OpenFile OpenForReading(const std::string& path);

// Reads everything from the descriptor and keeps the text before the first zero byte.
// Throws FileError (naming `displayName`) on a read error or when more than
// kMaxElementSetFileBytes arrive.
std::string ReadElementSetText(int descriptor, const std::string& displayName);

// One read of at most `count` bytes appended to `text`; false at the end of the input.
// Throws FileError naming `displayName` on a read error.
bool AppendChunk(int descriptor, const std::string& displayName, std::size_t count, std::string& text);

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
    friend TextBuffer MappedBuffer(std::size_t capacity, const std::string& displayName);
    friend TextBuffer ReadCatalogText(int descriptor, const std::string& displayName);
    friend TextBuffer ReadRestIntoBuffer(int descriptor, const std::string& displayName, std::string_view start,
                                         std::uint64_t maxBytes, const std::string& kind);
    void Release();

    void* m_mapping = nullptr;
    std::size_t m_mappingLength = 0;
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// ReadElementSetText into a TextBuffer: the same text and the same errors.
TextBuffer ReadCatalogText(int descriptor, const std::string& displayName);

// `start` (what was read already, to tell the input's form) and the rest of the input in
// a TextBuffer, every byte kept, zero bytes too. Throws FileError on a read error or when
// the whole is larger than `maxBytes` ("cannot be <kind>").
TextBuffer ReadRestIntoBuffer(int descriptor, const std::string& displayName, std::string_view start,
                              std::uint64_t maxBytes, const std::string& kind);

}  // namespace velmora
