#pragma once

#include "PixelMath.h"

#include <QPoint>

#include <optional>

// The main world-to-pixel mapping: x from xa (column 0) to xb (column W),
// y from ya (row H) to yb (row 0).
class PlotMap
{
public:
    // Throws "Division by zero" when a range has equal ends.
    PlotMap(float width, float height, float xa, float xb, float ya, float yb);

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
        using PixelMath::Extended;
        const auto column = PixelMath::truncate((Extended(x) - xa) * m_kx);
        const auto row = PixelMath::truncate(Extended(m_height) - (Extended(y) - ya) * m_ky);
        if (!column || !row)
            return std::nullopt;
        return QPoint(*column, *row);
    }

private:
    float m_height;
    float m_xa;
    float m_ya;
    float m_kx;
    float m_ky;
};
