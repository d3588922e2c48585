/*
 * Converts text fields to 32-bit integers and single-precision numbers, independent of the locale,
 * and throws a VelliskError quoting the text when it does not fit the grammar or the range. Both
 * conversions skip leading spaces and take an optional sign; trailing spaces are accepted for
 * decimals but not for integers.
 */
#include "FieldConversion.h"

#include "VelliskError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace FieldConversion {

namespace {

// ASCII digits alone pass, so the later narrowing to char loses nothing.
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
    // Empty text, blanks alone or a lone sign would otherwise come out as 0.
    if (i == n)
        failInteger(text);
    // Accumulate as a negative number so that -2147483648 fits.
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            failInteger(text);
        value = value * 10 + (text[i].unicode() - '0');
        // Stopping at one past the 32-bit maximum keeps the 64-bit accumulator from overflowing on
        // long input, yet lets the digits of -2147483648 through.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            failInteger(text);
    }
    if (negative)
        value = -value;
    // Catches the one value let through above when it has no minus sign: 2147483648 fails here.
    if (value > std::numeric_limits<std::int32_t>::max())
        failInteger(text);
    return static_cast<std::int32_t>(value);
}

float toDecimal(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    std::string number; // the matched number without blanks or '+', for from_chars
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    // The power of ten of the first nonzero digit, kept alongside so that a
    // value out of single-precision range can be told too large or too small
    // without another (locale-dependent) conversion.
    int digits = 0;
    int firstNonZero = -1;
    auto takeDigit = [&](QChar c) {
        // The index counts digits on both sides of the point, so 0.001 gives 3.
        if (firstNonZero < 0 && c != QLatin1Char('0'))
            firstNonZero = digits;
        number += char(c.unicode());
        ++digits;
    };
    for (; i < n && isDigit(text[i]); ++i)
        takeDigit(text[i]);
    const int integerDigits = digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        number += '.';
        for (++i; i < n && isDigit(text[i]); ++i)
            takeDigit(text[i]);
    }
    // Accepts "5." and ".5", but rejects "." and words such as "inf" or "nan", which from_chars
    // would take.
    if (digits == 0)
        failDecimal(text);
    std::int64_t exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        number += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            negativeExponent = text[i] == QLatin1Char('-');
            // A '+' may stay here: from_chars refuses it in front of the number but allows it in
            // the exponent.
            number += char(text[i].unicode());
            ++i;
        }
        int expDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++expDigits) {
            number += char(text[i].unicode());
            // The cap keeps an endless exponent from overflowing while leaving it far outside the
            // float range.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i].unicode() - '0'), 1'000'000'000'000);
        }
        if (expDigits == 0)
            failDecimal(text);
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    if (i != n)
        failDecimal(text);

    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is not a number the picture can use.
        const std::int64_t order = exponent + integerDigits - 1 - firstNonZero;
        if (firstNonZero >= 0 && order < 0)
            return number.front() == '-' ? -0.0f : 0.0f;
        failDecimal(text);
    }
    if (result.ec != std::errc() || !std::isfinite(value))
        failDecimal(text);
    return value;
}

} // namespace FieldConversion
