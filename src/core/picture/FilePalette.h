#pragma once

#include <QColor>

#include <array>
#include <cstdint>

// A colour as the program keeps it: 24 bits in 0x00BBGGRR order.
using BgrColour = std::uint32_t;

// The eight file colours; file number or list position n draws in entry n mod 8.
inline constexpr std::array<BgrColour, 8> FilePalette = {
    0x000000FF, // red
    0x00008080, // olive
    0x0000FFFF, // yellow
    0x00008000, // green
    0x00FF0000, // blue
    0x00C0DCC0, // money green
    0x00800080, // purple
    0x00000000, // black
};

constexpr BgrColour paletteColour(std::int64_t n)
{
    return FilePalette[static_cast<std::size_t>(((n % 8) + 8) % 8)];
}

// The same colour as a pixel of an RGB32 picture.
constexpr QRgb toRgb(BgrColour c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
