/*
 * Reads descriptors to their end or block by block, and turns system errors into FileError. The
 * two whole-text readers share one loop and differ in their error wording and in how they treat an
 * oversized input: one returns false, the other throws. The block reader keeps no text of its own
 * and leaves the buffer to its caller.
 */
#include "files/file_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "files/file_errors.h"
#include "files/file_identity.h"

namespace velmora {

std::string DescribeFileProblem(const std::string& path, int errorNumber) {
    return "'" + path + "': " + std::strerror(errorNumber);
}

OpenFile::~OpenFile() {
    // A failed open leaves a negative descriptor, which must not be closed.
    if (m_descriptor >= 0) ::close(m_descriptor);
}

namespace {

constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;
// What a pipe holds; a text from one grows by doubling from here.
constexpr std::size_t kReadBlockBytes = 64 * 1024;

[[noreturn]] void FailTooLarge(const std::string& displayName, std::uint64_t maxBytes) {
    throw FileTooLarge("'" + displayName + "' is larger than " + std::to_string(maxBytes / kBytesPerMiB) +
                       " MiB and cannot be an element-set file; nothing was loaded.");
}

// Appends the descriptor's bytes to `text` until its end, or until more than `maxBytes`
// are there (false). A failed read goes to `fail` with its errno.
template <typename Fail>
bool ReadRest(int descriptor, std::uint64_t maxBytes, std::string& text, ReadFunction read, Fail&& fail) {
    std::size_t block = kReadBlockBytes;
    if (const std::optional<FileIdentity> file = IdentityOf(descriptor); file && file->kind == FileKind::Regular) {
        if (file->size > maxBytes) return false;
        // A file of 100000 bytes gets room for 100001: the first read can take it all, and the
        // next finds the end without growing the buffer.
        block = std::max<std::size_t>(block, file->size + 1);  // the whole file, and room to see its end
    }
    std::size_t used = text.size();
    for (;;) {
        // Grows only when full. From an empty text, a pipe gets 65536 bytes, then 131072, then
        // 262144.
        if (used == text.size()) text.resize(used + std::max(block, used));
        const ssize_t count = read(descriptor, text.data() + used, text.size() - used);
        if (count < 0) {
            // A signal interrupted the call before it delivered anything, so the same read is
            // tried again.
            if (errno == EINTR) continue;
            text.resize(used);
            // `fail` has to throw: if it returned, the count of -1 would be added to `used`.
            fail(errno);
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
        // Catches pipes, and files that grow after their size was checked.
        if (used > maxBytes) break;
    }
    text.resize(used);
    return used <= maxBytes;
}

}  // namespace

bool ReadToEnd(int descriptor, const std::string& displayName, std::uint64_t maxBytes, std::string& text,
               ReadFunction read) {
    return ReadRest(descriptor, maxBytes, text, read ? read : SystemRead, [&displayName](int errorNumber) {
        throw FileError("cannot read " + DescribeFileProblem(displayName, errorNumber));
    });
}

std::string ReadElementSetText(int descriptor, const std::string& displayName) {
    return ReadElementSetTextUpTo(descriptor, displayName, kMaxElementSetFileBytes);
}

std::string ReadElementSetTextUpTo(int descriptor, const std::string& displayName, std::uint64_t maxBytes) {
    std::string text;
    const bool whole = ReadRest(descriptor, maxBytes, text, SystemRead, [&displayName](int errorNumber) {
        throw FileError("Could not read " + DescribeFileProblem(displayName, errorNumber) + "; nothing was loaded.");
    });
    if (!whole) FailTooLarge(displayName, maxBytes);
    // Without a zero byte, find gives npos, and the minimum keeps the full size. The limit has
    // already been applied to all bytes, including those cut off here.
    text.resize(std::min(text.find('\0'), text.size()));  // the text ends at its first zero byte
    return text;
}

std::size_t DescriptorSource::ReadSome(char* buffer, std::size_t capacity) {
    for (;;) {
        // One successful read is enough, so a block may be shorter than `capacity`; 0 means the
        // end of the input.
        const ssize_t count = m_read(m_descriptor, buffer, capacity);
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno != EINTR) throw FileError("cannot read " + DescribeFileProblem(m_displayName, errno));
    }
}

}  // namespace velmora
