#pragma once

#include <algorithm>

// The box of a dump's snapshot: bounds and tilts, which turn scaled
// coordinates (fractions of the box's edges) into points.
struct SnapshotBox
{
    double lo[3] = {0, 0, 0};
    double hi[3] = {1, 1, 1};
    double xy = 0, xz = 0, yz = 0;

    // A triclinic dump writes the bounds of the tilted box's outline.
    void fromOutline()
    {
        lo[0] -= std::min({0.0, xy, xz, xy + xz});
        hi[0] -= std::max({0.0, xy, xz, xy + xz});
        lo[1] -= std::min(0.0, yz);
        hi[1] -= std::max(0.0, yz);
    }

    // Each coordinate computed in double and rounded once to float.
    void point(const double s[3], float out[3]) const
    {
        const double lx = hi[0] - lo[0], ly = hi[1] - lo[1], lz = hi[2] - lo[2];
        out[0] = float(lo[0] + s[0] * lx + s[1] * xy + s[2] * xz);
        out[1] = float(lo[1] + s[1] * ly + s[2] * yz);
        out[2] = float(lo[2] + s[2] * lz);
    }
};
