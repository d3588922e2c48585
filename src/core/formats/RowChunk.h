#pragma once

#include "LargeColumn.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Rows a reader has parsed, for TableBuilder. Row i belongs to table row
// tableRows[i] (-1: a step that was not asked for, whose particle is only
// counted), particle ids[i], point xyz[3i..3i+2] and extras[e*i..].
// A reader that parses a file's blocks in parts adds each part's rows to
// its own chunk, one turn a block: turn t of every chunk comes before turn
// t + 1 of any in the file, which decides which of two rows of a particle
// at one step is the first.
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
    // Where each turn's rows start (none: the chunk is one turn) and the
    // line of its start, its rows being on consecutive lines (none: lines
    // not known).
    std::vector<std::size_t> turnStarts;
    std::vector<std::int64_t> turnLines;

    std::size_t size() const { return ids.size(); }
    std::size_t turnCount() const { return std::max<std::size_t>(turnStarts.size(), 1); }
    // The rows of turn t, [first, second).
    std::pair<std::size_t, std::size_t> turnRows(std::size_t t) const
    {
        if (t >= turnCount())
            return {size(), size()};
        const std::size_t first = turnStarts.empty() ? 0 : turnStarts[t];
        return {first, t + 1 < turnStarts.size() ? turnStarts[t + 1] : size()};
    }
    // The line of row i, or -1.
    std::int64_t lineOf(std::size_t i) const
    {
        // The last turn starting at or before i is i's (empty turns start where the next one does).
        const auto t = std::upper_bound(turnStarts.begin(), turnStarts.end(), i) - turnStarts.begin() - 1;
        if (t < 0 || turnLines.empty())
            return -1;
        const std::size_t turn = std::size_t(t);
        return turnLines[turn] + std::int64_t(i - turnStarts[turn]);
    }
    void clear()
    {
        tableRows.clear();
        ids.clear();
        xyz.clear();
        extras.clear();
        exact.clear();
        seenIds.clear();
        turnStarts.clear();
        turnLines.clear();
    }
};
