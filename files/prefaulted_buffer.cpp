/*
 * Owns one block of memory, taken from mmap with its pages already present on Linux, or from new[]
 * elsewhere and when mmap fails. m_mapped records which, because Release must give the block back
 * the same way.
 */
#include "files/prefaulted_buffer.h"

#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {

PrefaultedBuffer::PrefaultedBuffer(std::size_t capacity) : m_capacity(capacity) {
    if (capacity == 0) return;
#if defined(__linux__)
    void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped != MAP_FAILED) {
        m_data = static_cast<char*>(mapped);
        m_mapped = true;
        return;
    }
#endif
    m_data = new char[capacity];  // pages fault in as they are written
}

PrefaultedBuffer::~PrefaultedBuffer() { Release(); }

PrefaultedBuffer::PrefaultedBuffer(PrefaultedBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapped(std::exchange(other.m_mapped, false)) {}

PrefaultedBuffer& PrefaultedBuffer::operator=(PrefaultedBuffer&& other) noexcept {
    if (this != &other) {
        // The old block goes first, while m_capacity and m_mapped still describe it; the check
        // above keeps a self-move from freeing its own data.
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapped = std::exchange(other.m_mapped, false);
    }
    return *this;
}

void PrefaultedBuffer::Release() noexcept {
    if (!m_data) return;
#if defined(__linux__)
    // munmap needs the length that was mapped, so m_capacity must stay unchanged while the block
    // is held.
    if (m_mapped) {
        ::munmap(m_data, m_capacity);
        m_data = nullptr;
        return;
    }
#endif
    delete[] m_data;
    m_data = nullptr;
}

}  // namespace velmora
