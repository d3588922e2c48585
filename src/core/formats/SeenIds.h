#pragma once

#include "LargeColumn.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

// The distinct particle ids a reading has met, gathered a row at a time:
// ids within a window of moderate width (the usual 0..n or 1..n) are bits,
// others go to a hash set. Looking up is safe from many threads while no
// thread adds.
class SeenIds
{
public:
    bool contains(std::int64_t id) const
    {
        const std::uint64_t offset = std::uint64_t(id) - std::uint64_t(m_base);
        if (offset < 64 * std::uint64_t(m_bits.size()))
            return (m_bits[std::size_t(offset / 64)] >> (offset % 64)) & 1;
        return !m_others.empty() && m_others.count(id) != 0;
    }
    void add(std::int64_t id);
    bool empty() const { return m_count == 0; }

    // Every id added, in order.
    LargeColumn<std::int64_t> sorted() const;

private:
    // The widest window kept as bits (8 MiB of them).
    static constexpr std::uint64_t MostWords = std::uint64_t(1) << 20;

    std::int64_t m_base = 0; // the window's first id, a multiple of 64
    std::vector<std::uint64_t> m_bits;
    std::unordered_set<std::int64_t> m_others;
    std::size_t m_count = 0;
};
