#pragma once

#include <algorithm>

// The box of a dump's snapshot: bounds and tilts, which turn scaled
// coordinates (fractions of the box's edges) into points. Everything is held
// in extended precision, as read from the decimals, so that a coordinate is
// rounded to a float once: in a box from 0 to 1 a scaled coordinate reads as
// the same float as the plain one.
struct SnapshotBox
{
    long double lo[3] = {0, 0, 0};
    long double hi[3] = {1, 1, 1};
    long double xy = 0, xz = 0, yz = 0;

    // A triclinic dump writes the bounds of the tilted box's outline.
    void fromOutline()
    {
        lo[0] -= std::min({0.0L, xy, xz, xy + xz});
        hi[0] -= std::max({0.0L, xy, xz, xy + xz});
        lo[1] -= std::min(0.0L, yz);
        hi[1] -= std::max(0.0L, yz);
    }

    void point(const long double s[3], float out[3]) const
    {
        const long double lx = hi[0] - lo[0], ly = hi[1] - lo[1], lz = hi[2] - lo[2];
        out[0] = float(sum(s[0] * lx, s[1] * xy, s[2] * xz, lo[0]));
        out[1] = float(sum(s[1] * ly, s[2] * yz, 0, lo[1]));
        out[2] = float(sum(s[2] * lz, 0, 0, lo[2]));
    }

private:
    // Terms that are zero are left out, which changes no value but keeps the
    // sign of a zero: -0 at the box's origin reads as -0, as a plain column.
    static long double sum(long double first, long double a, long double b, long double c)
    {
        for (const long double t : {a, b, c}) {
            if (t != 0)
                first += t;
        }
        return first;
    }
};
