#pragma once

#include <QString>

#include <exception>

// The one kind of error the program raises: a message for the standard error
// report. Handlers never catch it themselves; the guard around every handler does.
class VelliskError : public std::exception
{
public:
    explicit VelliskError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // The text a report shows: a full stop is added when the message's last
    // character sorts after '.', so "Division by zero" ends with one and
    // "'1.' is not ..." style texts ending in '.' or ')' do not get a second.
    static QString reportText(const QString &message);

    static VelliskError divisionByZero();
    // A result beyond the single-precision range, as a scale from a range
    // whose ends are too close together.
    static VelliskError floatingPointOverflow();

    // The words an error report gives for any exception: a VelliskError's
    // message, "Out of memory" for std::bad_alloc, else what() says.
    static QString messageOf(const std::exception &e);

    // The same for the exception being handled, whatever its type; empty for
    // one that carries none. Only inside a catch block. Every handler's guard
    // and every thread's report to its owner go through here, so an error
    // reads the same wherever it is caught.
    static QString currentMessage();

private:
    QString m_message;
    QByteArray m_utf8;
};
