#pragma once

#include <QString>
#include <QStringList>

// What is drawn over the picture on its way out (to the screen, snapshots,
// films and saved pictures), never into the drawing's own pixels: a title and
// a time label in the top margin, a colour bar when colour means a quantity,
// and a legend of the files when colour tells them apart. All off by default,
// so that the pictures are the plain drawing.
struct OverlaySettings
{
    enum class Corner { TopRight, TopLeft, BottomRight, BottomLeft, None };

    QString title;
    // A text with one number placeholder (TimeLabel); empty: no time label.
    QString timeFormat;
    // Seconds per point of the files.
    double dt = 1.0;
    // Where the colour bar (and the legend) stand.
    Corner corner = Corner::TopRight;
    bool legend = false;
    // The periodic box of the first listed file that has one, as it is at
    // the step shown, projected onto the plane.
    bool box = false;
    // An outline round the inset, and a rectangle round the region of the
    // main field that it magnifies.
    bool insetFrame = false;

    bool hasTimeLabel() const { return !timeFormat.isEmpty(); }
    // Nothing that could ever be drawn over a picture.
    bool isDefault() const
    {
        return title.isEmpty() && !hasTimeLabel() && !legend && !box && !insetFrame && corner == Corner::TopRight;
    }

    // "top-right", "top-left", "bottom-right", "bottom-left", "none".
    static QString nameOf(Corner corner);
    static bool cornerNamed(const QString &name, Corner &corner);
    static QStringList cornerNames();
};
