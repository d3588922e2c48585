#pragma once

#include "PointSelection.h"

#include <QStringList>

class QTextStream;

// Data files named on a command line, as the list takes them: full paths in
// the list's order. A name that fails the data-file name test or is not an
// existing file is told on `err` and left out. A many-particle file (a long
// table, a dump, XYZ, H5MD) gives one entry per particle, read for the
// selection's steps; its faults are told on `err`, and the particles read
// before a fault are taken; a particle entry's name ("FILE · 17") gives that
// particle alone. The windows and --render take their files through here,
// and --check names by the same test, so all get the same list.
namespace NamedFiles {

struct Taken
{
    QStringList entries;
    bool leftOut = false; // some name was left out, or read only in part
};

Taken take(const QStringList &names, QTextStream &err, const PointSelection &selection = {});

// The name test: a data file's name, a many-particle file's, or a particle
// entry's; and the line telling that a name fails it.
bool takesName(const QString &name);
QString notADataFile(const QString &name);

} // namespace NamedFiles
