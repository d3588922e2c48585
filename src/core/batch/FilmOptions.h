#pragma once

#include "FilmSettings.h"

#include <optional>

class QCommandLineParser;

// The batch renderer's film options (--video, --fps, --every, --scale,
// --hold) and --scale for --picture. Values out of range throw UsageError
// naming the option.
namespace FilmOptions {

void add(QCommandLineParser &parser);

// The film asked for, or none without --video.
std::optional<FilmSettings> film(const QCommandLineParser &parser);

// The enlargement of --picture: --scale, or 1.
int pictureScale(const QCommandLineParser &parser);

} // namespace FilmOptions
