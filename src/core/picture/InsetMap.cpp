/*
 * Maps the inset's world window onto its square in the picture and back. The constructor fixes the
 * left and bottom edges and one scale per axis, and the other methods work from these.
 */
#include "InsetMap.h"

#include "PixelMath.h"
#include "VelliskError.h"

#include <cmath>

using PixelMath::Extended;

float InsetMap::scale(float side, float from, float to, float width)
{
    const Extended span = Extended(to) - Extended(from);
    if (span == 0)
        throw VelliskError::divisionByZero();
    // Computed in Extended and rounded to float once; a result too large for a float shows up as
    // infinite below. Reversed ends give a negative scale without throwing, though contains() then
    // accepts no point.
    const float k = PixelMath::roundOnce(Extended(side) / span * Extended(width));
    if (!std::isfinite(k))
        throw VelliskError::floatingPointOverflow();
    return k;
}

// With width 800, lx 0.75, ly 0 and sl 0.25, the left edge is 600 and the bottom 200; a window
// from 0.7 to 0.8 gives a scale of about 2000.
InsetMap::InsetMap(float width, const InsetParameters &p)
    : m_p(p),
      m_width(width),
      m_left(PixelMath::roundOnce(Extended(p.lx) * width)),
      m_bottom(PixelMath::roundOnce((Extended(p.ly) + p.sl) * width)),
      m_ikx(scale(p.sl, p.lxs, p.lxe, width)),
      m_iky(scale(p.sl, p.lys, p.lye, width))
{
}

QRectF InsetMap::square() const
{
    const double top = double(Extended(m_p.ly) * m_width);
    return QRectF(QPointF(m_left, top), QPointF(double(Extended(m_left) + Extended(m_p.sl) * m_width), m_bottom));
}

QPointF InsetMap::unmap(QPointF place) const
{
    return QPointF(double(Extended(m_p.lxs) + (Extended(place.x()) - m_left) / m_ikx),
                   double(Extended(m_p.lys) + (Extended(m_bottom) - Extended(place.y())) / m_iky));
}

PixelGrid InsetMap::grid(QSize picture) const
{
    // The lambdas hold a copy, not this, so they don't depend on this object's lifetime. The row
    // scale is passed negated because rows fall as y rises.
    const InsetMap map = *this;
    return PixelGrid(
        PixelAxis(picture.width(), [map](float x) { return map.columnValue(x); }, m_p.lxs, m_ikx, m_left),
        PixelAxis(picture.height(), [map](float y) { return map.rowValue(y); }, m_p.lys, -m_iky, m_bottom));
}
