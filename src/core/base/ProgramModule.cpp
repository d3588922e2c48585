/*
 * Finds a function in a library loaded at run time, trying the installed path before the build
 * path. Going through /proc/self/exe makes the first path independent of the working directory and
 * of links to the program.
 */
#include "ProgramModule.h"

#include "VelliskError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

QFunctionPointer resolve(const char *installed, const char *built, const char *symbol, const char *what)
{
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QString reasons;
    for (const QString &path : {QDir(programFolder).filePath(QString::fromUtf8(installed)), QString::fromUtf8(built)}) {
        if (!QFileInfo::exists(path))
            continue;
        // Stays loaded when this goes: what it made may still run.
        QLibrary module(path);
        if (const QFunctionPointer function = module.resolve(symbol))
            return function;
        // A file that exists but fails does not end the search; a later failure replaces this
        // reason, while a missing file leaves it.
        reasons = module.errorString();
    }
    if (reasons.isEmpty())
        reasons = QStringLiteral("%1 not found").arg(QFileInfo(QString::fromUtf8(built)).fileName());
    throw VelliskError(QStringLiteral("the %1 cannot be loaded (%2)").arg(QString::fromUtf8(what), reasons));
}

} // namespace ProgramModule
