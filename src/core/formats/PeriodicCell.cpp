#include "PeriodicCell.h"

#include "SnapshotBox.h"

#include <cmath>

PeriodicCell::PeriodicCell(const std::array<Vector, 3> &edges, const std::array<bool, 3> &periodic, const Vector &origin)
    : m_edges(edges), m_origin(origin), m_periodic(periodic)
{
    // An edge that is zero or does not repeat stands in as a unit vector
    // across the others, so that the displacement along it gives no image.
    std::array<Vector, 3> m = edges;
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector &e = edges[std::size_t(i)];
        const bool zero = e[0] == 0 && e[1] == 0 && e[2] == 0;
        if (zero)
            m_periodic[std::size_t(i)] = false;
        if (m_periodic[std::size_t(i)])
            ++used;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_periodic[std::size_t(i)])
            continue;
        // The cross product of the other two edges, else an axis.
        const Vector &p = m[std::size_t((i + 1) % 3)], &q = m[std::size_t((i + 2) % 3)];
        Vector c{p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
        if (c[0] == 0 && c[1] == 0 && c[2] == 0)
            c = Vector{};
        if (c == Vector{})
            c[std::size_t(i)] = 1;
        m[std::size_t(i)] = c;
    }
    // Rows of m are the edges: a point is f0 e0 + f1 e1 + f2 e2, so f is the
    // point times the inverse of m.
    const long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (used == 0 || det == 0 || !std::isfinite(det))
        return;
    // inverse[c][r]: the inverse's column for edge r, as a row.
    for (int r = 0; r < 3; ++r) {
        const Vector &p = m[std::size_t((r + 1) % 3)], &q = m[std::size_t((r + 2) % 3)];
        m_inverse[std::size_t(r)] = {(p[1] * q[2] - p[2] * q[1]) / det, (p[2] * q[0] - p[0] * q[2]) / det,
                                     (p[0] * q[1] - p[1] * q[0]) / det};
    }
    m_unwraps = true;
}

PeriodicCell PeriodicCell::fromBox(const SnapshotBox &box, const std::array<bool, 3> &periodic)
{
    const long double lx = box.hi[0] - box.lo[0], ly = box.hi[1] - box.lo[1], lz = box.hi[2] - box.lo[2];
    return PeriodicCell({Vector{lx, 0, 0}, Vector{box.xy, ly, 0}, Vector{box.xz, box.yz, lz}}, periodic,
                        Vector{box.lo[0], box.lo[1], box.lo[2]});
}

PeriodicCell::Images PeriodicCell::nearestImages(const Vector &d) const
{
    Images n{0, 0, 0};
    if (!m_unwraps)
        return n;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!m_periodic[i])
            continue;
        const Vector &v = m_inverse[i];
        const long double f = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
        if (std::isfinite(f))
            n[i] = std::int64_t(std::nearbyint(f));
    }
    return n;
}

void PeriodicCell::shifted(const Vector &point, const Images &images, float out[3]) const
{
    for (std::size_t c = 0; c < 3; ++c) {
        long double v = point[c];
        for (std::size_t i = 0; i < 3; ++i) {
            const long double term = (long double)(images[i]) * m_edges[i][c];
            if (images[i] != 0 && term != 0)
                v += term;
        }
        out[c] = float(v);
    }
}
