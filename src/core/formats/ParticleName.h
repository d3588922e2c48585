#pragma once

#include <cstdint>
#include <tuple>

// A particle of a file: its id within its group (H5MD's particle groups;
// other formats have one group, 0). Ordered by group, then id numerically.
struct ParticleName
{
    int group = 0;
    std::int64_t id = 0;

    friend bool operator==(const ParticleName &, const ParticleName &) = default;
    friend auto operator<=>(const ParticleName &a, const ParticleName &b)
    {
        return std::tie(a.group, a.id) <=> std::tie(b.group, b.id);
    }
};
