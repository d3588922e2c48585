/*
 * Checks number options by converting their text, and turns a conversion error into a usage error
 * that starts with the option's name.
 */
#include "OptionValues.h"

#include "FieldConversion.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QCommandLineParser>

namespace OptionValues {

namespace {

[[noreturn]] void usageError(const QString &option, const QString &what)
{
    throw UsageError(QStringLiteral("--") + option + QStringLiteral(": ") + what);
}

} // namespace

QString decimalText(const QCommandLineParser &parser, const QString &option)
{
    const QString text = parser.value(option);
    try {
        // Called only for its exception: the number is dropped and the text goes back as it was
        // typed.
        FieldConversion::toDecimal(text);
    } catch (const VelliskError &e) {
        usageError(option, e.message());
    }
    return text;
}

std::int32_t integer(const QCommandLineParser &parser, const QString &option, std::int32_t least)
{
    const QString text = parser.value(option);
    std::int32_t value = 0;
    try {
        value = FieldConversion::toInteger(text);
    } catch (const VelliskError &e) {
        usageError(option, e.message());
    }
    // The bound itself is allowed: with a least of 1, "1" passes and "0" is told as "'0' is below
    // 1".
    if (value < least)
        usageError(option, QStringLiteral("'%1' is below %2").arg(text).arg(least));
    return value;
}

QString integerText(const QCommandLineParser &parser, const QString &option, std::int32_t least)
{
    integer(parser, option, least);
    return parser.value(option);
}

} // namespace OptionValues
