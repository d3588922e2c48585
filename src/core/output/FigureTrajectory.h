#pragma once

#include "FilePalette.h"

#include <QPoint>

#include <vector>

// One trajectory of a figure as the picture shows it: the pixels its points
// set, in drawing order, each with its colour. The plot's pixels and the
// inset's are two separate lines; points that set no pixel are left out.
// A marked head is a 3 x 3 dot around its pixel.
struct FigureTrajectory
{
    struct Point
    {
        QPoint pixel;
        BgrColour colour;
    };
    std::vector<Point> plot;
    std::vector<Point> inset;
    std::vector<Point> heads;
};
