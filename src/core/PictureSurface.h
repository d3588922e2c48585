#pragma once

#include "FilePalette.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

// The one picture everything is drawn on. It remembers the area changed since
// the screen last followed it, so that the view repaints only that area.
class PictureSurface
{
public:
    // The laid-out size of the picture.
    static constexpr int DefaultWidth = 810;
    static constexpr int DefaultHeight = 683;

    explicit PictureSurface(QSize size = QSize(DefaultWidth, DefaultHeight));

    const QImage &image() const { return m_image; }
    QImage &image() { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Sets one pixel; a pixel outside the picture, or none at all, is no change.
    void setPixel(const std::optional<QPoint> &p, BgrColour colour)
    {
        if (!p || !m_image.rect().contains(*p))
            return;
        reinterpret_cast<QRgb *>(m_image.scanLine(p->y()))[p->x()] = toRgb(colour);
        m_dirty |= QRect(*p, QSize(1, 1));
    }

    void markChanged(const QRect &r) { m_dirty |= r; }
    void markAllChanged() { m_dirty = m_image.rect(); }

    // The area changed since the last call, and forget it.
    QRect takeChanged()
    {
        const QRect r = m_dirty;
        m_dirty = QRect();
        return r;
    }

private:
    QImage m_image;
    QRect m_dirty;
};
