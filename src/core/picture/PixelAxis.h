#pragma once

#include "PixelMath.h"

#include <cstdint>
#include <functional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
        int i = 0;
#ifdef __SSE2__
        // Four points at a time, each with the very operations of the loop
        // below (IEEE double, no contraction): the same guesses, the same
        // confirmations.
        const __m128d originV = _mm_set1_pd(origin);
        const __m128d scaleV = _mm_set1_pd(scale);
        const __m128d offsetV = _mm_set1_pd(offset);
        const __m128d lowV = _mm_set1_pd(-1.0);
        const __m128d extentV = _mm_set1_pd(extent);
        const __m128 signV = _mm_set1_ps(sign);
        const __m128i unconfirmedV = _mm_set1_epi32(Unconfirmed);
        __m128i anyUnconfirmed = _mm_setzero_si128();
        // Every lane reads two edges: an axis of no pixels has but one.
        for (; m_extent > 0 && i + 4 <= count; i += 4) {
            const __m128 xs = _mm_loadu_ps(x + i);
            const __m128 us = _mm_mul_ps(signV, xs);
            const __m128d low = _mm_add_pd(offsetV, _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(xs), originV), scaleV));
            const __m128d high = _mm_add_pd(
                offsetV, _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(xs, xs)), originV), scaleV));
            // NaN is in no range.
            const __m128d lowIn = _mm_and_pd(_mm_cmpgt_pd(low, lowV), _mm_cmplt_pd(low, extentV));
            const __m128d highIn = _mm_and_pd(_mm_cmpgt_pd(high, lowV), _mm_cmplt_pd(high, extentV));
            const __m128 inRange = _mm_shuffle_ps(_mm_castpd_ps(lowIn), _mm_castpd_ps(highIn), _MM_SHUFFLE(2, 0, 2, 0));
            // Truncated toward zero, as the conversion to size_t does in range;
            // out of range the index is 0, looked at and not taken.
            const __m128i guesses = _mm_and_si128(
                _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high)), _mm_castps_si128(inRange));
            alignas(16) int g[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(g), guesses);
            const __m128 below = _mm_setr_ps(edges[g[0]], edges[g[1]], edges[g[2]], edges[g[3]]);
            const __m128 above = _mm_setr_ps(edges[g[0] + 1], edges[g[1] + 1], edges[g[2] + 1], edges[g[3] + 1]);
            const __m128 confirmed = _mm_and_ps(inRange, _mm_and_ps(_mm_cmple_ps(below, us), _mm_cmplt_ps(us, above)));
            const __m128i yes = _mm_castps_si128(confirmed);
            anyUnconfirmed = _mm_or_si128(anyUnconfirmed, _mm_andnot_si128(yes, _mm_set1_epi32(-1)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i),
                             _mm_or_si128(_mm_and_si128(yes, guesses), _mm_andnot_si128(yes, unconfirmedV)));
        }
        unconfirmed = _mm_movemask_epi8(anyUnconfirmed) != 0;
#endif
        for (; i < count; ++i) {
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
