#pragma once

// The kinds of exception a worker thread may meet, as a table of cases: a
// column "failure" that throws one and a column "error" with the message
// its owner must report (`unnamed` for one that carries no message).

#include <QString>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

inline void addThreadFailureRows(const QString &unnamed)
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("error");
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); }) << "Out of memory";
    QTest::newRow("a library's exception") << std::function<void()>([] { throw std::runtime_error("library broke"); })
                                           << "library broke";
    QTest::newRow("one that carries no message") << std::function<void()>([] { throw 7; }) << unnamed;
}
