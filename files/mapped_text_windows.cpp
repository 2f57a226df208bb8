#include "files/mapped_text.h"

namespace velmora {

// Windows reads the file instead: the machines where mapping pays off were measured
// on Linux only.
std::optional<MappedText> MappedText::Map(int, std::uint64_t, std::size_t) { return std::nullopt; }

MappedText::MappedText(MappedText&& other) noexcept
    : m_region(other.m_region), m_regionSize(other.m_regionSize), m_text(other.m_text), m_size(other.m_size) {
    other.m_region = nullptr;
}

MappedText::~MappedText() = default;

}  // namespace velmora
