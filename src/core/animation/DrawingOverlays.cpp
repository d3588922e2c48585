/*
 * Gathers what is laid over a drawing's picture (time labels, periodic box, inset frame and a
 * colour key) into one overlays object and hands it to the host. Each part is computed only when
 * the look settings or the colouring ask for it. Box edges and the inset's region go through the
 * setup's own plot mapping, so they line up with the drawn points. The object is filled completely
 * before the host sees it, and the caller gets a share of the same one.
 */
#include "DrawingOverlays.h"

#include "AnimationHost.h"
#include "DensityColours.h"
#include "DrawingSetup.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "PictureSurface.h"
#include "QuantityColours.h"
#include "StepLabels.h"

#include <QLine>

#include <cstdint>
#include <optional>

namespace DrawingOverlays {

namespace {

// The outline of the periodic box of the first listed file that has one, at
// each drawing step: its twelve edges projected onto the plotted plane, or
// seen in the view.
std::vector<std::vector<QLine>> boxLines(AnimationHost &host, const DrawingSetup &setup)
{
    const PointSelection &selection = setup.selection;
    // The plane picks two of the coordinates 0, 1, 2: XY gives across 0 and up 1, YZ gives 1 and
    // 2, and the remaining case 0 and 2.
    const int across = selection.plane == PointSelection::Plane::YZ ? 1 : 0;
    const int up = selection.plane == PointSelection::Plane::XY ? 1 : 2;
    for (const QString &file : ParticleStore::filesOf(host.entryCaptions())) {
        const auto tables = ParticleStore::tablesOrNone(file, selection);
        if (!tables)
            continue;
        // One list per table row, so the index stays the step's; a row without a cell keeps an
        // empty list instead of shifting the later ones.
        std::vector<std::vector<QLine>> lines(std::size_t(tables->rowCount()));
        bool any = false;
        for (std::int64_t row = 0; row < tables->rowCount(); ++row) {
            const PeriodicCell *cell = tables->cell(row);
            if (!cell)
                continue;
            // The corner is the origin plus each edge vector taken 0 or 1 times, summed in long
            // double and narrowed to float only for the mapping. It is empty when the mapping
            // gives no pixel.
            const auto corner = [&](int i, int j, int k) -> std::optional<QPoint> {
                long double p[3];
                for (int c = 0; c < 3; ++c)
                    p[c] = cell->origin()[std::size_t(c)] + i * cell->edge(0)[std::size_t(c)]
                           + j * cell->edge(1)[std::size_t(c)] + k * cell->edge(2)[std::size_t(c)];
                if (selection.view.isView()) {
                    // Seen in a view, as its points are.
                    float h, v;
                    selection.view.project(float(p[0]), float(p[1]), float(p[2]), h, v);
                    return setup.plot.map(h, v);
                }
                return setup.plot.map(float(p[across]), float(p[up]));
            };
            for (int axis = 0; axis < 3; ++axis) {
                for (int a = 0; a < 2; ++a) {
                    for (int b = 0; b < 2; ++b) {
                        // The two coordinates other than axis run through a and b while axis
                        // itself starts at 0, so 3 axes times 4 starts give each edge once. For
                        // axis 2, a = 1, b = 0 the edge runs from (1,0,0) to (1,0,1).
                        const int from[3] = {axis == 0 ? 0 : a, axis == 1 ? 0 : (axis == 0 ? a : b), axis == 2 ? 0 : b};
                        int to[3] = {from[0], from[1], from[2]};
                        to[axis] = 1;
                        const auto p = corner(from[0], from[1], from[2]);
                        const auto q = corner(to[0], to[1], to[2]);
                        // An edge with an unmapped end is dropped whole, not clipped, and one seen
                        // end-on, both ends on one pixel, has no line to draw.
                        if (p && q && *p != *q)
                            lines[std::size_t(row)].push_back(QLine(*p, *q));
                    }
                }
            }
            // A file whose cells leave no line at any step does not end the search; the next
            // listed file is tried.
            any = any || !lines[std::size_t(row)].empty();
        }
        if (any)
            return lines;
    }
    return {};
}

} // namespace

std::shared_ptr<const PictureOverlays> show(AnimationHost &host, const DrawingSetup &setup,
                                            const TrailColourSettings &look, const QuantityColours *quantity,
                                            const std::function<std::vector<PictureOverlays::Entry>()> &entries,
                                            const QStringList &drawn, int steps, const DensityColours *density)
{
    const QSize size = host.picture().image().size();
    // Without a shown inset this stays empty, which also suppresses the inset frame further down,
    // whatever the settings say.
    const std::optional<QRect> inset =
        host.insetShown() ? std::optional(setup.inset.square().toAlignedRect()) : std::nullopt;
    auto overlays = std::make_shared<PictureOverlays>(look.overlays, size, setup.selection.firstStep,
                                                      setup.selection.stride, inset);
    overlays->setDrawingSteps(steps);
    if (look.overlays.hasTimeLabel()) {
        std::vector<PictureOverlays::FileStep> own;
        for (const StepLabels::Step &step : StepLabels::ofDrawing(drawn, setup.selection, steps))
            own.push_back({step.value, step.isTime});
        overlays->setFileSteps(std::move(own));
    }
    if (look.overlays.box)
        overlays->setBoxLines(boxLines(host, setup));
    if (look.overlays.insetFrame && inset) {
        // The region's corners as the main field maps them; far off the
        // picture, none.
        const InsetParameters &p = setup.inset.parameters();
        // The region's low x goes with its high y for the top left; normalized() puts the corners
        // in order should the mapping flip an axis.
        const auto topLeft = setup.plot.map(p.lxs, p.lye);
        const auto bottomRight = setup.plot.map(p.lxe, p.lys);
        overlays->setInsetFrame(topLeft && bottomRight ? std::optional(QRect(*topLeft, *bottomRight).normalized())
                                                       : std::nullopt);
    }
    // At most one key is set, the first that applies: density scale, categories, quantity scale,
    // then the file legend. The entries callback is therefore called only when neither density nor
    // a quantity is given.
    if (density) {
        overlays->setScale(density->scale());
    } else if (quantity && !quantity->categories().isEmpty()) {
        std::vector<PictureOverlays::Entry> categories;
        // A category's value is its index in the list, so the third name takes the colour of 2.0.
        for (qsizetype i = 0; i < quantity->categories().size(); ++i)
            categories.push_back({quantity->categories()[i], quantity->colourOf(double(i))});
        overlays->setCategories(categories);
    } else if (quantity) {
        overlays->setScale({quantity->name(), quantity->map(), quantity->low(), quantity->high()});
    }
    else if (look.byFile() && look.overlays.legend)
        overlays->setEntries(entries());
    host.showOverlays(overlays);
    return overlays;
}

} // namespace DrawingOverlays
