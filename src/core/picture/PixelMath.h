#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

// Derived plot values are evaluated in extended precision from their
// single-precision operands and rounded once; a pixel coordinate is truncated
// toward zero. Plain float arithmetic would round every intermediate result.
namespace PixelMath {

using Extended = long double;

inline float roundOnce(Extended v) { return static_cast<float>(v); }

// The integer nearest to v, in whatever rounding mode is in force (the
// default: to nearest). A plain conversion of an extended value to an integer
// truncates, which on x87 means switching the rounding mode and back around
// every store: a pipeline flush per pixel.
inline std::int64_t roundedInteger(Extended v)
{
#if defined(__x86_64__) || defined(__i386__)
    std::int64_t n;
    asm("fistpll %0" : "=m"(n) : "t"(v) : "st");
    return n;
#else
    // Elsewhere the same contract: INT64_MIN for what has no 64-bit integer.
    if (!(v > -0x1p63L && v < 0x1p63L))
        return INT64_MIN;
    return std::llrint(v);
#endif
}

// Truncation toward zero to a pixel coordinate. A value outside the 32-bit
// range (or not a number) has no pixel: it must not wrap into the picture.
// The value is rounded to an integer without a mode switch, then moved one
// toward zero when the rounding went away from it; both comparisons are exact
// (the integer fits in the extended mantissa), so this is exact truncation
// on every x86-64 processor. Beyond the 64-bit range, and for NaN, the
// rounding gives the "integer indefinite" INT64_MIN, which no comparison
// moves back into the 32-bit range.
inline std::optional<std::int32_t> truncate(Extended v)
{
    const std::int64_t n = roundedInteger(v);
    const Extended r = Extended(n);
    const std::int64_t t = n + std::int64_t(v < 0 && r < v) - std::int64_t(v > 0 && r > v);
    if (t != static_cast<std::int32_t>(t))
        return std::nullopt;
    return static_cast<std::int32_t>(t);
}

} // namespace PixelMath
