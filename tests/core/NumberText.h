#pragma once

#include <QByteArray>

#include <charconv>

// Appends a number as QByteArray::number(value, 'f'/'e'/'g', precision)
// writes it, without making a QByteArray of it: fixtures of millions of
// numbers would otherwise spend most of their time allocating, which the
// sanitizer builds make many times dearer.
inline void appendNumber(QByteArray &text, double value, std::chars_format format, int precision)
{
    char digits[128];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, format, precision);
    text.append(digits, written.ptr - digits);
}

inline void appendNumber(QByteArray &text, int value)
{
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr - digits);
}
