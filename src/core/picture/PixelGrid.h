#pragma once

#include "PixelAxis.h"

#include <QPoint>

#include <optional>

// A world-to-pixel mapping's two axes over one picture: the pixel of a point
// inside the picture, as the mapping gives it, for drawing many points.
class PixelGrid
{
public:
    PixelGrid(PixelAxis columns, PixelAxis rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

    // None when the point has no pixel inside the picture. Always inlined:
    // returned through memory, the answer stalled every point's drawing on
    // reading back what had just been stored.
    [[gnu::always_inline]] std::optional<QPoint> pixel(float x, float y) const
    {
        const int column = m_columns.pixel(x);
        const int row = m_rows.pixel(y);
        if (column < 0 || row < 0)
            return std::nullopt;
        return QPoint(column, row);
    }

    // The columns and rows of count points, -1 where pixel() gives none:
    // pixel(x[i], y[i]) is (columns[i], rows[i]) when both are >= 0.
    void pixels(const float *x, const float *y, int count, int *columns, int *rows) const
    {
        m_columns.pixels(x, count, columns);
        m_rows.pixels(y, count, rows);
    }

private:
    PixelAxis m_columns;
    PixelAxis m_rows;
};
