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
<<<<<<< HEAD
    return {plot, inset, PointSelection::fromTexts(texts, texts.Unwrap)};
=======
    return {plot, inset, PointSelection::fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.StepsEdit, texts.PlaneBox, texts.Unwrap)};
>>>>>>> 1944bb9 (A drawing's step count is part of its point selection: --steps N (1 to 10,000,000) or all, and the field 步数 beside the first step and the stride; every path that reads, draws, colours, fits, films or explains a drawing takes its steps from there, and the player's trail records widen their steps only for drawings too long for two bytes)
}

NothingDrawnReason::LandsInside DrawingSetup::landsInside(bool insetOn, QSize picture) const
{
    return LandsOnPicture::of(plot, inset, insetOn, picture);
}
