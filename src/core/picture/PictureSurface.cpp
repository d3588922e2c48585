#include "PictureSurface.h"

#include "PixelRun.h"

#include <algorithm>

namespace {
std::uint64_t surfacesMade = 0;
}

PictureSurface::PictureSurface(QSize size)
    : m_image(size, QImage::Format_RGB32), m_id(++surfacesMade),
      m_blockColumns((m_image.width() + BlockSide - 1) / BlockSide),
      m_blockStamps(std::size_t(m_blockColumns) * std::size_t((m_image.height() + BlockSide - 1) / BlockSide), 0)
{
    m_image.fill(Qt::white);
    m_changedPixels = std::make_unique_for_overwrite<QPoint[]>(MaxTrackedPixels);
}

void PictureSurface::setPixel(const std::optional<QPoint> &p, BgrColour colour)
{
    if (p && uint(p->x()) < uint(m_image.width()) && uint(p->y()) < uint(m_image.height()))
        PixelRun(*this).set(p, colour);
}

void PictureSurface::markChanged(const QRect &r)
{
    m_changedBox |= r;
    m_wholeBox = true;
    const QRect in = r & m_image.rect();
    if (in.isEmpty())
        return;
    ++m_changeCount;
    for (int by = in.top() / BlockSide; by <= in.bottom() / BlockSide; ++by) {
        std::uint64_t *row = m_blockStamps.data() + std::size_t(by) * std::size_t(m_blockColumns);
        std::fill(row + in.left() / BlockSide, row + in.right() / BlockSide + 1, m_changeCount);
    }
}

QRegion PictureSurface::changedSince(std::uint64_t count) const
{
    std::vector<QRect> rects;
    const QRect all = m_image.rect();
    for (std::size_t i = 0; i < m_blockStamps.size(); ++i) {
        if (m_blockStamps[i] <= count)
            continue;
        const int bx = int(i % std::size_t(m_blockColumns));
        const int by = int(i / std::size_t(m_blockColumns));
        // A run of blocks in a row makes one rectangle.
        std::size_t end = i + 1;
        while (end < m_blockStamps.size() && end % std::size_t(m_blockColumns) != 0 && m_blockStamps[end] > count)
            ++end;
        rects.push_back(QRect(bx * BlockSide, by * BlockSide, int(end - i) * BlockSide, BlockSide) & all);
        i = end - 1;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion PictureSurface::takeChanged()
{
    QRegion region;
    if (m_wholeBox) {
        region = m_changedBox;
    } else if (m_changedPixelCount != 0) {
        // QRegion::setRects wants y-x sorted rectangles that do not overlap.
        auto yx = [](const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); };
        QPoint *const first = m_changedPixels.get();
        std::sort(first, first + m_changedPixelCount, yx);
        QPoint *const last = std::unique(first, first + m_changedPixelCount);
        std::vector<QRect> rects;
        rects.reserve(std::size_t(last - first));
        for (const QPoint *p = first; p != last; ++p)
            rects.emplace_back(*p, QSize(1, 1));
        region.setRects(rects.data(), int(rects.size()));
    }
    m_changedPixelCount = 0;
    m_changedBox = QRect();
    m_wholeBox = false;
    return region;
}
