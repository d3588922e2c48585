#include "DecimalText.h"

#include <charconv>
#include <limits>

namespace {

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
    std::int64_t exponent = 0;
    if (s != end) {
        ++s;
        const bool negative = *s == '-';
        if (*s == '+' || *s == '-')
            ++s;
        for (; s != end; ++s) {
            if (exponent < (std::int64_t(1) << 40))
                exponent = exponent * 10 + (*s - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    if (firstNonZero < 0)
        return std::numeric_limits<std::int64_t>::min();
    return integerDigits - firstNonZero + exponent;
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
    if (result.ec == std::errc::result_out_of_range)
        value = decadeOf(begin, end) > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
    return negative ? -value : value;
}

} // namespace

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
