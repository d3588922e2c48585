#pragma once

#include <QString>
#include <QTextStream>

// The file checker: how much of a data file the program will use, and why
// reading stopped.
namespace FileCheck {

struct Result
{
    int pointsUsed = 0;       // points whose x and y were read, at most 801
    bool completeLast = true; // the last point used had its z as well
    QString stopReason;       // "end of data", "line L, column C: 'text' is not a number", ...
    bool yieldsPoint() const { return pointsUsed > 0; }
};

Result check(const QString &fileName);

// One line per file; with points, every point read as "x y z", 9 significant
// digits each ("-" for a coordinate never read). Returns what check() would.
Result report(QTextStream &out, const QString &fileName, bool withPoints);

} // namespace FileCheck
