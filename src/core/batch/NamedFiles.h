#pragma once

#include "PointSelection.h"

#include <QStringList>

class QTextStream;

// Data files named on a command line, as the list takes them: full paths in
// the list's order. A name that fails the data-file name test or is not an
// existing file is told on `err` and left out. A many-particle file (a long
// table, a dump, XYZ, H5MD) gives one entry per particle, read for the
// selection's steps; its faults are told on `err`, and the particles read
// before a fault are taken. The windows and --render both take their files
// through here, so both get the same list.
namespace NamedFiles {

struct Taken
{
    QStringList entries;
    bool leftOut = false; // some name was left out, or read only in part
};

Taken take(const QStringList &names, QTextStream &err, const PointSelection &selection = {});

} // namespace NamedFiles
