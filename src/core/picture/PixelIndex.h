#pragma once

#include <QPoint>

#include <cstdint>

// Splits a pixel's index y * width + x into its place by a multiplication
// and a shift: the division it replaces was most of the cost of a write
// replayed or recorded by index. With b = ceil(log2 width), S = 32 + b and
// M = floor(2^S / width) + 1, floor(n M / 2^S) is floor(n / width) for every
// 32-bit n: M width - 2^S lies in (0, width], so n M / 2^S exceeds n / width
// by less than n / 2^S < 2^-b <= 1 / width, which never carries it past the
// next whole number.
class PixelIndex
{
public:
    explicit PixelIndex(std::uint32_t width) : m_width(width ? width : 1)
    {
        int bits = 0;
        while ((std::uint64_t(1) << bits) < m_width)
            ++bits;
        m_shift = 32 + bits;
        m_factor = std::uint64_t((unsigned __int128)1 << m_shift) / m_width + 1;
    }

    [[gnu::always_inline]] std::uint32_t row(std::uint32_t pixel) const
    {
        return std::uint32_t(((unsigned __int128)pixel * m_factor) >> m_shift);
    }
    [[gnu::always_inline]] QPoint point(std::uint32_t pixel) const
    {
        const std::uint32_t y = row(pixel);
        return QPoint(int(pixel - y * m_width), int(y));
    }
    std::uint32_t width() const { return m_width; }

private:
    std::uint32_t m_width;
    int m_shift = 32;
    std::uint64_t m_factor = 0;
};
