#pragma once

#include <QString>

#include <exception>

// The one error type of a command line that asks for something impossible
// or for an option that cannot take effect: told as CommandLine::usageError
// tells it, with a pointer to --help and exit status 2, like an unknown
// option, before anything runs.
class UsageError : public std::exception
{
public:
    explicit UsageError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
