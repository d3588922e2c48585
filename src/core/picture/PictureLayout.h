#pragma once

#include "PictureSurface.h"

#include <QFont>
#include <QSize>

// How a picture of any size lays out what is drawn at fixed pixel lengths:
// the frame's axes and labels, the texts and keys over the picture. The
// layout is designed for 810 x 683; a picture of another size has every such
// length scaled by one factor, the larger of its sides' ratios to the
// designed ones, so that text keeps its share of the picture (a 1920 x 1080
// film has labels of 26 pixels, not 11). A smaller picture keeps the designed
// lengths, below which text no longer reads; so does the designed size.
class PictureLayout
{
public:
    static constexpr int DesignedWidth = PictureSurface::DefaultWidth;
    static constexpr int DesignedHeight = PictureSurface::DefaultHeight;
    // The labels' height at the designed size, in pixels.
    static constexpr int DesignedTextPixels = 11;

    explicit PictureLayout(QSize picture);

    QSize picture() const { return m_picture; }
    double factor() const { return m_factor; }
    // A designed length at this picture's size.
    int scaled(int designed) const;
    // The labels' face: DejaVu Sans at the scaled height, named outright so
    // that the picture is the same under every language.
    QFont labelFont() const;

private:
    QSize m_picture;
    double m_factor;
};
