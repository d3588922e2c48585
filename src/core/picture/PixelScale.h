#pragma once

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Nearest-neighbour enlargement by a whole factor: every pixel becomes a
// K x K square of its colour, so points stay crisp squares and no colour is
// made up. Films and saved pictures both enlarge through it.
namespace PixelScale {

constexpr int MinFactor = 1;
constexpr int MaxFactor = 4;

// One row widened: each pixel written `Factor` times. A constant factor
// makes these plain stores; a fill of a run-time length is a call of
// memset for every pixel. An 8-bit pixel doubled or quadrupled is one
// store of a 16- or 32-bit word.
template <typename T, int Factor>
void widenRow(const T *in, int width, T *out)
{
    if constexpr (sizeof(T) == 1 && (Factor == 2 || Factor == 4)) {
        using Word = std::conditional_t<Factor == 2, std::uint16_t, std::uint32_t>;
        constexpr Word Repeat = Factor == 2 ? 0x0101u : 0x01010101u;
        for (int x = 0; x < width; ++x, out += Factor) {
            const Word word = Word(in[x]) * Repeat;
            std::memcpy(out, &word, sizeof word);
        }
    } else {
        for (int x = 0; x < width; ++x, out += Factor)
            for (int k = 0; k < Factor; ++k)
                out[k] = in[x];
    }
}

// The enlargement itself, for any plane of pixels of type T (32-bit colours,
// or the 8-bit planes of a film frame): `target` holds at least
// width * factor by height * factor pixels; strides are in bytes.
template <typename T>
void scalePlane(const unsigned char *source, std::ptrdiff_t sourceStride, int width, int height, int factor,
                unsigned char *target, std::ptrdiff_t targetStride)
{
    const std::size_t rowBytes = std::size_t(width) * std::size_t(factor) * sizeof(T);
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const T *>(source + y * sourceStride);
        unsigned char *first = target + std::ptrdiff_t(y) * factor * targetStride;
        auto *out = reinterpret_cast<T *>(first);
        switch (factor) {
        case 1:
            std::memcpy(first, in, rowBytes);
            continue;
        case 2:
            widenRow<T, 2>(in, width, out);
            break;
        case 3:
            widenRow<T, 3>(in, width, out);
            break;
        case 4:
            widenRow<T, 4>(in, width, out);
            break;
        default:
            for (int x = 0; x < width; ++x, out += factor)
                std::fill_n(out, factor, in[x]);
        }
        // The other rows of the square are copies of the first.
        for (int r = 1; r < factor; ++r)
            std::memcpy(first + r * targetStride, first, rowBytes);
    }
}

// Writes `source` enlarged by `factor` into the top-left corner of `target`,
// which has the same 32-bit format and is at least factor times as large;
// whatever lies beyond is left as it is.
void scaleInto(const QImage &source, int factor, QImage &target);

// `source` enlarged by `factor`, a new picture of the same format.
QImage scaled(const QImage &source, int factor);

} // namespace PixelScale
