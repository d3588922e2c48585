#pragma once

#include "FilmSettings.h"

#include <QSize>

#include <optional>

class QCommandLineParser;

// The batch renderer's film options (--video, --fps, --every, --scale,
// --size, --hold), and --scale and --size for --picture (--size for the
// snapshots too). Values out of range throw UsageError
// naming the option.
namespace FilmOptions {

void add(QCommandLineParser &parser);

// The film asked for, or none without --video.
std::optional<FilmSettings> film(const QCommandLineParser &parser);

// The enlargement of --picture: --scale, or 1.
int pictureScale(const QCommandLineParser &parser);

// --size, or none.
std::optional<QSize> frameSize(const QCommandLineParser &parser);

// Throws UsageError when --size is too small for a picture of this size
// even at its own size.
void checkFrameHolds(QSize frame, QSize picture);

} // namespace FilmOptions
