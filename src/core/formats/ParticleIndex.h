#pragma once

#include "LargeColumn.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The particles of one group: every id met, sorted, and an id's place among
// them. Ids within a moderate range (the usual 0..n or 1..n) are looked up
// in a plain array; others through a hash table. Every 64-bit id is taken.
class ParticleIndex
{
public:
    // Every id of every list; an id may repeat.
    explicit ParticleIndex(const std::vector<const LargeColumn<std::int64_t> *> &lists);

    const std::vector<std::int64_t> &ids() const { return m_ids; }

    // The place of an id that was among the lists.
    std::int32_t find(std::int64_t id) const
    {
        if (!m_dense.empty())
            return m_dense[std::size_t(offsetOf(id, m_min))];
        return m_sparse.find(id)->second;
    }

    // The place of any id, -1 for one that was not among the lists.
    std::int32_t placeOf(std::int64_t id) const
    {
        if (!m_dense.empty()) {
            const std::uint64_t offset = offsetOf(id, m_min);
            return offset < m_dense.size() ? m_dense[std::size_t(offset)] : -1;
        }
        const auto found = m_sparse.find(id);
        return found != m_sparse.end() ? found->second : -1;
    }

private:
    // id - lowest, for any id >= lowest, without signed overflow.
    static std::uint64_t offsetOf(std::int64_t id, std::int64_t lowest) { return std::uint64_t(id) - std::uint64_t(lowest); }

    std::vector<std::int64_t> m_ids;
    std::int64_t m_min = 0;
    std::vector<std::int32_t> m_dense;
    std::unordered_map<std::int64_t, std::int32_t> m_sparse;
};
