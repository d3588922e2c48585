/*
 * Gives each distinct id its place in ascending order, in one of two forms chosen by how widely
 * the ids spread. Lookups tell the forms apart by whether the dense array is empty, so just one of
 * them is ever filled.
 */
#include "ParticleIndex.h"

#include <algorithm>
#include <limits>

ParticleIndex::ParticleIndex(const std::vector<const LargeColumn<std::int64_t> *> &lists)
{
    std::int64_t lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t hi = std::numeric_limits<std::int64_t>::min();
    std::size_t total = 0;
    for (const auto *list : lists) {
        for (const std::int64_t id : *list) {
            lo = std::min(lo, id);
            hi = std::max(hi, id);
        }
        total += list->size();
    }
    // Without ids, lo and hi still hold their starting extremes and give no range. Both forms stay
    // empty, and placeOf() answers -1.
    if (total == 0)
        return;
    // Any two 64-bit ids differ by less than 2^64: the difference is taken
    // in unsigned arithmetic, where it cannot overflow.
    const std::uint64_t span = offsetOf(hi, lo);
    if (span < std::max<std::uint64_t>(4 * total, std::uint64_t(1) << 20) && span < (std::uint64_t(1) << 28)) {
        const std::size_t range = std::size_t(span) + 1;
        m_min = lo;
        m_dense.assign(range, -1);
        for (const auto *list : lists) {
            // Marks the ids met; a repeat marks the same slot again. Ids 9, 5, 7 give 0, -1, 0,
            // -1, 0, which the next pass numbers 0, -1, 1, -1, 2.
            for (const std::int64_t id : *list)
                m_dense[std::size_t(offsetOf(id, lo))] = 0;
        }
        std::int32_t place = 0;
        for (std::size_t i = 0; i < range; ++i) {
            if (m_dense[i] == 0) {
                m_dense[i] = place++;
                m_ids.push_back(std::int64_t(std::uint64_t(lo) + i));
            }
        }
        return;
    }
    for (const auto *list : lists) {
        for (const std::int64_t id : *list)
            m_sparse.emplace(id, 0);
    }
    m_ids.reserve(m_sparse.size());
    for (const auto &entry : m_sparse)
        m_ids.push_back(entry.first);
    std::sort(m_ids.begin(), m_ids.end());
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_sparse[m_ids[i]] = std::int32_t(i);
}
