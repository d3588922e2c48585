#pragma once

#include "FilePalette.h"

#include <array>

// The published colour-map tables, 256 colours from the low end to the high
// end (scripts/make-colour-maps.py writes them and tells where each comes from).
namespace ColourMapTables {
extern const std::array<BgrColour, 256> viridis;
extern const std::array<BgrColour, 256> plasma;
extern const std::array<BgrColour, 256> turbo;
extern const std::array<BgrColour, 256> cividis;
extern const std::array<BgrColour, 256> coolWarm;
} // namespace ColourMapTables
