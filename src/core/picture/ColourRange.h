#pragma once

#include <QString>

#include <utility>

// The values at the two ends of a colour map, as the windows' 范围 fields and
// --color-range give them: each end a decimal of the field syntax, rounded
// once to single precision like every other number, the low end below the
// high end. One rule and one message for both.
namespace ColourRange {

// Throws VelliskError: a text that is no number as the panel's fields are
// told; ends not rising with their texts.
std::pair<double, double> fromEnds(const QString &low, const QString &high);

} // namespace ColourRange
