#pragma once

#include <QSize>
#include <QString>

// The picture's x and y ranges that show a box of data whole, readably and
// at one scale: the box with a margin of 5 % of its width and height on
// every side, its ends rounded outward to two significant digits of its
// span, and then the axis that would take more pixels per data unit
// widened about its centre until one data unit is the same number of pixels
// on both axes, so that circles stay round and angles true. An axis whose
// data have no extent (one value) takes the other's scale; a single point
// gets a span of a tenth of its largest coordinate (1 when that is 0).
namespace RangeFit {

struct Range
{
    float start = 0;
    float end = 0;
    // The ends as field texts: the rounded ends as written in decimals, a
    // widened axis's ends as the shortest texts that read back as them.
    QString startText;
    QString endText;
};

struct Ranges
{
    Range x;
    Range y;
};

// The box's bounds must be finite, min <= max; the picture is the one the
// ranges map onto (its width for x, its height for y).
Ranges fit(float xMin, float xMax, float yMin, float yMax, QSize picture);

} // namespace RangeFit
