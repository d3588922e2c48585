#pragma once

#include <QStringList>

class QTextStream;

// Data files named on a command line, as the list takes them: full paths in
// the list's order. A name that fails the data-file name test or is not an
// existing file is told on `err` and left out. The windows and --render
// both take their files through here, so both get the same list.
namespace NamedFiles {

struct Taken
{
    QStringList entries;
    bool leftOut = false; // some name was left out
};

Taken take(const QStringList &names, QTextStream &err);

} // namespace NamedFiles
