/*
 * Works out an option's default, taking the panel field's before the function's, and puts it and
 * the choices into the help.
 */
#include "OptionRow.h"

QString OptionRow::defaultValue() const
{
    if (field)
        return PanelTexts().*field;
    return defaultText ? defaultText() : QString();
}

QString OptionRow::helpText() const
{
    QString text = QString::fromUtf8(help);
    text.replace(QLatin1String("{default}"), defaultValue());
    if (choices)
        text.replace(QLatin1String("{choices}"), choices().join(QStringLiteral(", ")));
    return text;
}
