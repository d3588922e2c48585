#pragma once

#include "RangeFit.h"

class AnimationHost;

// "适合" and --fit: the picture's x and y ranges for the points that a
// drawing of every listed entry would plot, with the panel's first step,
// stride and plane, in the beam's way of reading (a point cut short at the
// end of a file is not drawn) or one file after another (it keeps the
// numbers before it). The files are read once, through the host's runLoad,
// on all loading threads. Throws VelliskError when no entry gives a point,
// or when the selection's fields do not convert.
namespace FitToData {

// None when the host cancelled the load (the drawing was stopped while it read).
std::optional<RangeFit::Ranges> fit(AnimationHost &host, bool beam);

} // namespace FitToData
