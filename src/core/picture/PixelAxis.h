#pragma once

#include "PixelMath.h"

#include <cstdint>
#include <functional>
#include <vector>

// One axis of a world-to-pixel mapping, for drawing many points with it:
// the pixel a coordinate falls in, among `extent` pixels, exactly as the
// mapping's extended-precision value truncated toward zero gives it, without
// any extended arithmetic per point.
//
// The mapped value only grows (or only shrinks) with the coordinate, since
// every rounding in it is monotone. So each pixel's coordinates form one
// interval of floats, and the axis keeps the edges between them, found once
// with the mapping's own arithmetic. A point's pixel is then guessed in
// double precision and confirmed by two exact float comparisons against its
// edges; a guess that is not confirmed is looked up among all edges.
class PixelAxis
{
public:
    // The mapped value of a coordinate, in extended precision, before
    // truncation.
    using Value = std::function<PixelMath::Extended(float)>;

    // value(x) is about offset + (x - origin) * scale: that is only used to
    // guess, and a scale of 0, infinity or NaN leaves every point to the
    // exact mapping.
    PixelAxis(int extent, const Value &value, float origin, float scale, float offset);

    // The pixel of x in [0, extent), or -1 when it has none there.
    [[gnu::always_inline]] int pixel(float x) const
    {
        if (!m_guessing)
            return exactPixel(x);
        const float u = m_increasing ? x : -x;
        const double guess = m_offset + (double(x) - m_origin) * m_scale;
        if (guess > -1.0 && guess < m_extent) {
            const auto c = std::size_t(guess);
            if (m_edges[c] <= u && u < m_edges[c + 1])
                return int(c);
        }
        return lookUp(u);
    }

    // pixel() of x[0 .. count) into out, in one loop that keeps the axis in
    // registers: the guesses of many points overlap.
    void pixels(const float *x, int count, int *out) const
    {
        if (!m_guessing) {
            for (int i = 0; i < count; ++i)
                out[i] = exactPixel(x[i]);
            return;
        }
        constexpr int Unconfirmed = -2;
        const float *const edges = m_edges.data();
        const double origin = m_origin;
        const double scale = m_scale;
        const double offset = m_offset;
        const double extent = m_extent;
        const float sign = m_increasing ? 1.0f : -1.0f;
        bool unconfirmed = false;
        for (int i = 0; i < count; ++i) {
            const float u = sign * x[i];
            const double guess = offset + (double(x[i]) - origin) * scale;
            int c = Unconfirmed;
            if (guess > -1.0 && guess < extent) {
                const auto g = std::size_t(guess);
                if (edges[g] <= u && u < edges[g + 1])
                    c = int(g);
            }
            unconfirmed |= c == Unconfirmed;
            out[i] = c;
        }
        if (!unconfirmed)
            return;
        for (int i = 0; i < count; ++i) {
            if (out[i] == Unconfirmed)
                out[i] = lookUp(sign * x[i]);
        }
    }

private:
    int lookUp(float u) const;
    int exactPixel(float x) const;

    int m_extent;
    Value m_value;
    bool m_guessing;
    bool m_increasing;
    double m_origin;
    double m_scale;
    double m_offset;
    // With u = x where the value grows with x and u = -x where it shrinks:
    // the pixel of x is c exactly when m_edges[c] <= u < m_edges[c + 1].
    std::vector<float> m_edges;
};
