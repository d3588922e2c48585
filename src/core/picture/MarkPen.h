#pragma once

#include "MarkStyle.h"

#include <QPoint>

#include <cstdint>
#include <cstdlib>

// The pixels a mark covers on the picture, given one by one to a callback:
// a point's square, and a line's pixels as the classic integer line
// (Bresenham's) steps from one point's pixel to the next, each widened to a
// square of the line's width. A square of side n around pixel p runs from
// p - (n - 1) / 2 to p + n / 2 on both axes. Pixels off the picture are
// given too; whoever sets them drops them.
class MarkPen
{
public:
    explicit MarkPen(const MarkStyle &style) : m_style(style) {}

    const MarkStyle &style() const { return m_style; }

    template <typename Put>
    static void square(QPoint p, int side, Put &&put)
    {
        const int from = (side - 1) / 2;
        for (int dy = -from; dy < side - from; ++dy)
            for (int dx = -from; dx < side - from; ++dx)
                put(QPoint(p.x() + dx, p.y() + dy));
    }

    // The point's own square.
    template <typename Put>
    void point(QPoint p, Put &&put) const
    {
        square(p, m_style.pointSize, put);
    }

    // A jump longer than this many pixels on either axis (a point far off
    // the picture and back) draws no line, so that no step costs more than
    // a few lines across the picture.
    static constexpr int LongestLine = 1 << 15;

    // The line from `from` to `to`, both ends included.
    template <typename Put>
    void line(QPoint from, QPoint to, Put &&put) const
    {
        if (std::abs(std::int64_t(to.x()) - from.x()) > LongestLine
            || std::abs(std::int64_t(to.y()) - from.y()) > LongestLine)
            return;
        int x = from.x();
        int y = from.y();
        const int dx = std::abs(to.x() - x);
        const int dy = -std::abs(to.y() - y);
        const int sx = x < to.x() ? 1 : -1;
        const int sy = y < to.y() ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            square(QPoint(x, y), m_style.lineWidth, put);
            if (x == to.x() && y == to.y())
                return;
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

private:
    MarkStyle m_style;
};
