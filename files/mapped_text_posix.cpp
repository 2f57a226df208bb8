#include "files/mapped_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace velmora {

std::optional<MappedText> MappedText::Map(int descriptor, std::uint64_t offset, std::size_t size) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    const auto page = static_cast<std::uint64_t>(pageSize);
    const std::uint64_t mapStart = offset - offset % page;
    const auto lead = static_cast<std::size_t>(offset - mapStart);
    const std::size_t mapped = lead + size;
    // Whole pages for the file, and one page of zeros after them. The file's last page
    // is filled with zeros past its end, so zeros follow the text either way.
    const std::size_t regionSize = (mapped + page - 1) / page * page + page;
    void* region = ::mmap(nullptr, regionSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return std::nullopt;
    // MAP_POPULATE: the pages are put in place by this one call, not fault by fault.
    if (mapped > 0 && ::mmap(region, mapped, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, descriptor,
                             static_cast<off_t>(mapStart)) == MAP_FAILED) {
        ::munmap(region, regionSize);
        return std::nullopt;
    }
    return MappedText(region, regionSize, static_cast<const char*>(region) + lead, size);
}

MappedText::MappedText(MappedText&& other) noexcept
    : m_region(std::exchange(other.m_region, nullptr)),
      m_regionSize(std::exchange(other.m_regionSize, 0)),
      m_text(other.m_text),
      m_size(other.m_size) {}

MappedText::~MappedText() {
    if (m_region) ::munmap(m_region, m_regionSize);
}

}  // namespace velmora
