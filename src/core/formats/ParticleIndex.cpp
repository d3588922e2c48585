/*
 * Gives each distinct id its place in sorted order, for find() to return. The constructor measures
 * the ids' range and fills either m_dense or m_sparse; find() takes a non-empty m_dense as the
 * sign of which one. Without ids both stay empty.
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
    if (total == 0)
        return;
    // Ids are within +-10^18, so the difference cannot overflow.
    const std::uint64_t range = std::uint64_t(hi - lo) + 1;
    // Ids 0 and 1000000 alone still use the array (range 1000001, under 2^20); 0 and 2000000 go to
    // the hash table.
    if (range <= std::max<std::uint64_t>(4 * total, std::uint64_t(1) << 20) && range <= (std::uint64_t(1) << 28)) {
        m_min = lo;
        m_dense.assign(range, -1);
        for (const auto *list : lists) {
            for (const std::int64_t id : *list)
                m_dense[std::size_t(id - lo)] = 0;
        }
        std::int32_t place = 0;
        // Walking upwards sorts and drops repeats at once: ids 7, 5, 7 leave m_dense as 0, -1, 1.
        for (std::size_t i = 0; i < range; ++i) {
            if (m_dense[i] == 0) {
                m_dense[i] = place++;
                m_ids.push_back(lo + std::int64_t(i));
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
    // The hash table has no order, so places can be given only after sorting.
    std::sort(m_ids.begin(), m_ids.end());
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_sparse[m_ids[i]] = std::int32_t(i);
}
