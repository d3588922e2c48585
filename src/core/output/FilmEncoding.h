#pragma once

#include "FilmSettings.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

// Encodes pictures into a film file, one call per frame, on the caller's
// thread. The film is written to the path given, which the caller names
// (the temporary file that takes the film's name once finished); finish()
// writes its end and closes it. Every failure throws VelliskError "Cannot
// write file <name>: <reason>", the name being the film's.
//
// The encoder lives in a module of its own with FFmpeg's libraries, loaded
// by the first film: they are many and large, and loading them with the
// program would cost every start of it, films or not, tens of milliseconds.
class FilmEncoding
{
public:
    // `palette` lists every colour a GIF's pictures may hold (at most 256);
    // other formats ignore it. The settings' name has a film's extension
    // (FilmFormat::of).
    static std::unique_ptr<FilmEncoding> open(const FilmSettings &settings, QSize pictureSize,
                                              const std::vector<QRgb> &palette, const QByteArray &path);

    virtual ~FilmEncoding() = default;

    // A 32-bit picture of the size given at the start.
    virtual void encode(const QImage &picture) = 0;
    // The previous frame once more.
    virtual void repeat() = 0;
    virtual void finish() = 0;

    // The film's frame size: the enlarged picture, padded to even sides
    // where the format needs it.
    virtual QSize frameSize() const = 0;
    virtual std::int64_t frameCount() const = 0;
};

// What the module exports, by this name.
using OpenFilmEncoder = FilmEncoding *(const FilmSettings &settings, QSize pictureSize,
                                       const std::vector<QRgb> &palette, const QByteArray &path);
#define VELLISK_OPEN_FILM_ENCODER "vellisk_open_film_encoder"
