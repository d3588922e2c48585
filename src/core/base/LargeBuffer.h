#pragma once

#include <cstddef>
#include <memory>

// Memory for buffers of megabytes that are written whole soon after they are
// made: the picture, the beam's tables. It is mapped straight from the
// system, zeroed, and laid on huge pages wherever the system grants them on
// request. The first touch of every 4 KiB page costs a page fault, which on
// a virtual machine takes microseconds: a fresh picture of 2.2 MB cost 5 ms
// in faults alone, and 0.5 ms on huge pages.
class LargeBuffer
{
public:
    // Throws std::bad_alloc when the system has no room.
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    void *data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // The mapping itself, for those who keep blocks of their own (an
    // allocator's): at least `bytes` zeroed bytes, starting on a huge page
    // when they fill one. Throws std::bad_alloc when the system has no room.
    static void *map(std::size_t bytes);
    // Gives back a block of map() with the size it was asked for.
    static void unmap(void *block, std::size_t bytes) noexcept;

    // The size of a huge page, and the least block that is laid on them.
    static constexpr std::size_t HugePage = std::size_t(2) << 20;

private:
    void *m_data;
    std::size_t m_size;
};
