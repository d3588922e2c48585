/*
 * Holds a picture in a buffer of its own and keeps two records of what changed in it. Tile stamps
 * from a running count let several readers each ask changedSince() with the count they last saw.
 * The box and pixel list serve a single reader, as takeChanged() empties them. Single pixels are
 * written through PixelBatch, whole-picture changes through edit().
 */
#include "PictureSurface.h"

#include "LargeBuffer.h"
#include "PixelBatch.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

std::uint64_t surfacesMade = 0;

// The picture's pixels in a buffer of their own, which the image frees
// when its last copy goes.
QImage imageOnLargeBuffer(QSize size)
{
    // Four bytes a pixel for RGB32, computed in the wider type; negative sides count as zero.
    const qsizetype bytesPerLine = qsizetype(std::max(size.width(), 0)) * 4;
    auto buffer = std::make_unique<LargeBuffer>(std::size_t(bytesPerLine) * std::size_t(std::max(size.height(), 0)));
    QImage image(static_cast<uchar *>(buffer->data()), size.width(), size.height(), bytesPerLine,
                 QImage::Format_RGB32, [](void *b) { delete static_cast<LargeBuffer *>(b); }, buffer.get());
    // A null image never runs the cleanup, so the buffer then stays with the unique_ptr, which
    // frees it.
    if (!image.isNull())
        buffer.release(); // the image's now
    return image;
}

} // namespace

PictureSurface::PictureSurface(QSize size)
    : m_image(imageOnLargeBuffer(size)), m_id(++surfacesMade),
      m_tileColumns((m_image.width() + TileSide - 1) / TileSide),
      m_tileStamps(std::size_t(m_tileColumns) * std::size_t((m_image.height() + TileSide - 1) / TileSide), 0)
{
    m_image.fill(Qt::white);
    m_changedPixels = std::make_unique_for_overwrite<QPoint[]>(MaxTrackedPixels);
}

// The casts to uint test both bounds at once: -1 becomes a huge number and fails.
bool PictureSurface::setPixel(const std::optional<QPoint> &p, BgrColour colour)
{
    // An outside pixel does not even start a run, which would unshare the picture.
    return p && uint(p->x()) < uint(m_image.width()) && uint(p->y()) < uint(m_image.height())
        && PixelBatch(*this).set(p, colour);
}

QImage PictureSurface::keptCopy() const
{
    QImage kept = imageOnLargeBuffer(m_image.size());
    // The single memcpy below needs the same line length and format on both sides.
    if (kept.isNull() || kept.bytesPerLine() != m_image.bytesPerLine() || kept.format() != m_image.format())
        return m_image.copy();
    std::memcpy(kept.bits(), m_image.constBits(), std::size_t(m_image.sizeInBytes()));
    return kept;
}

void PictureSurface::markChanged(const QRect &r)
{
    // Added uncut, so takeChanged() may return a box that reaches beyond the picture.
    m_changedBox |= r;
    m_wholeBox = true;
    const QRect in = r & m_image.rect();
    if (in.isEmpty())
        return;
    // Raised before stamping, so the tiles count as newer than any count read earlier.
    ++m_changeCount;
    for (int by = in.top() / TileSide; by <= in.bottom() / TileSide; ++by) {
        std::uint64_t *row = m_tileStamps.data() + std::size_t(by) * std::size_t(m_tileColumns);
        std::fill(row + in.left() / TileSide, row + in.right() / TileSide + 1, m_changeCount);
    }
}

void PictureSurface::fill(const QColor &colour)
{
    edit(m_image.rect(), [&](QImage &image) { image.fill(colour); });
}

void PictureSurface::restore(const QImage &kept)
{
    if (kept.size() != m_image.size() || kept.format() != m_image.format())
        return;
    // Shares the pixels with `kept` until either is written to.
    edit(m_image.rect(), [&](QImage &image) { image = kept; });
}

QRegion PictureSurface::changedSince(std::uint64_t count) const
{
    std::vector<QRect> rects;
    const QRect all = m_image.rect();
    for (std::size_t i = 0; i < m_tileStamps.size(); ++i) {
        if (m_tileStamps[i] <= count)
            continue;
        const int bx = int(i % std::size_t(m_tileColumns));
        const int by = int(i / std::size_t(m_tileColumns));
        // A run of tiles in a row makes one rectangle.
        std::size_t end = i + 1;
        // Stops at the end of a tile row, since the next index starts a new one at the left.
        while (end < m_tileStamps.size() && end % std::size_t(m_tileColumns) != 0 && m_tileStamps[end] > count)
            ++end;
        rects.push_back(QRect(bx * TileSide, by * TileSide, int(end - i) * TileSide, TileSide) & all);
        i = end - 1;
    }
    QRegion region;
    // Index order already gives the y-x sorted, separate rectangles setRects() needs.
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
        // A pixel set twice would give two overlapping rectangles.
        QPoint *const last = std::unique(first, first + m_changedPixelCount);
        std::vector<QRect> rects;
        rects.reserve(std::size_t(last - first));
        for (const QPoint *p = first; p != last; ++p)
            rects.emplace_back(*p, QSize(1, 1));
        region.setRects(rects.data(), int(rects.size()));
    }
    // The tile stamps stay, so changedSince() is unaffected.
    m_changedPixelCount = 0;
    m_changedBox = QRect();
    m_wholeBox = false;
    return region;
}
