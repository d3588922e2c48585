#pragma once

#include "PixelGrid.h"
#include "PixelMath.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <optional>

// The main world-to-pixel mapping: x from xa (column 0) to xb (column W),
// y from ya (row H) to yb (row 0).
class PlotMap
{
public:
    // Throws "Division by zero" when a range has equal ends, and "Floating
    // point overflow" when its scale is beyond the floats.
    PlotMap(float width, float height, float xa, float xb, float ya, float yb);

    // The scale of one axis, pixels over the range, as the mapping takes it;
    // throws as the constructor does.
    static float scale(float pixels, float from, float to);

    float kx() const { return m_kx; }
    float ky() const { return m_ky; }
    float height() const { return m_height; }

    // The pixel of a world point; none when a coordinate is beyond the 32-bit
    // range or was never read (NaN). Bounds of the picture are not tested here.
    std::optional<QPoint> map(float x, float y) const { return mapFrom(x, y, m_xa, m_ya); }

    // The same with the left and bottom ends given anew, scales unchanged.
    // Inline: it runs for every point of every step.
    std::optional<QPoint> mapFrom(float x, float y, float xa, float ya) const
    {
        const auto column = PixelMath::truncate(columnValue(x, xa));
        const auto row = PixelMath::truncate(rowValue(y, ya));
        if (!column || !row)
            return std::nullopt;
        return QPoint(*column, *row);
    }

    // The values mapFrom truncates to a column and a row.
    PixelMath::Extended columnValue(float x, float xa) const { return (PixelMath::Extended(x) - xa) * m_kx; }
    PixelMath::Extended rowValue(float y, float ya) const
    {
        return PixelMath::Extended(m_height) - (PixelMath::Extended(y) - ya) * m_ky;
    }

    // map() over a picture of the given size, for drawing many points: the
    // same pixels inside the picture.
    PixelGrid grid(QSize picture) const;

    // The world point at a place of the picture, in pixels from the top-left
    // corner: (c + 0.5, r + 0.5) is the middle of the world area that map()
    // sends to pixel (c, r).
    QPointF unmap(QPointF place) const;

private:
    float m_height;
    float m_xa;
    float m_ya;
    float m_kx;
    float m_ky;
};
