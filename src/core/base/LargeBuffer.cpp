#include "LargeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t wholePages(std::size_t bytes)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) : m_data(map(bytes)), m_size(wholePages(bytes)) {}

LargeBuffer::~LargeBuffer()
{
    unmap(m_data, m_size);
}

void *LargeBuffer::map(std::size_t bytes)
{
    const std::size_t size = wholePages(bytes);
    // A huge page must start at a multiple of its size: map a huge page
    // more than asked and give back what lies before and after the aligned
    // part. The end is not rounded up to a huge page, which would cost
    // memory; the last part short of one stays on small pages.
    const std::size_t mapped = size + HugePage;
    void *const p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const auto aligned = size >= HugePage ? (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1) : start;
    if (aligned > start)
        ::munmap(p, aligned - start);
    if (const std::uintptr_t end = start + mapped; end > aligned + size)
        ::munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
    void *const block = reinterpret_cast<void *>(aligned);
    if (size >= HugePage)
        ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void LargeBuffer::unmap(void *block, std::size_t bytes) noexcept
{
    ::munmap(block, wholePages(bytes));
}
