#include "FilmEncoder.h"

// The one name the program looks up in this module.
extern "C" Q_DECL_EXPORT FilmEncoding *vellisk_open_film_encoder(const FilmSettings &settings, QSize pictureSize,
                                                                  const std::vector<QRgb> &palette,
                                                                  const QByteArray &path)
{
    static_assert(std::is_same_v<decltype(vellisk_open_film_encoder), OpenFilmEncoder>);
    return new FilmEncoder(settings, pictureSize, palette, path);
}
