#include "PixelAxis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Floats in their order as whole numbers: -0 and +0 are one, the infinities
// are the ends, and the next number is the next float.
std::int64_t orderOf(float f)
{
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const auto magnitude = std::int64_t(bits & 0x7fffffffu);
    return bits >> 31 ? -magnitude : magnitude;
}

float floatAt(std::int64_t order)
{
    const auto magnitude = std::uint32_t(order < 0 ? -order : order);
    return std::bit_cast<float>(order < 0 ? magnitude | 0x80000000u : magnitude);
}

} // namespace

PixelAxis::PixelAxis(int extent, const Value &value, float origin, float scale, float offset)
    : m_extent(std::max(extent, 0)), m_value(value),
      m_guessing(std::isfinite(scale) && scale != 0 && std::isfinite(origin) && std::isfinite(offset)),
      m_increasing(scale > 0), m_origin(origin), m_scale(scale), m_offset(offset)
{
    if (!m_guessing)
        return;
    const float sign = m_increasing ? 1.0f : -1.0f;
    // Whether the pixel of u (as above) is c or beyond: a value past the
    // 32-bit range counts by its sign.
    const auto reaches = [&](std::int64_t order, int c) {
        const PixelMath::Extended v = m_value(sign * floatAt(order));
        if (const auto t = PixelMath::truncate(v))
            return *t >= c;
        return v > 0;
    };
    const std::int64_t lowest = orderOf(-std::numeric_limits<float>::infinity());
    const std::int64_t highest = orderOf(std::numeric_limits<float>::infinity());
    m_edges.resize(std::size_t(m_extent) + 1);
    for (int c = 0; c <= m_extent; ++c) {
        // The edge is the first float that reaches c. Start from where the
        // double arithmetic puts it and walk a few floats; if that does not
        // find it, halve the whole range.
        const double near = m_origin + (c - m_offset) / m_scale;
        std::int64_t at = std::clamp(orderOf(sign * float(near)), lowest, highest);
        bool found = false;
        if (reaches(at, c)) {
            for (int walked = 0; walked < 16 && !found; ++walked) {
                if (at == lowest || !reaches(at - 1, c))
                    found = true;
                else
                    --at;
            }
        } else {
            for (int walked = 0; walked < 16 && !found; ++walked) {
                ++at;
                found = reaches(at, c);
            }
        }
        if (!found) {
            // reaches() is false below `low` and true from `high` on; +infinity
            // always reaches (its value is +infinity or past the range).
            std::int64_t low = lowest - 1;
            std::int64_t high = highest;
            while (high - low > 1) {
                const std::int64_t middle = low + (high - low) / 2;
                (reaches(middle, c) ? high : low) = middle;
            }
            at = high;
        }
        m_edges[std::size_t(c)] = floatAt(at);
    }
}

int PixelAxis::lookUp(float u) const
{
    // NaN is before no edge and so has no pixel.
    if (!(u >= m_edges.front()) || u >= m_edges.back())
        return -1;
    return int(std::upper_bound(m_edges.begin(), m_edges.end(), u) - m_edges.begin()) - 1;
}

int PixelAxis::exactPixel(float x) const
{
    const auto t = PixelMath::truncate(m_value(x));
    return t && *t >= 0 && *t < m_extent ? *t : -1;
}
