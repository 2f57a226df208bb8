#pragma once
// A regular file's bytes mapped into memory rather than read into it. A large text read
// whole is then shared with the system's file cache: on some machines the first write
// to every fresh 4 KiB page of a copy costs more than all the work done on the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

class MappedText {
public:
    // At least this many zero bytes follow the text in memory, readable: a parser may
    // stop at the first and scan in aligned blocks of up to this size.
    static constexpr std::size_t kZeroBytesAfter = 16;

    // The `size` bytes of the file open on `descriptor` from `offset` on. Nothing where
    // the system cannot map them (then read the file instead).
    static std::optional<MappedText> Map(int descriptor, std::uint64_t offset, std::size_t size);

    MappedText(MappedText&& other) noexcept;
    MappedText& operator=(MappedText&&) = delete;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText();

    // Its bytes as mapped. Another program that changes the file meanwhile changes them
    // too; the readers check every position they take against the text's size.
    std::string_view Text() const { return std::string_view(m_text, m_size); }

private:
    MappedText(void* region, std::size_t regionSize, const char* text, std::size_t size)
        : m_region(region), m_regionSize(regionSize), m_text(text), m_size(size) {}

    void* m_region;
    std::size_t m_regionSize;
    const char* m_text;
    std::size_t m_size;
};

}  // namespace velmora
