#pragma once

#include "FilmFormat.h"

#include <QString>

#include <cmath>

// How a film is made: where it goes, its rate, which steps become frames,
// its enlargement and how long the last picture stays.
struct FilmSettings
{
    QString fileName;
    int fps = 25;
    int every = 1;        // a frame every this many steps
    int scale = 0;        // 0: the format's default
    double holdSeconds = 1.0;

    int scaleFor(const FilmFormat &format) const { return scale > 0 ? scale : format.defaultScale(); }
    // The last frame is repeated this many times.
    int holdFrames() const { return int(std::lround(holdSeconds * fps)); }
};
