#pragma once

#include "NothingDrawnReason.h"

class AnimationHost;
class InsetMap;
class PlotMap;
class QSize;

// Whether a point lands on the picture as a drawing maps it: on the plot, or
// in the inset when it is shown. A drawing's default colour range and the
// search for why a file drew nothing both ask it.
namespace LandsOnPicture {

// Safe to call from several threads.
NothingDrawnReason::LandsInside of(const PlotMap &plot, const InsetMap &inset, bool insetOn, QSize picture);
// With the mappings the host's panel gives now.
NothingDrawnReason::LandsInside ofPanel(AnimationHost &host);

} // namespace LandsOnPicture
