#pragma once

#include <QImage>

// Nearest-neighbour enlargement by a whole factor: every pixel becomes a
// K x K square of its colour, so points stay crisp squares and no colour is
// made up. Films and saved pictures both enlarge through it.
namespace PixelScale {

constexpr int MinFactor = 1;
constexpr int MaxFactor = 4;

// Writes `source` enlarged by `factor` into the top-left corner of `target`,
// which has the same 32-bit format and is at least factor times as large;
// whatever lies beyond is left as it is.
void scaleInto(const QImage &source, int factor, QImage &target);

// `source` enlarged by `factor`, a new picture of the same format.
QImage scaled(const QImage &source, int factor);

} // namespace PixelScale
