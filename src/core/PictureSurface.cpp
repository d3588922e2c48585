/*
 * Starts the picture white and hands out the changes gathered since the last call, as one box or
 * as single pixels.
 */
#include "PictureSurface.h"

#include <algorithm>

PictureSurface::PictureSurface(QSize size) : m_image(size, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    m_changedPixels.reserve(MaxTrackedPixels);
}

QRegion PictureSurface::takeChanged()
{
    QRegion region;
    if (m_wholeBox) {
        // setPixel grows the box even while it tracks pixels, so it also covers those set before
        // the limit was reached.
        region = m_changedBox;
    } else if (!m_changedPixels.empty()) {
        // QRegion::setRects wants y-x sorted rectangles that do not overlap.
        auto yx = [](const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
        std::sort(m_changedPixels.begin(), m_changedPixels.end(), yx);
        // std::unique drops only equal neighbours, hence the sort first.
        m_changedPixels.erase(std::unique(m_changedPixels.begin(), m_changedPixels.end()), m_changedPixels.end());
        std::vector<QRect> rects;
        rects.reserve(m_changedPixels.size());
        for (const QPoint &p : m_changedPixels)
            rects.emplace_back(p, QSize(1, 1));
        region.setRects(rects.data(), int(rects.size()));
    }
    m_changedPixels.clear();
    m_changedBox = QRect();
    m_wholeBox = false;
    return region;
}
