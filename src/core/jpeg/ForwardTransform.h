#pragma once

#include <QImage>

#include <array>
#include <cstdint>

// The quantized DCT coefficients of one 16x16 macroblock of an RGB32 picture,
// as libjpeg-turbo's baseline encoder computes them for 4:2:0 colour JPEGs
// with its accurate integer DCT: the same colour conversion, the same
// rounding when the colour differences are averaged, the same DCT arithmetic
// and the same quantization by reciprocals. Every step works within one
// macroblock, so a macroblock transformed alone gives the blocks the whole
// picture's encode gives. JpegSeries checks that against the library's own
// output before it relies on it.
class ForwardTransform
{
public:
    using Block = std::array<std::int16_t, 64>; // natural (row by row) order
    using Table = std::array<std::uint16_t, 64>;

    // The quantization tables of the luminance and the colour differences,
    // in natural order, as the JPEG header gives them.
    ForwardTransform(const Table &luminance, const Table &chrominance);

    // The four luminance blocks (left to right, top to bottom) and the Cb
    // and Cr blocks of macroblock (mx, my). Pixels beyond the picture's right
    // and bottom edges repeat its last column and row, as the encoder pads.
    void transform(const QImage &picture, int mx, int my, Block (&blocks)[6]) const;
    // The same, one value at a time as on processors without SSE2; the
    // vector code is checked against it.
    void transformPortable(const QImage &picture, int mx, int my, Block (&blocks)[6]) const;

private:
    using Pixels = QRgb[16][16];
    // Where a macroblock's pixels and colour difference rows come from.
    struct Source
    {
        Pixels pixels; // the picture's edges already repeated
        int upper[8]; // the two pixel rows that each colour difference row averages
        int lower[8];
    };
    // Division by eight times a table value, rounded to nearest, as a
    // multiplication by a 16-bit reciprocal: ((|x| + correction) *
    // reciprocal) >> shift, where scale is 2 to the power 32 - shift.
    struct Divisors
    {
        alignas(16) std::array<std::uint16_t, 64> reciprocal{};
        alignas(16) std::array<std::uint16_t, 64> correction{};
        alignas(16) std::array<std::uint16_t, 64> scale{};
        std::array<std::uint8_t, 64> shift{};
    };
    static Divisors divisorsOf(const Table &table);
    static void sourceOf(const QImage &picture, int mx, int my, Source &source);
    void portable(const Source &source, Block (&blocks)[6]) const;
#ifdef __SSE2__
    void vector(const Source &source, Block (&blocks)[6]) const;
#endif

    Divisors m_luminance;
    Divisors m_chrominance;
};
