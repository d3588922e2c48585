#pragma once

#include <cstdint>
#include <vector>

// Rows a reader has parsed, for TableBuilder. Row i belongs to table row
// tableRows[i] (-1: a step that was not asked for, whose particle is only
// counted), particle ids[i], point xyz[3i..3i+2] and extras[e*i..].
struct RowChunk
{
    int group = 0;
    std::vector<std::int64_t> tableRows;
    std::vector<std::int64_t> ids;
    std::vector<float> xyz;
    std::vector<float> extras;
    // Particles met at steps that were not asked for, parsed no further.
    std::vector<std::int64_t> seenIds;

    std::size_t size() const { return ids.size(); }
    void clear()
    {
        tableRows.clear();
        ids.clear();
        xyz.clear();
        extras.clear();
        seenIds.clear();
    }
};
