#pragma once

#include <QString>

#include <cstdint>

class QCommandLineParser;

// The values of options that take numbers, checked before anything runs. A
// value that is not a number, or below the least the option allows, is a
// UsageError that names the option.
namespace OptionValues {

// The option's text when it is a decimal number (field syntax).
QString decimalText(const QCommandLineParser &parser, const QString &option);
std::int32_t integer(const QCommandLineParser &parser, const QString &option, std::int32_t least);
// The text, checked as an integer of at least `least`.
QString integerText(const QCommandLineParser &parser, const QString &option, std::int32_t least);

} // namespace OptionValues
