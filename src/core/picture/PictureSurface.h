#pragma once

#include "FilePalette.h"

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
// It also stamps each 16x16 block with a running count at every change, so
// that a snapshot series can compare only the blocks changed since its
// previous picture, however many screens or series follow the picture.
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

    // Sets one pixel; a pixel outside the picture, or none at all, is no
    // change. Many pixels at once: PixelRun.
    void setPixel(const std::optional<QPoint> &p, BgrColour colour);

    // Whoever draws on image() directly says where.
    void markChanged(const QRect &r);
    void markAllChanged() { markChanged(m_image.rect()); }

    // What changed since the last call, forgetting it.
    QRegion takeChanged();

    // Side of the blocks whose changes are counted.
    static constexpr int BlockSide = 16;
    // Tells this surface from any other, for as long as the program runs.
    std::uint64_t id() const { return m_id; }
    // The number of changes so far.
    std::uint64_t changeCount() const { return m_changeCount; }
    // The blocks changed after changeCount() gave `count`, as y-x sorted
    // rectangles within the picture: no pixel outside them differs since.
    QRegion changedSince(std::uint64_t count) const;

private:
    friend class PixelRun;
    static constexpr std::size_t MaxTrackedPixels = 4096;

    QImage m_image;
    std::uint64_t m_id;
    std::uint64_t m_changeCount = 0;
    int m_blockColumns;
    std::vector<std::uint64_t> m_blockStamps; // row by row: the count at the block's last change
    // The changed pixels while they are few; a fixed block, written in place.
    std::unique_ptr<QPoint[]> m_changedPixels;
    std::size_t m_changedPixelCount = 0;
    QRect m_changedBox;
    bool m_wholeBox = false; // the box, not the pixels, is what changed
};
