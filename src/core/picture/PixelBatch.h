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
    // What a batch writes and notes at every pixel set.
    struct Books
    {
        unsigned width;
        unsigned height;
        uchar *bits;
        qsizetype stride;
        std::uint64_t stamp;
        std::uint64_t *stamps;
        std::size_t tileColumns;
        std::size_t tracked; // pixels in the list, MaxTrackedPixels + 1 once it overflowed
        QPoint *track;
        int left = INT_MAX;
        int right = INT_MIN;
        int top = INT_MAX;
        int bottom = INT_MIN;

        [[gnu::always_inline]] bool inside(int x, int y) const { return unsigned(x) < width && unsigned(y) < height; }
        // (x, y) lies inside the picture.
        [[gnu::always_inline]] void put(int x, int y, QRgb rgb)
        {
            reinterpret_cast<QRgb *>(bits + std::ptrdiff_t(y) * stride)[x] = rgb;
            stamps[std::size_t(unsigned(y) / PictureSurface::TileSide) * tileColumns +
                   std::size_t(unsigned(x) / PictureSurface::TileSide)] = stamp;
            // Past the list's room only the box counts; the count goes on so
            // that the end of the batch can tell.
            if (tracked < PictureSurface::MaxTrackedPixels)
                track[tracked] = QPoint(x, y);
            tracked += tracked <= PictureSurface::MaxTrackedPixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    };

public:
    // The most changed pixels a batch lists; past them only their box counts.
    static constexpr std::size_t MaxListed = PictureSurface::MaxTrackedPixels;

    explicit PixelBatch(PictureSurface &surface)
        : m_surface(surface), m_books{unsigned(surface.m_image.width()),
                                      unsigned(surface.m_image.height()),
                                      surface.m_image.bits(),
                                      surface.m_image.bytesPerLine(),
                                      surface.m_changeCount + 1,
                                      surface.m_tileStamps.data(),
                                      std::size_t(surface.m_tileColumns),
                                      surface.m_wholeBox ? PictureSurface::MaxTrackedPixels
                                                         : surface.m_changedPixelCount,
                                      surface.m_changedPixels.get()}
    {
    }
    ~PixelBatch()
    {
        if (!m_surface.m_wholeBox) {
            m_surface.m_changedPixelCount = std::min(m_books.tracked, PictureSurface::MaxTrackedPixels);
            m_surface.m_wholeBox = m_books.tracked > PictureSurface::MaxTrackedPixels;
        }
        if (m_books.left > m_books.right)
            return;
        m_surface.m_changeCount = m_books.stamp;
        m_surface.m_changedBox |= QRect(QPoint(m_books.left, m_books.top), QPoint(m_books.right, m_books.bottom));
    }
    PixelBatch(const PixelBatch &) = delete;
    PixelBatch &operator=(const PixelBatch &) = delete;

    // A pixel outside the picture, or none at all, is no change. Says
    // whether the pixel was set.
    [[gnu::always_inline]] bool set(const std::optional<QPoint> &p, BgrColour colour)
    {
        if (!p || !m_books.inside(p->x(), p->y()))
            return false;
        m_books.put(p->x(), p->y(), toRgb(colour));
        return true;
    }

    // The same as set() for pixels known to lie inside the picture, in a
    // tight loop: the batch's notes are held in this local object meanwhile,
    // where the compiler keeps them in registers (the pixels written could
    // otherwise alias them), and go back to the batch when it ends. The batch
    // takes no other pixel while one lives.
    class Inside
    {
    public:
        explicit Inside(PixelBatch &batch) : m_batch(batch), m_books(batch.m_books) {}
        ~Inside() { m_batch.m_books = m_books; }
        Inside(const Inside &) = delete;
        Inside &operator=(const Inside &) = delete;
        [[gnu::always_inline]] void set(int x, int y, QRgb rgb) { m_books.put(x, y, rgb); }
        // Pixels along one line, y inside the picture: the line's place and
        // its tiles are found once, not at every pixel.
        [[gnu::always_inline]] void line(int y)
        {
            m_line = reinterpret_cast<QRgb *>(m_books.bits + std::ptrdiff_t(y) * m_books.stride);
            m_lineStamps = m_books.stamps + std::size_t(unsigned(y) / PictureSurface::TileSide) * m_books.tileColumns;
            m_y = y;
            m_books.top = std::min(m_books.top, y);
            m_books.bottom = std::max(m_books.bottom, y);
        }
        // A square of side pixels, wholly inside the picture, line by line.
        // Once the batch's list of pixels has overflowed, only its box and
        // tiles are noted, once for the square.
        template <int Side>
        [[gnu::always_inline]] void setSquare(int left, int top, QRgb rgb)
        {
            if (m_books.tracked <= PictureSurface::MaxTrackedPixels) {
                for (int y = top; y < top + Side; ++y) {
                    line(y);
                    for (int x = left; x < left + Side; ++x)
                        setOnLine(x, rgb);
                }
                return;
            }
            for (int y = top; y < top + Side; ++y) {
                QRgb *to = reinterpret_cast<QRgb *>(m_books.bits + std::ptrdiff_t(y) * m_books.stride) + left;
                for (int x = 0; x < Side; ++x)
                    to[x] = rgb;
            }
            const int right = left + Side - 1;
            const int bottom = top + Side - 1;
            for (unsigned ty = unsigned(top) / PictureSurface::TileSide;
                 ty <= unsigned(bottom) / PictureSurface::TileSide; ++ty) {
                for (unsigned tx = unsigned(left) / PictureSurface::TileSide;
                     tx <= unsigned(right) / PictureSurface::TileSide; ++tx)
                    m_books.stamps[ty * m_books.tileColumns + tx] = m_books.stamp;
            }
            m_books.left = std::min(m_books.left, left);
            m_books.right = std::max(m_books.right, right);
            m_books.top = std::min(m_books.top, top);
            m_books.bottom = std::max(m_books.bottom, bottom);
        }
        // The caller has set pixels straight into the picture's lines
        // (pixels()), more than the list of changed pixels holds, within
        // the box given, and stamped their tiles (tileStamps(), stamp()).
        void setMany(int left, int top, int right, int bottom)
        {
            m_books.tracked = PictureSurface::MaxTrackedPixels + 1;
            m_books.left = std::min(m_books.left, left);
            m_books.right = std::max(m_books.right, right);
            m_books.top = std::min(m_books.top, top);
            m_books.bottom = std::max(m_books.bottom, bottom);
        }
        // Whether the lines of 32-bit pixels follow each other without a
        // gap, so that pixels() is one array of them.
        bool contiguous() const { return m_books.stride == qsizetype(m_books.width) * 4; }
        QRgb *pixels() const { return reinterpret_cast<QRgb *>(m_books.bits); }
        std::uint64_t *tileStamps() const { return m_books.stamps; }
        std::size_t tileColumns() const { return m_books.tileColumns; }
        std::uint64_t stamp() const { return m_books.stamp; }
        // x inside the picture, on the line last given.
        [[gnu::always_inline]] void setOnLine(int x, QRgb rgb)
        {
            m_line[x] = rgb;
            m_lineStamps[unsigned(x) / PictureSurface::TileSide] = m_books.stamp;
            if (m_books.tracked < PictureSurface::MaxTrackedPixels)
                m_books.track[m_books.tracked] = QPoint(x, m_y);
            m_books.tracked += m_books.tracked <= PictureSurface::MaxTrackedPixels;
            m_books.left = std::min(m_books.left, x);
            m_books.right = std::max(m_books.right, x);
        }
        // Any pixel; says whether it was inside, and so set.
        [[gnu::always_inline]] bool setIfInside(int x, int y, QRgb rgb)
        {
            if (!m_books.inside(x, y))
                return false;
            m_books.put(x, y, rgb);
            return true;
        }

    private:
        PixelBatch &m_batch;
        Books m_books;
        QRgb *m_line = nullptr;
        std::uint64_t *m_lineStamps = nullptr;
        int m_y = 0;
    };

private:
    PictureSurface &m_surface;
    Books m_books;
};
