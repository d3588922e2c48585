#include "NamedFiles.h"

#include "FilePaths.h"
#include "NameOrder.h"

#include <QDir>
#include <QTextStream>

namespace NamedFiles {

Taken take(const QStringList &names, QTextStream &err)
{
    Taken taken;
    // Asked once: the working folder is one system call per question.
    const QDir current = QDir::current();
    for (const QString &name : names) {
        if (!FilePaths::IsDataFileName(name)) {
            err << name << ": left out, not a .dat or .DAT file\n";
            taken.leftOut = true;
        } else if (!FilePaths::isExistingFile(name)) {
            err << name << ": left out, not an existing file\n";
            taken.leftOut = true;
        } else {
            // "./b.dat" and "b.dat" are the same entry, as the open dialog gives it.
            taken.entries.append(QDir::cleanPath(current.absoluteFilePath(name)));
        }
    }
    err.flush();
    NameOrder::sort(taken.entries);
    return taken;
}

} // namespace NamedFiles
