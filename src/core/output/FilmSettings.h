#pragma once

#include "FilmFormat.h"

#include <QSize>
#include <QString>

#include <cmath>

// How a film is made: where it goes, its rate, which steps become frames,
// its enlargement or frame size and how long the last picture stays.
struct FilmSettings
{
    QString fileName;
    int fps = 25;
    int every = 1;        // a frame every this many steps
    int scale = 0;        // 0: the format's default
    // A frame of this size instead, the picture enlarged by the largest
    // whole factor that fits and centred (ScreenFit); empty for none.
    QSize size;
    double holdSeconds = 1.0;
    // A film that turns the view evenly through this many degrees about z,
    // a frame a degree, each the drawing's end picture; 0: the drawing as
    // it grows (OrbitFilm). With orbitGrowing the beam grows as well, its
    // frames the steps `every` takes, the view turning from frame to frame.
    double orbitDegrees = 0;
    bool orbitGrowing = false;

    int scaleFor(const FilmFormat &format) const { return scale > 0 ? scale : format.defaultScale(); }
    // The last frame is repeated this many times.
    int holdFrames() const { return int(std::lround(holdSeconds * fps)); }
};
