#pragma once

#include "DensityColours.h"
#include "FilePalette.h"
#include "PictureOverlays.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The program-wide values shared by the panel's handlers and the animations.
// The three flags (StopFlag, ResetPending, ReloadPending) belong to the main
// window; everything else lives here with its initial value.
struct RunState
{
    static constexpr int ColourSlots = 100;

    std::int32_t DelayMs = 0;
    std::int32_t SnapshotInterval = 5;
    std::int32_t FileStride = 0;
    std::int32_t FileNumber = 0;
    std::array<BgrColour, ColourSlots> FileColours{};
    // The file colours on the field drawn: FilePalette on the white field.
    std::array<BgrColour, 8> Palette = FilePalette;
    float XStart = 0.0f;
    float XEnd = 0.0f;
    float YStart = 0.0f;
    float YEnd = 0.0f;
    float ZValue = 0.0f;
    // While files are drawn one after another coloured by a quantity, the
    // range over all of them, so that each maps one value to one colour.
    std::optional<std::pair<double, double>> QuantityRange;
    // While files are drawn one after another with a legend, its entries,
    // worked out once for the run rather than at every file.
    std::optional<std::vector<PictureOverlays::Entry>> LegendEntries;
    // While files are drawn one after another coloured by density, the
    // counts of all of them on the one picture.
    std::shared_ptr<DensityColours> Density;

    // Colour of file number (or list position) n. Numbers beyond the table are
    // drawn in their palette colour without being stored, so the slots of
    // smaller numbers keep theirs.
    BgrColour assignColour(std::int64_t n)
    {
        const BgrColour c = paletteEntry(n);
        if (n >= 0 && n < ColourSlots)
            FileColours[static_cast<std::size_t>(n)] = c;
        return c;
    }
    BgrColour colourOf(std::int64_t n) const
    {
        if (n >= 0 && n < ColourSlots)
            return FileColours[static_cast<std::size_t>(n)];
        return paletteEntry(n);
    }
    BgrColour paletteEntry(std::int64_t n) const { return Palette[static_cast<std::size_t>(((n % 8) + 8) % 8)]; }
};
