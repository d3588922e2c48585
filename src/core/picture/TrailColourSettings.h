#pragma once

#include "ColourMap.h"
#include "MarkStyle.h"
#include "OverlaySettings.h"
#include "TrailStyle.h"

#include <QString>

#include <optional>

// What a drawing's colour means and how its trails look. The default (whole
// trails, each file in its palette colour) draws the pictures as always.
struct TrailColourSettings
{
    TrailStyle trail;
    // Each point's square, and the lines joining a trajectory's points.
    MarkStyle marks;
    // "file", "step", "speed", "z" (the data's z, in every plane),
    // "density" (the points per pixel) or the name of a quantity that the
    // data carries.
    QString colourBy = QStringLiteral("file");
    ColourMap::Name colourMap = ColourMap::Name::Viridis;
    // Density on a logarithmic scale rather than a linear one.
    bool densityLog = false;
    // The quantity's range; none: the drawing's own minimum and maximum.
    std::optional<std::pair<double, double>> range;
    // What is drawn over the picture as it goes out: title, time label,
    // colour bar, legend.
    OverlaySettings overlays;

    bool byFile() const { return colourBy == QLatin1String("file"); }
    bool byDensity() const { return colourBy == QLatin1String("density"); }
    bool isDefault() const { return !trail.needsCanvas() && byFile() && marks.isDefault(); }
};
