#include "LargeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;

std::size_t wholePages(std::size_t bytes)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) : m_size(wholePages(bytes))
{
    // A huge page must start at a multiple of its size: map a huge page
    // more than asked and give back what lies before and after the aligned
    // part. The end is not rounded up to a huge page, which would cost
    // memory; the last part short of one stays on small pages.
    const std::size_t mapped = m_size + HugePage;
    void *const p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const auto aligned = m_size >= HugePage ? (start + HugePage - 1) & ~(HugePage - 1) : start;
    if (aligned > start)
        ::munmap(p, aligned - start);
    if (const std::uintptr_t end = start + mapped; end > aligned + m_size)
        ::munmap(reinterpret_cast<void *>(aligned + m_size), end - (aligned + m_size));
    m_data = reinterpret_cast<void *>(aligned);
    if (m_size >= HugePage)
        ::madvise(m_data, m_size, MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer()
{
    ::munmap(m_data, m_size);
}
