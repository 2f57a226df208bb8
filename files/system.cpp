// What every system shares: the output buffer, reading an input to its end, the names
// of temporaries and the clock.

#include "files/system.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#include "files/temporary_name.h"

namespace velmora {
namespace {

// Large enough that writes are few.
constexpr std::size_t kBufferBytes = 256 * 1024;
// What a pipe holds; a text from one grows by doubling from here.
constexpr std::size_t kReadBlockBytes = 64 * 1024;

}  // namespace

void OutputFile::Write(std::string_view bytes) {
    if (bytes.size() >= kBufferBytes) {  // as it is, not copied through the buffer
        if (!m_buffer.empty()) Send(std::exchange(m_buffer, {}));
        Send(bytes);
        return;
    }
    m_buffer.append(bytes);
    if (m_buffer.size() >= kBufferBytes) {
        Send(m_buffer);
        m_buffer.clear();
    }
}

void OutputFile::Commit() {
    if (!m_buffer.empty()) Send(std::exchange(m_buffer, {}));
    Finish();
}

bool ReadToEnd(InputFile& input, std::uint64_t maxBytes, std::string& text) {
    std::size_t block = kReadBlockBytes;
    if (const std::optional<FileIdentity> file = input.Identity(); file && file->kind == FileKind::Regular) {
        if (file->size > maxBytes) return false;
        block = std::max<std::size_t>(block, file->size + 1);  // the whole file, and room to see its end
    }
    std::size_t used = text.size();
    while (used <= maxBytes) {
        if (used == text.size()) text.resize(used + std::max(block, used));
        const std::size_t count = input.Read(text.data() + used, text.size() - used);
        if (count == 0) break;
        used += count;
    }
    text.resize(used);
    return used <= maxBytes;
}

std::string TemporaryNameSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(10, ' ');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

UtcInstant OperatingSystem::Now() {
    using namespace std::chrono;
    const nanoseconds sinceEpoch = system_clock::now().time_since_epoch();
    const seconds whole = floor<seconds>(sinceEpoch);
    return UtcInstant{whole.count(), static_cast<std::int32_t>((sinceEpoch - whole).count())};
}

}  // namespace velmora
