#pragma once

#include "FilePalette.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

// The one picture everything is drawn on. It remembers what changed since the
// screen last followed it, pixel by pixel while that stays cheap, so that the
// view repaints only those pixels and not the box around scattered ones.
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
        if (!p || uint(p->x()) >= uint(m_image.width()) || uint(p->y()) >= uint(m_image.height()))
            return;
        reinterpret_cast<QRgb *>(m_image.scanLine(p->y()))[p->x()] = toRgb(colour);
        if (!m_wholeBox) {
            if (m_changedPixels.size() < MaxTrackedPixels)
                m_changedPixels.push_back(*p);
            else
                m_wholeBox = true;
        }
        m_changedBox |= QRect(*p, QSize(1, 1));
    }

    void markChanged(const QRect &r)
    {
        m_changedBox |= r;
        m_wholeBox = true;
    }
    void markAllChanged() { markChanged(m_image.rect()); }

    // What changed since the last call, forgetting it.
    QRegion takeChanged();

private:
    static constexpr std::size_t MaxTrackedPixels = 4096;

    QImage m_image;
    std::vector<QPoint> m_changedPixels;
    QRect m_changedBox;
    bool m_wholeBox = false; // the box, not the pixels, is what changed
};
