#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

// An allocator for the large columns of rows and tables: blocks of 2 MiB
// and more are mapped on huge pages (the system grants them on request
// only), smaller ones come from the heap. Filling hundreds of megabytes on
// 4 KiB pages cost a page fault each, a third of a table's reading time on
// a virtual machine.
template <typename T>
class HugePageAllocator
{
public:
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HugePage)
            return static_cast<T *>(::operator new(bytes));
        // Mapped a huge page more than asked, and trimmed to an aligned start.
        const std::size_t size = mappedSize(bytes);
        void *const p = ::mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const auto aligned = (start + HugePage - 1) & ~(std::uintptr_t(HugePage) - 1);
        if (aligned > start)
            ::munmap(p, aligned - start);
        if (const std::uintptr_t end = start + size + HugePage; end > aligned + size)
            ::munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
        ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<T *>(aligned);
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HugePage)
            ::operator delete(p);
        else
            ::munmap(p, mappedSize(bytes));
    }

    friend bool operator==(const HugePageAllocator &, const HugePageAllocator &) { return true; }

private:
    static constexpr std::size_t HugePage = std::size_t(2) << 20;
    static constexpr std::size_t SmallPage = 4096;
    static std::size_t mappedSize(std::size_t bytes) { return (bytes + SmallPage - 1) / SmallPage * SmallPage; }
};
