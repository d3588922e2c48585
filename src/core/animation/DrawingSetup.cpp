/*
 * Turns the panel's texts into the mappings and point selection a drawing works with, and builds
 * the test of whether a point lands on the picture.
 */
#include "DrawingSetup.h"

#include "AnimationHost.h"
#include "FieldConversion.h"
#include "LandsOnPicture.h"
#include "PictureSurface.h"

DrawingSetup DrawingSetup::read(AnimationHost &host)
{
    using FieldConversion::toDecimal;
    const PanelTexts texts = host.panelTexts();
    RunState &s = host.runState();
    // Each bound is stored as soon as it is converted, so a fault in YStart leaves the new XStart
    // and XEnd in the run state.
    s.XStart = toDecimal(texts.XSLEdit);
    s.XEnd = toDecimal(texts.XELEdit);
    s.YStart = toDecimal(texts.YSLEdit);
    s.YEnd = toDecimal(texts.YELEdit);
    s.Palette = texts.Field.palette();
    const PictureSurface &picture = host.picture();
    const float w = float(picture.width());
    const float h = float(picture.height());
    PlotMap plot(w, h, s.XStart, s.XEnd, s.YStart, s.YEnd);
    InsetMap inset(w, texts.insetParameters());
    return {plot, inset, PointSelection::fromTexts(texts, texts.Unwrap)};
}

NothingDrawnReason::LandsInside DrawingSetup::landsInside(bool insetOn, QSize picture) const
{
    return LandsOnPicture::of(plot, inset, insetOn, picture);
}
