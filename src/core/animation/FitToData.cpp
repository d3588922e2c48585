/*
 * Reads the points of every listed entry under the panel's selection, gathers them into one extent
 * and turns that into ranges for the host's picture size.
 */
#include "FitToData.h"

#include "AnimationHost.h"
#include "DataExtent.h"
#include "DrawingLength.h"
#include "LoadControl.h"
#include "PictureSurface.h"
#include "PointSelection.h"
#include "VelliskError.h"

namespace FitToData {

std::optional<RangeFit::Ranges> fit(AnimationHost &host, bool beam)
{
    const PanelTexts texts = host.panelTexts();
    const PointSelection selection = PointSelection::fromTexts(texts, texts.Unwrap);
    QStringList files;
    for (int p = 0; p < host.entryCount(); ++p)
        files.append(host.entryCaption(p));
    const auto cut = beam ? DataExtent::CutPoint::NotDrawn : DataExtent::CutPoint::KeepsEarlierNumbers;
    LoadControl control(std::size_t(files.size()));
    std::optional<DataExtent> extent;
    host.runLoad(control, [&] {
        extent.emplace(files, DrawingLength::pointsToRead(files, selection), selection, cut, 0, &control);
    });
    // Cancellation is tested before the point count: a load stopped early may hold no points yet,
    // and that must end in none, not in the error for data without points.
    if (control.cancelled() || !extent)
        return std::nullopt;
    if (extent->points() == 0)
        throw VelliskError(QStringLiteral("No points to fit the ranges to"));
    return RangeFit::fit(extent->xMin(), extent->xMax(), extent->yMin(), extent->yMax(),
                         host.picture().image().size());
}

} // namespace FitToData
