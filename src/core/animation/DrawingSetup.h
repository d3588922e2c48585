#pragma once

#include "InsetMap.h"
#include "NothingDrawnReason.h"
#include "PlotMap.h"
#include "PointSelection.h"

class AnimationHost;

// The values a drawing fixes at its start: the world window (stored in the
// run state as it is converted), both mappings and the points it takes.
struct DrawingSetup
{
    PlotMap plot;
    InsetMap inset;
    PointSelection selection;

    // From the host's panel as it reads now; a field's fault throws.
    static DrawingSetup read(AnimationHost &host);

    // Whether a point lands on the picture as the setup maps it: on the plot,
    // or in the inset when it is shown. Safe to call from several threads.
    NothingDrawnReason::LandsInside landsInside(bool insetOn, QSize picture) const;
};
