#pragma once

#include <algorithm>
#include <cstdint>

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
        long double v[3];
        unscaled(s, v);
        for (int c = 0; c < 3; ++c)
            out[c] = float(v[c]);
    }

    // The point of scaled coordinates, unrounded.
    void unscaled(const long double s[3], long double out[3]) const
    {
        const long double lx = hi[0] - lo[0], ly = hi[1] - lo[1], lz = hi[2] - lo[2];
        out[0] = sum(s[0] * lx, s[1] * xy, s[2] * xz, lo[0]);
        out[1] = sum(s[1] * ly, s[2] * yz, 0, lo[1]);
        out[2] = sum(s[2] * lz, 0, 0, lo[2]);
    }

    // The unwrapped point of a coordinate (scaled or not) and its image
    // flags, unrounded: the scaled ones plus the flags, or the point plus
    // whole edges (ix lx + iy xy + iz xz, iy ly + iz yz, iz lz).
    void unwrapped(const long double v[3], bool scaled, const std::int64_t image[3], long double out[3]) const
    {
        if (scaled) {
            long double s[3];
            for (int c = 0; c < 3; ++c)
                s[c] = image[c] != 0 ? v[c] + (long double)(image[c]) : v[c];
            unscaled(s, out);
            return;
        }
        const long double i[3] = {(long double)(image[0]), (long double)(image[1]), (long double)(image[2])};
        out[0] = sum(v[0], i[0] * (hi[0] - lo[0]), i[1] * xy, i[2] * xz);
        out[1] = sum(v[1], i[1] * (hi[1] - lo[1]), i[2] * yz, 0);
        out[2] = sum(v[2], i[2] * (hi[2] - lo[2]), 0, 0);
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
