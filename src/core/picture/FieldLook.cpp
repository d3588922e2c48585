#include "FieldLook.h"

#include "ContrastPalette.h"

QRgb FieldLook::ink() const
{
    return ContrastPalette::luminance(background) < 0.18 ? 0xFFFFFFFF : 0xFF000000;
}

std::array<BgrColour, 8> FieldLook::palette() const
{
    // The palette is the specified one on the white field, contrast or not.
    return background == White ? FilePalette : ContrastPalette::paletteOn(background);
}
