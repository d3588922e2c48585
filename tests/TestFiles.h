#pragma once

// The file helpers that many tests share.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

// The file's bytes, or none where it cannot be read.
inline QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the whole content; where that fails, the running test fails too,
// and the answer is false.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(content) == content.size())
        return true;
    QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
    return false;
}

// Everything in a folder, hidden and special files too, by name.
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
