#pragma once

#include "LargeColumn.h"

#include <cstdint>

// Rows a reader has parsed, for TableBuilder. Row i belongs to table row
// tableRows[i] (-1: a step that was not asked for, whose particle is only
// counted), particle ids[i], point xyz[3i..3i+2] and extras[e*i..].
struct RowChunk
{
    int group = 0;
    LargeColumn<std::int64_t> tableRows;
    LargeColumn<std::int64_t> ids;
    LargeColumn<float> xyz;
    LargeColumn<float> extras;
    // When unwrapping by the minimum image: the points unrounded, as xyz.
    LargeColumn<long double> exact;
    // Particles met at steps that were not asked for, parsed no further.
    LargeColumn<std::int64_t> seenIds;

    std::size_t size() const { return ids.size(); }
    void clear()
    {
        tableRows.clear();
        ids.clear();
        xyz.clear();
        extras.clear();
        exact.clear();
        seenIds.clear();
    }
};
