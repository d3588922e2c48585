/*
 * Prepares error texts for reports; an empty message stays empty, as back() needs a character.
 */
#include "VelliskError.h"

QString VelliskError::reportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

VelliskError VelliskError::divisionByZero() { return VelliskError(QStringLiteral("Division by zero")); }
