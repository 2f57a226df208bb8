#pragma once
// Memory for a whole large text, such as a mean-elements message read whole. Its pages
// are put in place by one call where the system allows it, instead of by one page fault
// for every 4 KiB as the text is first written: on some machines those faults cost more
// than all the rest of the work on the text.

#include <cstddef>

namespace velmora {

class PrefaultedBuffer {
public:
    PrefaultedBuffer() = default;
    // Throws std::bad_alloc when there is no memory for `capacity` bytes.
    explicit PrefaultedBuffer(std::size_t capacity);
    ~PrefaultedBuffer();
    PrefaultedBuffer(PrefaultedBuffer&& other) noexcept;
    PrefaultedBuffer& operator=(PrefaultedBuffer&& other) noexcept;
    PrefaultedBuffer(const PrefaultedBuffer&) = delete;
    PrefaultedBuffer& operator=(const PrefaultedBuffer&) = delete;

    char* Data() { return m_data; }
    const char* Data() const { return m_data; }
    std::size_t Capacity() const { return m_capacity; }

private:
    void Release() noexcept;

    char* m_data = nullptr;
    std::size_t m_capacity = 0;
    bool m_mapped = false;  // by mmap, else by new[]
};

}  // namespace velmora
