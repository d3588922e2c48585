#include "InsetMap.h"

#include "PixelMath.h"
#include "VelliskError.h"

using PixelMath::Extended;

namespace {

float insetScale(float side, float from, float to, float width)
{
    const Extended span = Extended(to) - Extended(from);
    if (span == 0)
        throw VelliskError::divisionByZero();
    return PixelMath::roundOnce(Extended(side) / span * Extended(width));
}

} // namespace

InsetMap::InsetMap(float width, const InsetParameters &p)
    : m_p(p),
      m_left(PixelMath::roundOnce(Extended(p.lx) * width)),
      m_bottom(PixelMath::roundOnce((Extended(p.ly) + p.sl) * width)),
      m_ikx(insetScale(p.sl, p.lxs, p.lxe, width)),
      m_iky(insetScale(p.sl, p.lys, p.lye, width))
{
}
