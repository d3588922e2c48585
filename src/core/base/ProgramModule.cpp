#include "ProgramModule.h"

#include "VelliskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace ProgramModule {

QString locate(const QString &program, const QString &buildTree, const char *installed, const char *built)
{
    // Decided by where the program itself lies, never by whether the
    // build tree's path exists on this machine.
    const QString tree = QFileInfo(buildTree).canonicalFilePath();
    if (!tree.isEmpty() && program.startsWith(tree + QLatin1Char('/')))
        return QString::fromUtf8(built);
    return QDir(QFileInfo(program).path()).filePath(QString::fromUtf8(installed));
}

QString programPath(const char *buildTree)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The core loaded into another program (the Python module, a shared
    // object of the build tree): the tree's modules are its own.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&programPath), &info) != 0 && info.dli_fname) {
        const QString object = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
        const QString tree = QFileInfo(QString::fromUtf8(buildTree)).canonicalFilePath();
        if (object.endsWith(QLatin1String(".so")) && !tree.isEmpty() && object.startsWith(tree + QLatin1Char('/')))
            return object;
    }
    return program;
}

QFunctionPointer resolve(const char *installed, const char *built, const char *buildTree, const char *symbol,
                         const char *what)
{
    const QString program = programPath(buildTree);
    const QString path = locate(program, QString::fromUtf8(buildTree), installed, built);
    QString reason;
    if (!QFileInfo::exists(path)) {
        reason = QStringLiteral("%1 not found").arg(QDir::toNativeSeparators(path));
    } else {
        // Stays loaded when this goes: what it made may still run. Every
        // name it needs of the program is bound now, so that a program
        // lacking one fails here and not in the middle of a film.
        QLibrary module(path);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (const QFunctionPointer function = module.resolve(symbol))
            return function;
        reason = module.errorString();
    }
    throw VelliskError(QStringLiteral("the %1 cannot be loaded (%2)").arg(QString::fromUtf8(what), reason));
}

} // namespace ProgramModule
