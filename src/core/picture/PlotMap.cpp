/*
 * Fixes one scale per axis at construction, then uses both scales to go from picture to world and
 * to build the grid. Rows count downward while y grows upward, so the y side works from the height
 * and its grid scale is negated.
 */
#include "PlotMap.h"

#include "PixelMath.h"
#include "VelliskError.h"

#include <cmath>

using PixelMath::Extended;

float PlotMap::scale(float pixels, float from, float to)
{
    const Extended span = Extended(to) - Extended(from);
    // Only equal ends are refused here: a reversed range gives a negative scale, which mirrors the
    // axis.
    if (span == 0)
        throw VelliskError::divisionByZero();
    const float k = PixelMath::roundOnce(Extended(pixels) / span);
    // Ends a few smallest floats apart: no pixel could be computed.
    if (!std::isfinite(k))
        throw VelliskError::floatingPointOverflow();
    return k;
}

PlotMap::PlotMap(float width, float height, float xa, float xb, float ya, float yb)
    : m_height(height), m_xa(xa), m_ya(ya), m_kx(scale(width, xa, xb)), m_ky(scale(height, ya, yb))
{
}

QPointF PlotMap::unmap(QPointF place) const
{
    return QPointF(double(Extended(m_xa) + Extended(place.x()) / m_kx),
                   double(Extended(m_ya) + (Extended(m_height) - Extended(place.y())) / m_ky));
}

PixelGrid PlotMap::grid(QSize picture) const
{
    // The lambdas hold this copy, so they do not depend on the lifetime of the map that made the
    // grid.
    const PlotMap map = *this;
    return PixelGrid(PixelAxis(picture.width(), [map](float x) { return map.columnValue(x, map.m_xa); }, m_xa, m_kx, 0),
                     PixelAxis(picture.height(), [map](float y) { return map.rowValue(y, map.m_ya); }, m_ya, -m_ky,
                               m_height));
}
