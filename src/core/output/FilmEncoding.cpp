#include "FilmEncoding.h"

#include "VelliskError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Installed, the module is in the program's own folder under the library
// folder; in a build tree, where the build put it.
QStringList modulePaths()
{
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return {QDir(programFolder).filePath(QStringLiteral(VELLISK_FILMCODEC_INSTALLED)),
            QStringLiteral(VELLISK_FILMCODEC_BUILT)};
}

OpenFilmEncoder *loadModule()
{
    QString reasons;
    for (const QString &path : modulePaths()) {
        if (!QFileInfo::exists(path))
            continue;
        // Stays loaded when this goes: encoders made by it may still run.
        QLibrary module(path);
        if (auto *open = reinterpret_cast<OpenFilmEncoder *>(module.resolve(VELLISK_OPEN_FILM_ENCODER)))
            return open;
        reasons = module.errorString();
    }
    if (reasons.isEmpty())
        reasons = QStringLiteral("%1 not found").arg(QFileInfo(QStringLiteral(VELLISK_FILMCODEC_BUILT)).fileName());
    throw VelliskError(QStringLiteral("the film encoder cannot be loaded (%1)").arg(reasons));
}

} // namespace

std::unique_ptr<FilmEncoding> FilmEncoding::open(const FilmSettings &settings, QSize pictureSize,
                                                 const std::vector<QRgb> &palette, const QByteArray &path)
{
    OpenFilmEncoder *openEncoder = nullptr;
    try {
        // Loaded once, by whichever thread asks first.
        static OpenFilmEncoder *const loaded = loadModule();
        openEncoder = loaded;
    } catch (const VelliskError &e) {
        throw VelliskError(QStringLiteral("Cannot write file %1: %2").arg(settings.fileName, e.message()));
    }
    return std::unique_ptr<FilmEncoding>(openEncoder(settings, pictureSize, palette, path));
}
