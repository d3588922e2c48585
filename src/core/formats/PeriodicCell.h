#pragma once

#include <array>
#include <cstdint>

struct SnapshotBox;

// The periodic cell of one step: three edge vectors (a LAMMPS box's
// a = (lx, 0, 0), b = (xy, ly, 0), c = (xz, yz, lz), or any lattice), and
// which of them repeat. It turns wrapped coordinates into unwrapped ones:
// a point plus whole multiples of the edges, worked out in extended
// precision and rounded to a float once.
class PeriodicCell
{
public:
    using Vector = std::array<long double, 3>;
    using Images = std::array<std::int64_t, 3>;

    PeriodicCell() = default;
    // Edges as rows; an edge that is zero (the third of a plane) repeats not.
    PeriodicCell(const std::array<Vector, 3> &edges, const std::array<bool, 3> &periodic, const Vector &origin = {});
    static PeriodicCell fromBox(const SnapshotBox &box, const std::array<bool, 3> &periodic);

    // Whether any edge repeats: a cell without volume in its repeating
    // directions unwraps nothing.
    bool unwraps() const { return m_unwraps; }

    // The corner the edges start from, and edge i, for drawing the box.
    const Vector &origin() const { return m_origin; }
    const Vector &edge(int i) const { return m_edges[std::size_t(i)]; }

    // The whole numbers of edges nearest to a displacement: what the minimum
    // image takes away from it.
    Images nearestImages(const Vector &displacement) const;

    // point + images[0] a + images[1] b + images[2] c, rounded once; terms
    // that are zero are left out, which keeps the sign of a zero.
    void shifted(const Vector &point, const Images &images, float out[3]) const;

private:
    std::array<Vector, 3> m_edges{};
    Vector m_origin{};
    std::array<bool, 3> m_periodic{};
    // Rows of the inverse of the edges' matrix, over the repeating ones.
    std::array<Vector, 3> m_inverse{};
    bool m_unwraps = false;
};
