#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

// Derived plot values are evaluated in extended precision from their
// single-precision operands and rounded once; a pixel coordinate is truncated
// toward zero. Plain float arithmetic would round every intermediate result.
namespace PixelMath {

using Extended = long double;

inline float roundOnce(Extended v) { return static_cast<float>(v); }

// Truncation toward zero to a pixel coordinate. A value outside the 32-bit
// range (or not a number) has no pixel: it must not wrap into the picture.
inline std::optional<std::int32_t> truncate(Extended v)
{
    if (!(v > Extended(INT32_MIN) - 1 && v < Extended(INT32_MAX) + 1))
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// How many decimals a world coordinate needs so that neighbouring pixels,
// pixelsPerUnit of them to a world unit, show different values.
inline int decimalsResolving(double pixelsPerUnit)
{
    const double a = std::fabs(pixelsPerUnit);
    if (!(a > 0) || !std::isfinite(a))
        return 0;
    return std::clamp(int(std::ceil(std::log10(a) - 1e-9)), 0, 9);
}

} // namespace PixelMath
