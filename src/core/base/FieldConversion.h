#pragma once

#include <QString>

#include <cstdint>

// Conversions of the panel's field texts. The decimal mark is always '.',
// whatever the user's locale: the default texts and the key filters allow
// nothing else. Both throw VelliskError with the field's text in the message.
namespace FieldConversion {

// Optional leading blanks, an optional sign, decimal digits up to the end,
// within the 32-bit signed range.
std::int32_t toInteger(const QString &text);

// Optional blanks, optional sign, digits with an optional '.' and fraction
// (at least one digit), an optional exponent, optional blanks; rounded once
// to the nearest single-precision value. A value beyond the single-precision
// range is refused like any other text that is not a number.
float toDecimal(const QString &text);

} // namespace FieldConversion
