#pragma once

#include "FilmSettings.h"

#include <QSize>

#include <optional>

class DrawingSettings;

// The film a drawing's settings ask for (--video, --fps, --every, --scale,
// --size, --hold), and the enlargement of --picture. The settings have
// checked each value; what depends on the film's format is checked here,
// as a UsageError naming the option.
namespace FilmOptions {

// The film asked for, or none without --video.
std::optional<FilmSettings> film(const DrawingSettings &settings);

// The enlargement of --picture: --scale, or 1.
int pictureScale(const DrawingSettings &settings);

// Throws UsageError when --size is too small for a picture of this size
// even at its own size.
void checkFrameHolds(QSize frame, QSize picture);

} // namespace FilmOptions
