/*
 * Places a picture on a frame by a whole factor and an offset, both fixed at construction, and
 * converts between the two sets of coordinates. A full draw fills the margins and then goes
 * through the same redraw as a partial update, so both put a pixel in the same place. Drawing
 * needs fits() to hold.
 */
#include "ScreenFit.h"

#include "PixelScale.h"

#include <QtGlobal>

#include <algorithm>

ScreenFit::ScreenFit(QSize picture, QSize frame) : m_picture(picture), m_frame(frame)
{
    // The factor stays 0, so fits() is false, and the divisions below never meet a zero size.
    if (picture.isEmpty() || frame.isEmpty())
        return;
    // Whole division rounds down: an 800 x 500 picture on a 1920 x 1080 frame gets min(2, 2) = 2
    // and the offset (160, 40).
    m_factor = std::min(frame.width() / picture.width(), frame.height() / picture.height());
    // Odd leftovers put the extra margin column or row on the right and bottom.
    m_offset = QPoint((frame.width() - picture.width() * m_factor) / 2,
                      (frame.height() - picture.height() * m_factor) / 2);
}

QRect ScreenFit::placed(const QRect &pixels) const
{
    return QRect(m_offset + pixels.topLeft() * m_factor, pixels.size() * m_factor);
}

std::optional<QPoint> ScreenFit::pixelAt(QPoint framePoint) const
{
    // Testing fits() first keeps the divisions below from a factor of 0.
    if (!fits() || !placed().contains(framePoint))
        return std::nullopt;
    const QPoint inside = framePoint - m_offset;
    return QPoint(inside.x() / m_factor, inside.y() / m_factor);
}

QImage ScreenFit::framed(const QImage &picture) const
{
    QImage frame(m_frame, picture.format());
    draw(picture, frame);
    return frame;
}

void ScreenFit::draw(const QImage &picture, QImage &frame) const
{
    Q_ASSERT(fits() && picture.size() == m_picture && frame.size() == m_frame);
    const QRect inner = placed();
    const QRgb margin = background(picture);
    // The four margins around the picture, each filled once.
    const QRect margins[] = {QRect(0, 0, m_frame.width(), inner.top()),
                             QRect(0, inner.bottom() + 1, m_frame.width(), m_frame.height() - inner.bottom() - 1),
                             QRect(0, inner.top(), inner.left(), inner.height()),
                             QRect(inner.right() + 1, inner.top(), m_frame.width() - inner.right() - 1, inner.height())};
    // A margin of no height has bottom() one less than top(), so its loop does not run; one of no
    // width fills nothing.
    for (const QRect &m : margins) {
        for (int y = m.top(); y <= m.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
            std::fill(row + m.left(), row + m.left() + m.width(), margin);
        }
    }
    redraw(picture, QRegion(picture.rect()), frame);
}

QRegion ScreenFit::redraw(const QImage &picture, const QRegion &changed, QImage &frame) const
{
    Q_ASSERT(fits() && picture.depth() == 32 && frame.format() == picture.format());
    QRegion covered;
    // Clipping keeps the reads inside the picture, and a region's rectangles do not overlap, so no
    // pixel is enlarged twice.
    for (const QRect &r : changed & QRegion(picture.rect())) {
        const QRect target = placed(r);
        // Both pointers start at the rectangle's first pixel, while the strides remain those of
        // the whole images.
        PixelScale::scalePlane<QRgb>(picture.constScanLine(r.top()) + r.left() * sizeof(QRgb), picture.bytesPerLine(),
                                     r.width(), r.height(), m_factor,
                                     frame.scanLine(target.top()) + target.left() * sizeof(QRgb), frame.bytesPerLine());
        covered += target;
    }
    return covered;
}
