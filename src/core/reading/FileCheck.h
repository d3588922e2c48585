#pragma once

#include <QString>
#include <QTextStream>

// The file checker: how much of a data file the program will use, and why
// reading stopped.
namespace FileCheck {

struct Result
{
    int pointsUsed = 0;       // points every drawing plots (x and y set), at most 801
    bool completeLast = true; // the last point used had its z as well
    bool lastYZero = false;   // the last point's y was stored as 0 on a non-number
    bool oneByOneOnly = false; // one more point, x only, which only a one-by-one drawing plots
    QString stopReason;       // "end of data", "line L, column C: 'text' is not a number", ...
    // When a row that more numbers follow does not hold three numbers (or a
    // multiple of three): "rows hold 2 numbers; ..." or "line L holds 4
    // numbers; ...", telling that the points after it are shifted. Empty
    // otherwise.
    QString rowNote;
    bool yieldsPoint() const { return pointsUsed > 0; }
};

Result check(const QString &fileName);

// One line per file; with points, every point as a drawing uses it, "x y z"
// with 9 significant digits each ("-" for a coordinate never set), and after
// it a line starting with '#' telling a stored 0 or a kept value. Returns
// what check() would.
// With unwrap, many-particle files are read unwrapped by the minimum image.
Result report(QTextStream &out, const QString &fileName, bool withPoints, bool unwrap = false);

} // namespace FileCheck
