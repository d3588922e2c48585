/*
 * Judges file names by their text and by what stands on disk or in MemoryTables; the functions
 * keep no state of their own.
 */
#include "FilePaths.h"

#include "MemoryTables.h"

#include <QFile>

#include <sys/stat.h>

namespace FilePaths {

bool IsDataFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder's name makes no extension: "run.dat/x" has its last dot at 3 and its slash
    // at 7.
    if (dot < 0 || dot < name.lastIndexOf(QLatin1Char('/')))
        return false;
    const QStringView ext = QStringView(name).mid(dot);
    return ext == QLatin1String(".dat") || ext == QLatin1String(".DAT");
}

QString directoryPart(const QString &name)
{
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isExistingFile(const QString &name)
{
    if (MemoryTables::holds(name))
        return true;
    // stat() follows symbolic links, so a link to a regular file counts as one.
    struct stat st {};
    const QByteArray native = QFile::encodeName(name);
    return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QString> decodeName(const QByteArray &bytes)
{
    QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes)
        return std::nullopt;
    return name;
}

bool isFaithfulName(const QString &name)
{
    return !name.contains(QChar(QChar::ReplacementCharacter));
}

} // namespace FilePaths
