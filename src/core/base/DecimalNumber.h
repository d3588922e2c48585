#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// The decimal numbers of data files and of the panel's fields: an optional
// sign, digits with an optional '.' and fraction (at least one digit in all),
// an optional exponent (e or E, an optional sign, at least one digit).
namespace DecimalNumber {

// A matched number: value = mantissa * 10^exponent, with the sign apart.
struct Parts
{
    bool negative = false;
    std::uint64_t mantissa = 0; // exact while digits <= 19
    std::int64_t digits = 0;    // all digits, leading zeros included
    std::int64_t exponent = 0;
};

namespace detail {

inline bool isDigit(unsigned c) { return c - '0' <= 9u; }

// Adds a run of digits to the parts; returns where it ends. Past 19 digits
// the mantissa wraps; digits tells the caller. (A plain loop: eight bytes at
// a time measured slower on the short numbers of data files.)
template <typename Char>
inline const Char *takeDigits(const Char *s, Parts &parts)
{
    const Char *const start = s;
    std::uint64_t m = parts.mantissa;
    for (unsigned d; (d = unsigned(*s) - '0') <= 9u; ++s)
        m = m * 10 + d;
    parts.mantissa = m;
    parts.digits += s - start;
    return s;
}

} // namespace detail

// Matches a number at s. The text must end in a character that continues no
// number (a NUL). Returns where the number ends, or nullptr when s holds
// none. An exponent is kept only up to a bound far beyond any float.
template <typename Char>
inline const Char *match(const Char *s, Parts &parts)
{
    using detail::isDigit;
    parts = Parts();
    parts.negative = *s == '-';
    s += *s == '+' || *s == '-'; // no branch: see toFloat
    s = detail::takeDigits(s, parts);
    if (*s == '.') {
        const std::int64_t before = parts.digits;
        s = detail::takeDigits(s + 1, parts);
        parts.exponent = before - parts.digits;
    }
    if (parts.digits == 0)
        return nullptr;
    if (*s == 'e' || *s == 'E') {
        const Char *e = s + 1;
        bool negativeExponent = false;
        if (*e == '+' || *e == '-')
            negativeExponent = *e++ == '-';
        if (!isDigit(unsigned(*e)))
            return nullptr;
        std::int64_t value = 0;
        for (; isDigit(unsigned(*e)); ++e) {
            if (value < (std::int64_t(1) << 40))
                value = value * 10 + (unsigned(*e) - '0');
        }
        parts.exponent += negativeExponent ? -value : value;
        s = e;
    }
    return s;
}

namespace detail {

// toFloat's exact ways, for what its multiply leaves undecided: nothing (the
// caller converts the full text) for more than 19 digits, exponents beyond
// +-27 and the rare results below; else the cheapest that is exact:
// - mantissa and power both exact floats: one float operation rounds once;
// - both exact doubles: the double result is rounded once, and rounding it
//   again to float can only go wrong when it lies exactly halfway between
//   two floats (then nothing);
// - else in extended precision, with the same halfway rule.
// Out of line, so that toFloat stays small enough to inline.
[[gnu::noinline]] inline std::optional<float> toFloatExactly(const Parts &parts)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision");
    if (parts.digits > 19 || parts.exponent < -27 || parts.exponent > 27)
        return std::nullopt;
    const std::uint64_t mantissa = parts.mantissa;
    const int exponent = int(parts.exponent);
    float magnitude;
    if (mantissa <= (std::uint64_t(1) << 24) && exponent >= -10 && exponent <= 10) {
        static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        const float m = float(mantissa);
        magnitude = exponent < 0 ? m / powers[-exponent] : m * powers[exponent];
    } else if (mantissa <= (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const double m = double(mantissa);
        const double v = exponent < 0 ? m / powers[-exponent] : m * powers[exponent];
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // The 29 bits below a float's 24 being exactly 100...0: halfway.
        if ((bits & ((std::uint64_t(1) << 29) - 1)) == (std::uint64_t(1) << 28))
            return std::nullopt;
        magnitude = float(v);
    } else {
        // Every power up to 10^27 is exact: 5^27 < 2^64.
        static constexpr long double powers[] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
            1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
        if (mantissa >= (std::uint64_t(1) << 63))
            return std::nullopt;
        const long double m = static_cast<long double>(static_cast<std::int64_t>(mantissa));
        const long double v = exponent < 0 ? m / powers[-exponent] : m * powers[exponent];
        // The 40 bits below a float's 24 being exactly 100...0: halfway.
        std::uint64_t significand;
        std::memcpy(&significand, &v, sizeof significand);
        if ((significand & ((std::uint64_t(1) << 40) - 1)) == (std::uint64_t(1) << 39))
            return std::nullopt;
        magnitude = static_cast<float>(v);
    }
    return parts.negative ? -magnitude : magnitude;
}

} // namespace detail

// The number rounded once to the nearest float, when that can be decided
// from the 64-bit mantissa and an exact power of ten; nothing when the
// caller must convert the full text. A fraction of up to 16 digits (as files
// write them) is first tried with a multiply by the double nearest 10^-k, a
// fraction of a division's time: m * fl(10^-k), rounded, lies within
// 2^-52 of the value relative to it, under two units in the last place of
// a double of the value's binade; unless it lies within a few such units of
// a point halfway between two floats (its low 29 bits near 100...0), the
// value and it round to the same float. The rest: detail::toFloatExactly.
inline std::optional<float> toFloat(const Parts &parts)
{
    const std::uint64_t mantissa = parts.mantissa;
    const std::int64_t exponent = parts.exponent;
    if (parts.digits <= 19 && exponent < 0 && exponent >= -22 && mantissa <= (std::uint64_t(1) << 53)) {
        static constexpr double reciprocals[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                                 1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                                 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
        const double v = double(std::int64_t(mantissa)) * reciprocals[-exponent];
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        constexpr std::uint64_t halfway = std::uint64_t(1) << 28, margin = 4;
        if ((bits & ((std::uint64_t(1) << 29) - 1)) - (halfway - margin) > 2 * margin) {
            // The sign set without a branch: signs in data files follow no
            // pattern a predictor could learn.
            const std::uint32_t sign = std::uint32_t(parts.negative) << 31;
            return std::bit_cast<float>(std::bit_cast<std::uint32_t>(float(v)) | sign);
        }
    }
    return detail::toFloatExactly(parts);
}

} // namespace DecimalNumber
