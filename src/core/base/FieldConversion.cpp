/*
 * Turns a field's text into a 32-bit integer or a float, or throws a VelliskError quoting the
 * whole text. Integers are accumulated digit by digit. Decimals are matched by DecimalNumber
 * first, and from_chars takes over only when toFloat cannot settle the rounding. Trailing blanks
 * are accepted for decimals but refused for integers.
 */
#include "FieldConversion.h"

#include "DecimalNumber.h"
#include "VelliskError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace FieldConversion {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isBlank(QChar c) { return c == QLatin1Char(' '); }

[[noreturn]] void failInteger(const QString &text)
{
    throw VelliskError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

[[noreturn]] void failDecimal(const QString &text)
{
    throw VelliskError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

std::int32_t toInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        failInteger(text);
    // Accumulate as a negative number so that -2147483648 fits.
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            failInteger(text);
        value = value * 10 + (text[i].unicode() - '0');
        // The limit is one above the largest int32, so 2147483648 passes here and the check after
        // the loop refuses it unless a '-' negated it. Stopping at once also keeps the 64-bit
        // value from overflowing on long texts.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            failInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        failInteger(text);
    return static_cast<std::int32_t>(value);
}

float toDecimal(const QString &text)
{
    // utf16() ends in a NUL, which continues no number.
    const auto *const start = text.utf16();
    const auto *s = start;
    while (*s == u' ')
        ++s;
    DecimalNumber::Parts parts;
    const auto *const numberEnd = DecimalNumber::match(s, parts);
    if (numberEnd == nullptr)
        failDecimal(text);
    const auto *rest = numberEnd;
    while (*rest == u' ')
        ++rest;
    // Comparing with the full size also refuses a text with a NUL inside it, where matching stops
    // early.
    if (rest != start + text.size())
        failDecimal(text);

    float value = 0.0f;
    if (const auto exact = DecimalNumber::toFloat(parts)) {
        value = *exact;
    } else {
        // Long or far from 1: the matched text, without '+', goes to from_chars.
        std::string number;
        for (const auto *c = s; c != numberEnd; ++c) {
            if (*c != u'+' || c != s)
                number += char(*c);
        }
        const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too small rounds to zero; too large is not a number the picture
            // can use. The value lies below 10^decade.
            std::int64_t decade = parts.digits + parts.exponent;
            // Leading zeros count as digits but add no size, so each lowers the bound. For
            // 0.0001e-50, digits 5 and exponent -54 give -49, and four zeros make it -53: the
            // result is zero. 1e50 gives 51 and is refused.
            for (const char c : number) {
                if (c >= '1' && c <= '9')
                    break;
                decade -= c == '0';
            }
            if (decade <= 0)
                return parts.negative ? -0.0f : 0.0f;
            failDecimal(text);
        }
        if (result.ec != std::errc())
            failDecimal(text);
    }
    // toFloat can itself overflow: 1000000000000e27 has an exponent within its limit but becomes
    // infinity as a float.
    if (!std::isfinite(value))
        failDecimal(text);
    return value;
}

} // namespace FieldConversion
