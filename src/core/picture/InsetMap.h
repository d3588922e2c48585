#pragma once

#include "PixelMath.h"

#include <QPoint>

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
    // Throws "Division by zero" when an inset range has equal ends (x first).
    InsetMap(float width, const InsetParameters &p);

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
        using PixelMath::Extended;
        const auto column = PixelMath::truncate((Extended(x) - m_p.lxs) * m_ikx + m_left);
        const auto row = PixelMath::truncate(Extended(m_bottom) - (Extended(y) - m_p.lys) * m_iky);
        if (!column || !row)
            return std::nullopt;
        return QPoint(*column, *row);
    }

private:
    InsetParameters m_p;
    float m_left;
    float m_bottom;
    float m_ikx;
    float m_iky;
};
