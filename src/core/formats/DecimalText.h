#pragma once

#include "DecimalNumber.h"

#include <cstdint>

// Numbers of many-particle files, with the syntax and rounding of .dat files
// (DecimalNumber): the same decimal text gives the same float bits. Every
// function reads the number at s, which must be followed by a character that
// continues no number, and returns where it ends, or nullptr when s holds none.
namespace DecimalText {

namespace detail {
// Rounds a matched number's text once to the nearest float: beyond the float
// range +-infinity, below it a zero that keeps its sign, as .dat files read.
float slowFloat(const char *begin, const char *end);
double slowDouble(const char *begin, const char *end);
long double slowLongDouble(const char *begin, const char *end);
} // namespace detail

inline const char *toFloat(const char *s, float &value)
{
    DecimalNumber::Parts parts;
    const char *const end = DecimalNumber::match(s, parts);
    if (end == nullptr)
        return nullptr;
    if (const auto fast = DecimalNumber::toFloat(parts))
        value = *fast;
    else
        value = detail::slowFloat(s, end);
    return end;
}

inline const char *toDouble(const char *s, double &value)
{
    DecimalNumber::Parts parts;
    const char *const end = DecimalNumber::match(s, parts);
    if (end == nullptr)
        return nullptr;
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Mantissa and power both exact doubles: one operation rounds once.
    if (parts.digits <= 19 && parts.mantissa <= (std::uint64_t(1) << 53) && parts.exponent >= -22
        && parts.exponent <= 22) {
        const double m = double(parts.mantissa);
        const double v = parts.exponent < 0 ? m / powers[-parts.exponent] : m * powers[parts.exponent];
        value = parts.negative ? -v : v;
    } else {
        value = detail::slowDouble(s, end);
    }
    return end;
}

// In extended precision, for numbers that go through arithmetic before
// they are rounded to a float (a dump's scaled coordinates and its box):
// the decimal rounded once to 64 bits leaves the float's rounding of the
// result to decide, where a double's rounding would decide it already.
inline const char *toLongDouble(const char *s, long double &value)
{
    DecimalNumber::Parts parts;
    const char *const end = DecimalNumber::match(s, parts);
    if (end == nullptr)
        return nullptr;
    // Every power up to 10^27 is exact (5^27 < 2^64), and so is a mantissa
    // of up to 19 digits: one operation rounds once.
    static constexpr long double powers[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    if (parts.digits <= 19 && parts.exponent >= -27 && parts.exponent <= 27) {
        const long double m = static_cast<long double>(parts.mantissa);
        const long double v = parts.exponent < 0 ? m / powers[-parts.exponent] : m * powers[parts.exponent];
        value = parts.negative ? -v : v;
    } else {
        value = detail::slowLongDouble(s, end);
    }
    return end;
}

// A whole number: digits, or a decimal whose value is whole ("17", "17.0",
// "1.7e1"), anywhere in the 64-bit range.
enum class Whole { Taken, NotNumber, NotWhole, OutOfRange };

namespace detail {
// The exact reading of any matched number's text, digit by digit: no loop
// runs once per unit of the exponent, whatever the exponent.
Whole slowInteger(const char *begin, const char *end, bool negative, std::int64_t &value);
} // namespace detail

inline const char *toInteger(const char *s, std::int64_t &value)
{
    DecimalNumber::Parts parts;
    const char *const end = DecimalNumber::match(s, parts);
    if (end == nullptr)
        return nullptr;
    // Up to 18 plain digits cannot leave the range.
    if (parts.digits <= 18 && parts.exponent == 0) {
        value = parts.negative ? -std::int64_t(parts.mantissa) : std::int64_t(parts.mantissa);
        return end;
    }
    return detail::slowInteger(s, end, parts.negative, value) == Whole::Taken ? end : nullptr;
}

// Why toInteger takes or refuses the text at s (which ends as toInteger's).
Whole classifyInteger(const char *s);

} // namespace DecimalText
