#pragma once

#include "FilePalette.h"

#include <QRgb>
#include <QString>

#include <array>

// How the plotted field itself looks: its background, whether the sphere is
// drawn, and the axes' titles. The default is the white field with its
// sphere and no titles, drawn as always.
struct FieldLook
{
    static constexpr QRgb White = 0xFFFFFFFF;

    // A colour name (black) or #RRGGBB, read where the field is drawn, as
    // the panel's other texts are.
    QString backgroundName = QStringLiteral("white");
    bool sphere = true;
    // Each drawn at the far end of its axis, inside the field; empty: none.
    QString xTitle;
    QString yTitle;

    // The background's colour; a name that is no colour throws.
    QRgb background() const;
    // The axes, their labels and titles: black on a light field, white on
    // a dark one.
    QRgb ink() const;
    // The file colours as drawn on this field: the palette itself on white;
    // on any other background each colour that would not stand out from it
    // is moved away from it until it does (ContrastPalette).
    std::array<BgrColour, 8> palette() const;

    bool operator==(const FieldLook &) const = default;
};
