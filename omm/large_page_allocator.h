#pragma once
// An allocator for the large arrays of a catalog of many thousand records: an array of
// a MiB or more gets memory of its own in large pages where the system allows, so that
// it is not paid for a 4 KiB page fault at a time; smaller ones come from the heap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace velmora::omm {

constexpr std::size_t kLargeAllocationBytes = 1 << 20;

template <typename T>
struct LargePageAllocator {
    using value_type = T;

    static constexpr std::size_t kLargePageBytes = 2 << 20;
    static std::size_t MappedLength(std::size_t bytes) { return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1); }

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLargeAllocationBytes) return std::allocator<T>().allocate(count);
        // Large pages need whole, aligned large pages: map one more and trim both ends.
        const std::size_t length = MappedLength(bytes);
        void* mapping = ::mmap(nullptr, length + kLargePageBytes, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED) throw std::bad_alloc();
        const auto address = reinterpret_cast<std::uintptr_t>(mapping);
        const std::uintptr_t aligned = (address + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
        if (aligned > address) ::munmap(mapping, aligned - address);
        ::munmap(reinterpret_cast<void*>(aligned + length), address + kLargePageBytes - aligned);
        ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // only a hint: may be refused
        return reinterpret_cast<T*>(aligned);
    }
    void deallocate(T* memory, std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kLargeAllocationBytes) {
            std::allocator<T>().deallocate(memory, count);
        } else {
            ::munmap(memory, MappedLength(bytes));
        }
    }
    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const { return true; }
};

template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace velmora::omm
