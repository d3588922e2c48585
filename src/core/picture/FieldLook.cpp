/*
 * Reads the background's name and derives the ink and the file colours from it. The name is parsed
 * anew at each call, so ink and palette also throw on a bad one.
 */
#include "FieldLook.h"

#include "ContrastPalette.h"
#include "VelliskError.h"

#include <QColor>

QRgb FieldLook::background() const
{
    const QString name = backgroundName.trimmed();
    if (!QColor::isValidColorName(name))
        throw VelliskError(QStringLiteral("'%1' is not a colour (a name such as black, or #RRGGBB)").arg(name));
    return QColor::fromString(name).rgb();
}

QRgb FieldLook::ink() const
{
    // The same threshold as in ContrastPalette::onBackground, so ink and moved file colours head
    // for the same end.
    return ContrastPalette::luminance(background()) < 0.18 ? 0xFFFFFFFF : 0xFF000000;
}

std::array<BgrColour, 8> FieldLook::palette() const
{
    // The palette is the specified one on the white field, contrast or not.
    const QRgb field = background();
    return field == White ? FilePalette : ContrastPalette::paletteOn(field);
}
