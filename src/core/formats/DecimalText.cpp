#include "DecimalText.h"

#include <charconv>
#include <limits>

namespace {

// The exponent of a matched number whose digits end at s (at 'e', 'E' or
// the end): kept far beyond any float's or whole number's, far from
// overflowing.
std::int64_t exponentOf(const char *s, const char *end)
{
    std::int64_t exponent = 0;
    if (s == end)
        return 0;
    ++s;
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    for (; s != end; ++s) {
        if (exponent < (std::int64_t(1) << 40))
            exponent = exponent * 10 + (*s - '0');
    }
    return negative ? -exponent : exponent;
}

// The decade of a matched number's value, which lies in [10^(d-1), 10^d):
// the direction of a result beyond the range of the type.
std::int64_t decadeOf(const char *s, const char *end)
{
    std::int64_t integerDigits = 0;
    std::int64_t firstNonZero = -1;
    std::int64_t index = 0;
    bool fraction = false;
    for (; s != end && *s != 'e' && *s != 'E'; ++s) {
        if (*s == '.') {
            fraction = true;
        } else if (*s >= '0' && *s <= '9') {
            if (firstNonZero < 0 && *s != '0')
                firstNonZero = index;
            ++index;
            if (!fraction)
                ++integerDigits;
        }
    }
    if (firstNonZero < 0)
        return std::numeric_limits<std::int64_t>::min();
    return integerDigits - firstNonZero + exponentOf(s, end);
}

template <typename Real>
Real convert(const char *begin, const char *end)
{
    const bool negative = *begin == '-';
    // std::from_chars takes no leading '+'.
    if (*begin == '+' || *begin == '-')
        ++begin;
    Real value = 0;
    const auto result = std::from_chars(begin, end, value);
    // std::from_chars leaves the value unchanged here and does not tell overflow from underflow.
    // "1e400" has decade 401 and becomes infinity; "1e-400" has decade -399 and becomes zero.
    if (result.ec == std::errc::result_out_of_range)
        value = decadeOf(begin, end) > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
    // The sign is applied last, so "-1e-400" gives -0.
    return negative ? -value : value;
}

} // namespace

DecimalText::Whole DecimalText::detail::slowInteger(const char *begin, const char *end, bool negative,
                                                  std::int64_t &value)
{
    if (*begin == '+' || *begin == '-')
        ++begin;
    // The digits, '.' left out: the first and last that are not zero, and
    // how many follow the '.'.
    std::int64_t count = 0, first = -1, last = -1, fraction = 0;
    bool inFraction = false;
    const char *s = begin;
    for (; s != end && *s != 'e' && *s != 'E'; ++s) {
        if (*s == '.') {
            inFraction = true;
            continue;
        }
        if (*s != '0') {
            if (first < 0)
                first = count;
            last = count;
        }
        ++count;
        if (inFraction)
            ++fraction;
    }
    const std::int64_t exponent = exponentOf(s, end);
    if (first < 0) {
        value = 0;
        return Whole::Taken;
    }
    // value = significant digits * 10^power, the last digit not zero.
    const std::int64_t significant = last - first + 1;
    const std::int64_t power = exponent - fraction + (count - 1 - last);
    if (power < 0)
        return Whole::NotWhole;
    if (significant + power > 19)
        return Whole::OutOfRange;
    std::uint64_t magnitude = 0;
    std::int64_t index = 0;
    for (s = begin; index <= last; ++s) {
        if (*s == '.')
            continue;
        if (index >= first)
            magnitude = magnitude * 10 + std::uint64_t(*s - '0');
        ++index;
    }
    for (std::int64_t p = 0; p < power; ++p)
        magnitude *= 10; // below 10^19 < 2^64 throughout
    constexpr std::uint64_t largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (magnitude > largest + (negative ? 1 : 0))
        return Whole::OutOfRange;
    value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return Whole::Taken;
}

DecimalText::Whole DecimalText::classifyInteger(const char *s)
{
    DecimalNumber::Parts parts;
    const char *const end = DecimalNumber::match(s, parts);
    if (end == nullptr)
        return Whole::NotNumber;
    std::int64_t value;
    return detail::slowInteger(s, end, parts.negative, value);
}

float DecimalText::detail::slowFloat(const char *begin, const char *end)
{
    return convert<float>(begin, end);
}

double DecimalText::detail::slowDouble(const char *begin, const char *end)
{
    return convert<double>(begin, end);
}

long double DecimalText::detail::slowLongDouble(const char *begin, const char *end)
{
    return convert<long double>(begin, end);
}
