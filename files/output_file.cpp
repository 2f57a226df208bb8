/*
 * Gathers output in one buffer and passes it to the write function, looping until the system has
 * taken all of it. Write copies small pieces in through Reserve, while callers of Reserve fill the
 * space themselves and then call Advance. Bytes still buffered reach the descriptor only through
 * Flush, which Commit calls first. A failed write throws OutputError, and an object destroyed
 * uncommitted goes through Discard.
 */
#include "files/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <unistd.h>
#include <utility>

#include "files/output_file_naming.h"

namespace velmora {
namespace {

// Large enough that writes are few. The buffer starts at a page, so that a run writing
// one set asks for no more memory than that.
constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr std::size_t kFirstBufferBytes = 4096;
// The largest Reserve must fit in a buffer that Flush has just emptied.
static_assert(OutputFile::kMaxReserve <= kBufferBytes);
constexpr char kStandardOutputName[] = "standard output";

ssize_t SystemWrite(int descriptor, const void* data, size_t count) { return ::write(descriptor, data, count); }

}  // namespace

std::string TemporaryNameSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(10, ' ');
    // The -1 leaves out the terminating zero, so the index runs from 0 to 61.
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

OutputError::OutputError(const std::string& displayName, int errorNumber)
    : FileError("cannot write " + displayName + ": " + std::strerror(errorNumber)), m_errorNumber(errorNumber) {}

OutputFile::OutputFile(Kind kind, int descriptor, std::string displayName, WriteFunction write)
    : m_kind(kind),
      m_descriptor(descriptor),
      m_displayName(std::move(displayName)),
      m_write(write ? write : SystemWrite) {}

// The source is left marked as committed, without descriptor or cleanup slot, so its destructor
// discards nothing that now belongs to the new object.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_kind(other.m_kind),
      m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_displayName(std::move(other.m_displayName)),
      m_write(other.m_write),
      m_buffer(std::move(other.m_buffer)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_used(std::exchange(other.m_used, 0)),
      m_committed(std::exchange(other.m_committed, true)),
      m_target(std::move(other.m_target)),
      m_folder(std::move(other.m_folder)),
      m_replaced(other.m_replaced),
      m_temporary(std::move(other.m_temporary)),
      m_cleanupSlot(std::exchange(other.m_cleanupSlot, -1)) {}

OutputFile::~OutputFile() {
    if (!m_committed) Discard();
}

void OutputFile::Fail(int errorNumber) const { throw OutputError(m_displayName, errorNumber); }

OutputFile OutputFile::StandardOutput(WriteFunction write) {
    return OutputFile(Kind::Descriptor, STDOUT_FILENO, kStandardOutputName, write);
}

void OutputFile::Flush() {
    WriteAll(m_buffer.get(), m_used);
    m_used = 0;
}

void OutputFile::WriteAll(const char* data, std::size_t left) {
    while (left > 0) {
        const ssize_t written = m_write(m_descriptor, data, left);
        if (written < 0) {
            // Nothing was written before the signal, so the same bytes are tried again.
            if (errno == EINTR) continue;
            Fail(errno);
        }
        // Without this, a write that takes nothing would repeat forever.
        if (written == 0) Fail(EIO);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

char* OutputFile::Reserve(std::size_t count) {
    // Flushing first keeps Grow within kBufferBytes: with 200000 bytes used, 62144 are left, so a
    // request for 65536 empties the buffer. The pointer returned holds only until the next Reserve
    // or Write, which may replace the buffer.
    if (kBufferBytes - m_used < count) Flush();
    if (m_capacity - m_used < count) Grow(m_used + count);
    return m_buffer.get() + m_used;
}

void OutputFile::Grow(std::size_t needed) {
    // Straight to the full size: each size on the way would be fresh memory to touch.
    const std::size_t capacity = needed <= kFirstBufferBytes ? kFirstBufferBytes : kBufferBytes;
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (m_used > 0) std::memcpy(larger.get(), m_buffer.get(), m_used);
    m_buffer = std::move(larger);
    m_capacity = capacity;
}

void OutputFile::Write(std::string_view bytes) {
    if (bytes.size() >= kBufferBytes) {  // as it is, not copied through the buffer
        // Earlier bytes must go out before these to keep the order.
        Flush();
        WriteAll(bytes.data(), bytes.size());
        return;
    }
    while (!bytes.empty()) {
        if (m_used == kBufferBytes) Flush();
        // With 262000 bytes used, a 500-byte piece is split into 144 and, after a flush, 356. The
        // flush above keeps this count from being 0, which would loop forever.
        const std::size_t count = std::min(bytes.size(), kBufferBytes - m_used);
        std::memcpy(Reserve(count), bytes.data(), count);
        m_used += count;
        bytes.remove_prefix(count);
    }
}

}  // namespace velmora
