#include "files/file_reading.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_errors.h"

namespace velmora {

std::string DescribeFileProblem(const std::string& path, int errorNumber) {
    return "'" + path + "': " + std::strerror(errorNumber);
}

OpenFile::~OpenFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

OpenFile OpenForReading(const std::string& path) { return OpenFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

namespace {

constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;

[[noreturn]] void FailTooLarge(const std::string& displayName, std::uint64_t maxBytes) {
    throw FileTooLarge("'" + displayName + "' is larger than " + std::to_string(maxBytes / kBytesPerMiB) +
                       " MiB and cannot be an element-set file; nothing was loaded.");
}

[[noreturn]] void FailToRead(const std::string& displayName, int errorNumber) {
    throw FileError("Could not read " + DescribeFileProblem(displayName, errorNumber) + "; nothing was loaded.");
}

// The size of a regular file, refused when it is too large; nothing for other files.
std::optional<std::size_t> RegularFileSize(int descriptor, const std::string& displayName, std::uint64_t maxBytes) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) FailTooLarge(displayName, maxBytes);
    return static_cast<std::size_t>(status.st_size);
}

// Reads until the end into [data, data + capacity); returns the count, or -1 with errno.
ssize_t ReadUntilEnd(int descriptor, char* data, std::size_t capacity) {
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t count = ::read(descriptor, data + size, capacity - size);
        if (count < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (count == 0) break;
        size += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(size);
}

// The text ends at its first zero byte.
std::size_t BeforeFirstZero(const char* data, std::size_t size) {
    const void* zero = std::memchr(data, '\0', size);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : size;
}

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

}  // namespace

std::string ReadElementSetText(int descriptor, const std::string& displayName) {
    return ReadElementSetTextUpTo(descriptor, displayName, kMaxElementSetFileBytes);
}

std::string ReadElementSetTextUpTo(int descriptor, const std::string& displayName, std::uint64_t maxBytes) {
    std::string bytes;
    // A catalog of many megabytes is read into one allocation instead of a growing one.
    if (const auto size = RegularFileSize(descriptor, displayName, maxBytes)) bytes.reserve(*size);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            FailToRead(displayName, errno);
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > maxBytes) FailTooLarge(displayName, maxBytes);
    }
    bytes.resize(BeforeFirstZero(bytes.data(), bytes.size()));
    return bytes;
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept { *this = std::move(other); }

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingLength = std::exchange(other.m_mappingLength, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

TextBuffer::~TextBuffer() { Release(); }

void TextBuffer::Release() {
    if (m_mapping) ::munmap(m_mapping, m_mappingLength);
    m_mapping = nullptr;
    m_mappingLength = 0;
    m_data = nullptr;
    m_size = 0;
}

TextBuffer ReadCatalogText(int descriptor, const std::string& displayName) {
    RegularFileSize(descriptor, displayName, kMaxElementSetFileBytes);  // refuses a file known to be too large before reading
    // Room for one byte more than allowed, to tell a file of the largest size from a
    // larger one; only the pages that the text fills are ever given memory.
    const std::size_t capacity = kMaxElementSetFileBytes + 1;
    TextBuffer buffer;
    buffer.m_mappingLength = capacity + kLargePage;
    void* mapping = ::mmap(nullptr, buffer.m_mappingLength, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) FailToRead(displayName, errno);
    buffer.m_mapping = mapping;
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    buffer.m_data = reinterpret_cast<char*>((address + kLargePage - 1) & ~(kLargePage - 1));
    ::madvise(buffer.m_data, capacity & ~(kLargePage - 1), MADV_HUGEPAGE);  // only a hint: may be refused

    const ssize_t size = ReadUntilEnd(descriptor, buffer.m_data, capacity);
    if (size < 0) FailToRead(displayName, errno);
    if (static_cast<std::size_t>(size) > kMaxElementSetFileBytes) FailTooLarge(displayName, kMaxElementSetFileBytes);
    buffer.m_size = BeforeFirstZero(buffer.m_data, static_cast<std::size_t>(size));
    return buffer;
}

}  // namespace velmora
