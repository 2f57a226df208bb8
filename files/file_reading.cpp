#include "files/file_reading.h"

#include <cerrno>
#include <cstring>
#include <optional>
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

// The text ends at its first zero byte.
std::size_t BeforeFirstZero(const char* data, std::size_t size) {
    const void* zero = std::memchr(data, '\0', size);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : size;
}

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

std::size_t DescriptorSource::ReadSome(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t count = ::read(m_descriptor, buffer, capacity);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) throw FileError("cannot read " + DescribeFileProblem(m_displayName, errno));
    }
}

}  // namespace velmora
