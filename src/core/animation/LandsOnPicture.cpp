/*
 * Builds a predicate that tells whether a data point maps to a pixel of the plot or, when it is
 * shown, of the inset; ofPanel() first makes both mappings from the panel's fields and the
 * picture's size.
 */
#include "LandsOnPicture.h"

#include "AnimationHost.h"
#include "FieldConversion.h"
#include "InsetMap.h"
#include "PictureSurface.h"
#include "PlotMap.h"

namespace LandsOnPicture {

NothingDrawnReason::LandsInside of(const PlotMap &plot, const InsetMap &inset, bool insetOn, QSize picture)
{
    const PixelGrid plotGrid = plot.grid(picture);
    const std::optional<PixelGrid> insetGrid = insetOn ? std::optional(inset.grid(picture)) : std::nullopt;
    // Captured by copy, so the predicate can outlive the arguments, and later changes to the panel
    // do not reach it.
    return [plotGrid, insetGrid, inset](float x, float y) {
        return plotGrid.pixel(x, y).has_value() || (insetGrid && inset.contains(x, y) && insetGrid->pixel(x, y));
    };
}

NothingDrawnReason::LandsInside ofPanel(AnimationHost &host)
{
    using FieldConversion::toDecimal;
    const PanelTexts texts = host.panelTexts();
    const QSize size = host.picture().image().size();
    const PlotMap plot(float(size.width()), float(size.height()), toDecimal(texts.XSLEdit), toDecimal(texts.XELEdit),
                       toDecimal(texts.YSLEdit), toDecimal(texts.YELEdit));
    return of(plot, InsetMap(float(size.width()), texts.insetParameters()), host.insetShown(), size);
}

} // namespace LandsOnPicture
