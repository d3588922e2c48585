/*
 * Moves colours away from a background until they contrast with it. Channels are made linear and
 * weighted into a luminance, two luminances give a ratio, and onBackground tries ever stronger
 * blends against that ratio.
 */
#include "ContrastPalette.h"

#include <QColor>

#include <cmath>

namespace ContrastPalette {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

BgrColour toBgr(QRgb c) { return BgrColour(qRed(c)) | (BgrColour(qGreen(c)) << 8) | (BgrColour(qBlue(c)) << 16); }

} // namespace

double luminance(QRgb colour)
{
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// At a background luminance of 0.18, white has a ratio of 1.05 / 0.23 and black 0.23 / 0.05, both
// about 4.6, so the full blend toward the chosen end reaches MinRatio.
BgrColour onBackground(BgrColour colour, QRgb background)
{
    const QRgb own = toRgb(colour);
    if (ratio(own, background) >= MinRatio)
        return colour;
    // Toward the end of the scale farther from the background.
    const int target = luminance(background) < 0.18 ? 255 : 0;
    // Integer steps: 128 toward 0 at 4 sixteenths is 128 - 32 = 96, and 16 sixteenths land exactly
    // on the target.
    const auto blend = [&](int channel, int sixteenths) {
        return channel + ((target - channel) * sixteenths) / 16;
    };
    for (int k = 1; k <= 16; ++k) {
        const QRgb moved = qRgb(blend(qRed(own), k), blend(qGreen(own), k), blend(qBlue(own), k));
        if (ratio(moved, background) >= MinRatio || k == 16)
            return toBgr(moved);
    }
    return colour;
}

std::array<BgrColour, 8> paletteOn(QRgb background)
{
    std::array<BgrColour, 8> colours = FilePalette;
    for (BgrColour &c : colours)
        c = onBackground(c, background);
    return colours;
}

} // namespace ContrastPalette
