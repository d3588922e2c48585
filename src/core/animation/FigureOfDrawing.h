#pragma once

#include "VectorFigure.h"

class AnimationHost;

// The vector figure of what the host's picture shows: its frame from the
// panel's fields, and the trajectories of the entries drawn, their points
// read as the drawings read them (the panel's first step, stride and plane),
// in the plot and, when it is shown, in the inset.
namespace FigureOfDrawing {

// With a drawing log, the trajectories are the pixels the log holds since
// the picture was last reset, up to the step shown. Without one, the entries
// are those the drawing just run took (a beam's every stride-th entry, or
// else every entry that can be drawn), read again: a beam's file as the
// beam's tables read it, files one after another as a single file's drawing
// does; colours are the files' as the drawing assigned them, or the
// quantity's the panel colours by; with a trail of N steps only the last N
// steps stay, and marked heads are dots at the last step's points. Fading
// is not drawn either way.
VectorFigure figure(AnimationHost &host, bool beam);

} // namespace FigureOfDrawing
