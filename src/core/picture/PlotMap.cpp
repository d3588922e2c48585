#include "PlotMap.h"

#include "PixelMath.h"
#include "VelliskError.h"

using PixelMath::Extended;

namespace {

float scale(float pixels, float from, float to)
{
    const Extended span = Extended(to) - Extended(from);
    if (span == 0)
        throw VelliskError::divisionByZero();
    return PixelMath::roundOnce(Extended(pixels) / span);
}

} // namespace

PlotMap::PlotMap(float width, float height, float xa, float xb, float ya, float yb)
    : m_height(height), m_xa(xa), m_ya(ya), m_kx(scale(width, xa, xb)), m_ky(scale(height, ya, yb))
{
}
