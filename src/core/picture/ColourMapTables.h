#pragma once

#include "FilePalette.h"

#include <array>

// The colour maps' 256 colours from the low end to the high end, each exactly
// matplotlib's 8-bit colours of the map (scripts/make-colour-maps.py writes
// them and tells where each comes from).
namespace ColourMapTables {
extern const std::array<BgrColour, 256> viridis;
extern const std::array<BgrColour, 256> plasma;
extern const std::array<BgrColour, 256> turbo;
extern const std::array<BgrColour, 256> cividis;
extern const std::array<BgrColour, 256> coolWarm;
extern const std::array<BgrColour, 256> grey;
} // namespace ColourMapTables
