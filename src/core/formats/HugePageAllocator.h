#pragma once

#include "LargeBuffer.h"

#include <cstddef>
#include <new>
#include <utility>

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
        if (bytes < LargeBuffer::HugePage)
            return static_cast<T *>(::operator new(bytes));
        return static_cast<T *>(LargeBuffer::map(bytes));
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < LargeBuffer::HugePage)
            ::operator delete(p);
        else
            LargeBuffer::unmap(p, bytes);
    }

    // An element made without a value is left as the memory holds it (fresh
    // pages read as zeros, the heap's anything): a column is written before
    // it is read, so that a table's cells are first touched where they are
    // written, on the threads that write them, not once more before.
    template <typename U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const HugePageAllocator &, const HugePageAllocator &) { return true; }
};
