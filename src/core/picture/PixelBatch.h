#pragma once

#include "PictureSurface.h"

#include <algorithm>
#include <climits>

// Sets many pixels of a surface in one go, exactly as as many setPixel calls
// would (same pixels, same changed region, same changed tiles), for the
// drawing of one animation step. The picture is made unshared once, not at
// every pixel, and the batch counts as one change: no snapshot can be taken
// while it lives. Nothing else may draw on the surface meanwhile.
class PixelBatch
{
public:
    explicit PixelBatch(PictureSurface &surface)
        : m_surface(surface), m_bits(surface.m_image.bits()), m_stride(surface.m_image.bytesPerLine()),
          m_width(unsigned(surface.m_image.width())), m_height(unsigned(surface.m_image.height())),
          m_stamp(surface.m_changeCount + 1), m_stamps(surface.m_tileStamps.data()),
          m_tileColumns(std::size_t(surface.m_tileColumns)),
          m_tracked(surface.m_wholeBox ? PictureSurface::MaxTrackedPixels : surface.m_changedPixelCount),
          m_track(surface.m_changedPixels.get())
    {
    }
    ~PixelBatch()
    {
        if (!m_surface.m_wholeBox) {
            m_surface.m_changedPixelCount = std::min(m_tracked, PictureSurface::MaxTrackedPixels);
            m_surface.m_wholeBox = m_tracked > PictureSurface::MaxTrackedPixels;
        }
        if (m_left > m_right)
            return;
        m_surface.m_changeCount = m_stamp;
        m_surface.m_changedBox |= QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
    }
    PixelBatch(const PixelBatch &) = delete;
    PixelBatch &operator=(const PixelBatch &) = delete;

    // A pixel outside the picture, or none at all, is no change. Says
    // whether the pixel was set.
    [[gnu::always_inline]] bool set(const std::optional<QPoint> &p, BgrColour colour)
    {
        if (!p)
            return false;
        const int x = p->x();
        const int y = p->y();
        if (unsigned(x) >= m_width || unsigned(y) >= m_height)
            return false;
        reinterpret_cast<QRgb *>(m_bits + std::ptrdiff_t(y) * m_stride)[x] = toRgb(colour);
        m_stamps[std::size_t(y / PictureSurface::TileSide) * m_tileColumns +
                 std::size_t(x / PictureSurface::TileSide)] = m_stamp;
        // Past the list's room only the box counts; the count goes on so
        // that the end of the batch can tell.
        if (m_tracked < PictureSurface::MaxTrackedPixels)
            m_track[m_tracked] = *p;
        m_tracked += m_tracked <= PictureSurface::MaxTrackedPixels;
        m_left = std::min(m_left, x);
        m_right = std::max(m_right, x);
        m_top = std::min(m_top, y);
        m_bottom = std::max(m_bottom, y);
        return true;
    }

private:
    PictureSurface &m_surface;
    uchar *m_bits;
    qsizetype m_stride;
    unsigned m_width;
    unsigned m_height;
    std::uint64_t m_stamp;
    std::uint64_t *m_stamps;
    std::size_t m_tileColumns;
    std::size_t m_tracked; // pixels in the list, MaxTrackedPixels + 1 once it overflowed
    QPoint *m_track;
    int m_left = INT_MAX;
    int m_right = INT_MIN;
    int m_top = INT_MAX;
    int m_bottom = INT_MIN;
};
