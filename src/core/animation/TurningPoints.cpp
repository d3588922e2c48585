/*
 * Reads the listed entries' points once and redraws them at any view taken from the panel texts.
 * The selection is stored with its view and plane reset, and holds() resets them in its argument
 * too. So two selections that differ only in view compare equal, and the points already read can
 * be drawn again.
 */
#include "TurningPoints.h"

#include "DrawingLength.h"
#include "FieldConversion.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "SelectedPoints.h"
#include "UsableProcessors.h"

#include <limits>

namespace {

PointSelection withoutView(PointSelection selection)
{
    selection.view = ViewProjection();
    selection.plane = PointSelection::Plane::XY;
    return selection;
}

} // namespace

TurningPoints::TurningPoints(const QStringList &entries, const PointSelection &selection,
                             const std::vector<QRgb> &colours)
    : m_entries(entries), m_selection(withoutView(selection)), m_colours(colours),
      m_points(std::size_t(entries.size()), DrawingLength::of(entries, m_selection))
{
    // Entries without a colour of their own get opaque black, and surplus colours are dropped.
    m_colours.resize(std::size_t(entries.size()), 0xFF000000);
    for (qsizetype e = 0; e < entries.size(); ++e) {
        SelectedPoints reader(entries[e], m_selection);
        float *p = m_points.points(std::size_t(e));
        float x = std::numeric_limits<float>::quiet_NaN(), y = x, z = x;
        // The slot moves on even when a step is not plotted, so slot k stays step k.
        for (int k = 0; k < m_points.steps(); ++k, p += 3) {
            if (reader.state() != TrajectoryReader::State::Good)
                break;
            const int read = reader.nextCounted(x, y, z);
            // With only two numbers read, z is set to 0 rather than to what the variable holds
            // from an earlier step.
            if (reader.plottedRead(read))
                p[0] = x, p[1] = y, p[2] = read >= 3 ? z : 0.0f;
        }
    }
}

bool TurningPoints::holds(const QStringList &entries, const PointSelection &selection) const
{
    return entries == m_entries && withoutView(selection) == m_selection;
}

void TurningPoints::draw(PictureSurface &picture, const PanelTexts &texts, bool insetOn, int every) const
{
    using FieldConversion::toDecimal;
    PlotFrame::draw(picture, texts, insetOn);
    const PlotMap plot(float(picture.width()), float(picture.height()), toDecimal(texts.XSLEdit),
                       toDecimal(texts.XELEdit), toDecimal(texts.YSLEdit), toDecimal(texts.YELEdit));
    const ViewProjection view = ViewProjection::fromTexts(texts);
    picture.edit(picture.rect(),
                 [&](QImage &image) { m_points.draw(image, plot, view, m_colours, usableProcessorCount(), every); });
}
