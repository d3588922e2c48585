/*
 * Words exceptions for error reports, with currentMessage() rethrowing the one being handled so
 * that messageOf() can tell its type.
 */
#include "VelliskError.h"

#include <new>

QString VelliskError::reportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

VelliskError VelliskError::divisionByZero() { return VelliskError(QStringLiteral("Division by zero")); }
VelliskError VelliskError::floatingPointOverflow() { return VelliskError(QStringLiteral("Floating point overflow")); }

QString VelliskError::messageOf(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const VelliskError *>(&e))
        return own->message();
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return QStringLiteral("Out of memory");
    return QString::fromLocal8Bit(e.what());
}

QString VelliskError::currentMessage()
{
    try {
        // A bare throw with no exception being handled ends the program through std::terminate,
        // hence the rule to call this only in a catch block.
        throw;
    } catch (const std::exception &e) {
        return messageOf(e);
    } catch (...) {
        return QString();
    }
}
