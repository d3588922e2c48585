/*
 * Maps a film's file name to a format by its extension, and the format to FFmpeg's names for the
 * muxer and encoder.
 */
#include "FilmFormat.h"

#include "VelliskError.h"

#include <QFileInfo>

std::optional<FilmFormat> FilmFormat::fromFileName(const QString &fileName)
{
    // Only the part after the last dot counts: "a.mp4.GIF" gives "gif", and a name without a dot
    // gives an empty suffix, which matches nothing.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("mp4"))
        return FilmFormat(Kind::Mp4);
    if (ext == QLatin1String("webm"))
        return FilmFormat(Kind::WebM);
    if (ext == QLatin1String("gif"))
        return FilmFormat(Kind::Gif);
    return std::nullopt;
}

FilmFormat FilmFormat::of(const QString &fileName)
{
    if (const auto format = fromFileName(fileName))
        return *format;
    throw VelliskError(QStringLiteral("Cannot create file %1: a film's name ends in .mp4, .webm or .gif").arg(fileName));
}

QString FilmFormat::filters()
{
    return QStringLiteral("MP4 (*.mp4);;WebM (*.webm);;GIF (*.gif)");
}

const char *FilmFormat::muxerName() const
{
    switch (m_kind) {
    case Kind::Mp4:
        return "mp4";
    case Kind::WebM:
        return "webm";
    case Kind::Gif:
        // Gif leaves the switch for the return below it, so that every path returns a name.
        break;
    }
    return "gif";
}

const char *FilmFormat::encoderName() const
{
    switch (m_kind) {
    case Kind::Mp4:
        return "libx264";
    case Kind::WebM:
        return "libvpx-vp9";
    case Kind::Gif:
        break;
    }
    return "gif";
}
