#pragma once

#include "FilePalette.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The one picture everything is drawn on. It remembers what changed since the
// screen last followed it, pixel by pixel while that stays cheap, so that the
// view repaints only those pixels and not the box around scattered ones.
// It also stamps each tile with a running count at every change, so that
// whoever follows the picture (any number of screens and file series) can
// ask what changed since it last looked.
//
// Every change goes through the surface, so that none is missed: the picture
// is read-only from outside, and drawing happens in setPixel, fill or edit.
class PictureSurface
{
public:
    // The laid-out size of the picture.
    static constexpr int DefaultWidth = 810;
    static constexpr int DefaultHeight = 683;

    explicit PictureSurface(QSize size = QSize(DefaultWidth, DefaultHeight));
    // One picture, one record of its changes.
    PictureSurface(const PictureSurface &) = delete;
    PictureSurface &operator=(const PictureSurface &) = delete;

    const QImage &image() const { return m_image; }
    QRect rect() const { return m_image.rect(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Sets one pixel; a pixel outside the picture, or none at all, is no
    // change. Many pixels at once: PixelBatch.
    // Says whether the pixel was in the picture, and so set.
    bool setPixel(const std::optional<QPoint> &p, BgrColour colour);

    // A copy of the picture to keep, on memory of its own as the picture's:
    // laid on huge pages, it costs a tenth of a copy's page faults.
    QImage keptCopy() const;

    // Puts back a picture kept earlier, of the same size and format: every
    // pixel counts as changed.
    void restore(const QImage &kept);

    // Fills the whole picture with one colour.
    void fill(const QColor &colour);
    // Lets `draw` change the picture's pixels within `area` (with a painter
    // on the image, say; never its size or layout); the area counts as
    // changed, even when `draw` throws.
    template <typename Draw>
    void edit(const QRect &area, Draw &&draw)
    {
        const MarkOnExit mark{*this, area};
        draw(m_image);
    }

    // What changed since the last call, forgetting it.
    QRegion takeChanged();

    // Side of the tiles whose changes are counted: small enough that a
    // scattered trail marks little of the picture, large enough that the
    // stamps stay few and are scanned quickly.
    static constexpr int TileSide = 16;
    // Tells this surface from any other, for as long as the program runs.
    std::uint64_t id() const { return m_id; }
    // The number of changes so far.
    std::uint64_t changeCount() const { return m_changeCount; }
    // The tiles changed after changeCount() gave `count`, as y-x sorted
    // rectangles within the picture: no pixel outside them differs since.
    QRegion changedSince(std::uint64_t count) const;

private:
    friend class PixelBatch;
    static constexpr std::size_t MaxTrackedPixels = 4096;

    void markChanged(const QRect &r);
    struct MarkOnExit
    {
        PictureSurface &surface;
        QRect area;
        ~MarkOnExit() { surface.markChanged(area); }
    };

    QImage m_image;
    std::uint64_t m_id;
    std::uint64_t m_changeCount = 0;
    int m_tileColumns;
    std::vector<std::uint64_t> m_tileStamps; // row by row: the count at the tile's last change
    // The changed pixels while they are few; a fixed block, written in place.
    std::unique_ptr<QPoint[]> m_changedPixels;
    std::size_t m_changedPixelCount = 0;
    QRect m_changedBox;
    bool m_wholeBox = false; // the box, not the pixels, is what changed
};
