#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <optional>

// A picture shown on a larger frame (a film or picture of a screen's size, a
// window): enlarged by the largest whole factor that fits, so every pixel
// stays a sharp square, and centred, the margins in the picture's own
// background colour (its top-left pixel, which lies in the plot's margin).
// A factor of 0 means the frame is smaller than the picture.
class ScreenFit
{
public:
    ScreenFit() = default;
    ScreenFit(QSize picture, QSize frame);

    bool fits() const { return m_factor >= 1; }
    int factor() const { return m_factor; }
    QSize frame() const { return m_frame; }
    QSize picture() const { return m_picture; }
    // Where the enlarged picture lies on the frame.
    QRect placed() const { return placed(QRect(QPoint(0, 0), m_picture)); }
    // Where a rectangle of the picture's pixels lies on the frame.
    QRect placed(const QRect &pixels) const;
    // The picture's pixel under a point of the frame, or none in the margin.
    std::optional<QPoint> pixelAt(QPoint framePoint) const;

    // The picture on a new frame; the picture has the size given at the start.
    QImage framed(const QImage &picture) const;
    // Draws the picture into `frame`, a 32-bit image of the frame's size and
    // the picture's format: the margins and the enlarged picture.
    void draw(const QImage &picture, QImage &frame) const;
    // Only the pixels in `changed` (in the picture's pixels) of a frame drawn
    // before from an earlier picture; returns the frame's area they cover.
    QRegion redraw(const QImage &picture, const QRegion &changed, QImage &frame) const;

    static QRgb background(const QImage &picture) { return picture.pixel(0, 0); }

private:
    QSize m_picture;
    QSize m_frame;
    int m_factor = 0;
    QPoint m_offset;
};
