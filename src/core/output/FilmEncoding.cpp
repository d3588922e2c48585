/*
 * Resolves the module's factory function and calls it for each film, giving the raw pointer it
 * returns to a unique_ptr that owns the encoder.
 */
#include "FilmEncoding.h"

#include "ProgramModule.h"
#include "VelliskError.h"

std::unique_ptr<FilmEncoding> FilmEncoding::open(const FilmSettings &settings, QSize pictureSize,
                                                 const std::vector<QRgb> &palette, const QByteArray &path)
{
    OpenFilmEncoder *openEncoder = nullptr;
    // A failed load is rethrown under the film's name. The static then stays uninitialised, so the
    // next film tries again.
    try {
        // Loaded once, by whichever thread asks first.
        static OpenFilmEncoder *const loaded = reinterpret_cast<OpenFilmEncoder *>(ProgramModule::resolve(
            VELLISK_FILMCODEC_INSTALLED, VELLISK_FILMCODEC_BUILT, VELLISK_BUILD_TREE, VELLISK_OPEN_FILM_ENCODER, "film encoder"));
        openEncoder = loaded;
    } catch (const VelliskError &e) {
        throw VelliskError(QStringLiteral("Cannot write file %1: %2").arg(settings.fileName, e.message()));
    }
    return std::unique_ptr<FilmEncoding>(openEncoder(settings, pictureSize, palette, path));
}
