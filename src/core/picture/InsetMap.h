#pragma once

#include "PixelGrid.h"
#include "PixelMath.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>

// The inset's seven parameters as the panel gives them: the square's left and
// top edge and side as fractions of the picture width, and its world window.
struct InsetParameters
{
    float lx = 0, ly = 0, sl = 0;
    float lxs = 0, lxe = 0, lys = 0, lye = 0;
};

// The magnified inset's world-to-pixel mapping. Its place and size are all
// measured in picture widths, the vertical ones too.
class InsetMap
{
public:
    // Throws "Division by zero" when an inset range has equal ends (x first),
    // "Floating point overflow" when its scale is beyond the floats.
    InsetMap(float width, const InsetParameters &p);

    // The scale of one of its axes, as the mapping takes it; throws as the
    // constructor does.
    static float scale(float side, float from, float to, float width);

    float left() const { return m_left; }
    float bottom() const { return m_bottom; }
    float ikx() const { return m_ikx; }
    float iky() const { return m_iky; }
    const InsetParameters &parameters() const { return m_p; }

    // Strictly inside the inset's world window: a point on its border is out.
    bool contains(float x, float y) const
    {
        return m_p.lxs < x && x < m_p.lxe && m_p.lys < y && y < m_p.lye;
    }

    // The inset pixel of a point that contains() accepts.
    std::optional<QPoint> map(float x, float y) const
    {
        const auto column = PixelMath::truncate(columnValue(x));
        const auto row = PixelMath::truncate(rowValue(y));
        if (!column || !row)
            return std::nullopt;
        return QPoint(*column, *row);
    }

    // The values map() truncates to a column and a row.
    PixelMath::Extended columnValue(float x) const { return (PixelMath::Extended(x) - m_p.lxs) * m_ikx + m_left; }
    PixelMath::Extended rowValue(float y) const
    {
        return PixelMath::Extended(m_bottom) - (PixelMath::Extended(y) - m_p.lys) * m_iky;
    }

    // map() over a picture of the given size, for drawing many points: the
    // same pixels inside the picture.
    PixelGrid grid(QSize picture) const;

    // The inset's square on the picture, in pixels.
    QRectF square() const;
    // The world point at a place inside the square (the inverse of map()).
    QPointF unmap(QPointF place) const;

private:
    InsetParameters m_p;
    float m_width;
    float m_left;
    float m_bottom;
    float m_ikx;
    float m_iky;
};
