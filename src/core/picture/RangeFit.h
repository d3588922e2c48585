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
//
// Wherever the data lie among the floats, every point lands on the picture:
// each end lies at least one float past the data (a margin below the floats'
// resolution would round to the data's own ends), the ends stay within the
// float range, and a span is never so narrow that its scale is no float
// (the smallest floats then share a pixel).
namespace RangeFit {

struct Range
{
    float start = 0;
    float end = 0;
    // The ends as field texts, in the fields' own syntax (no exponent): the
    // rounded ends as written in decimals, other ends as the shortest texts
    // that read back as them.
    QString startText;
    QString endText;
};

struct Ranges
{
    Range x;
    Range y;
};

// The box's bounds must be finite, min <= max; the picture is the one the
// ranges map onto (its width for x, its height for y). Throws VelliskError
// when no range can show the data: x reaching the largest float (only the
// right edge, which shows nothing, lies there) or y the lowest.
Ranges fit(float xMin, float xMax, float yMin, float yMax, QSize picture);

} // namespace RangeFit
