#pragma once

#include "FilePalette.h"

#include <QRgb>

#include <array>

// File colours that keep their contrast on a background. The measure is the
// contrast ratio of two colours' relative luminances (sRGB), from 1 (the
// same) to 21 (black on white); a mark of at least MinRatio reads against
// its field.
namespace ContrastPalette {

inline constexpr double MinRatio = 3.0;

// The relative luminance of a colour, 0 (black) to 1 (white).
double luminance(QRgb colour);
double ratio(QRgb a, QRgb b);

// The colour itself where it stands out from the background by MinRatio;
// otherwise blended toward white (on a dark background) or black (on a
// light one) in sixteenths, the least blend that reaches MinRatio.
BgrColour onBackground(BgrColour colour, QRgb background);

// FilePalette with every colour put through onBackground.
std::array<BgrColour, 8> paletteOn(QRgb background);

} // namespace ContrastPalette
