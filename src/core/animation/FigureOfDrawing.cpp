#include "FigureOfDrawing.h"

#include "AnimationHost.h"
#include "DrawingLength.h"
#include "DrawingLog.h"
#include "FieldConversion.h"
#include "InsetMap.h"
#include "LandsOnPicture.h"
#include "ParticleEntry.h"
#include "PictureSurface.h"
#include "PlotMap.h"
#include "QuantityColours.h"
#include "QuantitySource.h"
#include "SelectedPoints.h"
#include "TrailCanvas.h"
#include "VelliskError.h"
#include "TrajectoryTables.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace FigureOfDrawing {

namespace {

struct FigureEntry
{
    QString fileName;
    BgrColour colour;
};

// Where a drawing puts a point: the plot's pixel and, in the inset's window
// when it is shown, the inset's.
class FigurePlacement
{
public:
    FigurePlacement(const PlotMap &plot, const InsetMap &inset, bool insetOn, QSize size)
        : m_size(size), m_plotMap(plot), m_plot(plot.grid(size)), m_inset(inset),
          m_insetGrid(insetOn ? std::optional(inset.grid(size)) : std::nullopt)
    {
    }

    void add(FigureTrajectory &t, float x, float y, BgrColour colour) const
    {
        add(t.plot, t.inset, x, y, colour);
    }
    // The point's pixels marked as heads, those just off the picture whose
    // dots reach it included.
    void addHeads(FigureTrajectory &t, float x, float y, BgrColour colour) const
    {
        const auto beside = [&](const std::optional<QPoint> &exact) {
            if (exact && TrailCanvas::dotReaches(*exact, m_size))
                t.heads.push_back({*exact, colour});
        };
        if (const auto p = m_plot.pixel(x, y))
            t.heads.push_back({*p, colour});
        else
            beside(m_plotMap.map(x, y));
        if (m_insetGrid && m_inset.contains(x, y)) {
            if (const auto p = m_insetGrid->pixel(x, y))
                t.heads.push_back({*p, colour});
            else
                beside(m_inset.map(x, y));
        }
    }

private:
    void add(std::vector<FigureTrajectory::Point> &plot, std::vector<FigureTrajectory::Point> &inset, float x,
             float y, BgrColour colour) const
    {
        if (const auto p = m_plot.pixel(x, y))
            plot.push_back({*p, colour});
        if (m_insetGrid && m_inset.contains(x, y)) {
            if (const auto p = m_insetGrid->pixel(x, y))
                inset.push_back({*p, colour});
        }
    }

    QSize m_size;
    PlotMap m_plotMap;
    PixelGrid m_plot;
    InsetMap m_inset;
    std::optional<PixelGrid> m_insetGrid;
};

// The entries the drawing just run took: a beam's every stride-th entry,
// or else every entry that can be drawn.
std::vector<FigureEntry> entriesDrawn(AnimationHost &host, bool beam)
{
    const RunState &s = host.runState();
    const int stride = beam ? std::max(s.FileStride, 1) : 1;
    std::vector<FigureEntry> entries;
    ParticleEntry::DrawableCheck drawable;
    for (int p = 0; p < host.entryCount(); p += stride) {
        const QString caption = host.entryCaption(p);
        if (beam || drawable(caption))
            entries.push_back({caption, s.colourOf(p)});
    }
    return entries;
}

} // namespace

VectorFigure figure(AnimationHost &host, bool beam)
{
    using FieldConversion::toDecimal;
    const PanelTexts texts = host.panelTexts();
    const QSize size = host.picture().image().size();
    const bool insetOn = host.insetShown();
    // The log knows every pixel drawn and by whom, drops and nested drawings
    // included; wide marks log their squares' and lines' pixels, not the
    // points, so their figure is drawn from the files' points.
    if (host.trailColour().byDensity())
        throw VelliskError(QStringLiteral("A vector figure draws lines, not counts per pixel: save a density "
                                          "picture as .png, .jpg or .bmp"));
    const MarkStyle marks = host.trailColour().marks;
    if (const DrawingLog *log = host.drawingLog(); log && marks.isDefault())
        return VectorFigure(size, texts, insetOn, log->figureTrajectories());

    const float w = float(size.width());
    const PlotMap plot(w, float(size.height()), toDecimal(texts.XSLEdit), toDecimal(texts.XELEdit),
                       toDecimal(texts.YSLEdit), toDecimal(texts.YELEdit));
    const InsetMap inset(w, texts.insetParameters());
    const FigurePlacement placement(plot, inset, insetOn, size);
    const auto onPicture = LandsOnPicture::of(plot, inset, insetOn, size);
    const PointSelection selection = PointSelection::fromTexts(texts, texts.Unwrap);
    const std::vector<FigureEntry> entries = entriesDrawn(host, beam);

    TrailColourSettings look = host.trailColour();
    QStringList files;
    for (const FigureEntry &e : entries)
        files.append(e.fileName);
    const std::unique_ptr<QuantitySource> source =
        look.byFile() ? nullptr : QuantitySource::named(look.colourBy, selection, files);
    // One value has one colour over all the files, as in the drawings.
    if (source && !look.range)
        look.range = QuantityColours::rangeOver(files, DrawingLength::pointsToRead(files, selection), selection,
                                                *source, onPicture);
    // As long as the drawings: a beam as its files' data, a file on its own as its own.
    const int beamSteps = beam ? DrawingLength::of(files, selection) : 0;

    std::vector<FigureTrajectory> trajectories;
    trajectories.reserve(entries.size());
    std::vector<float> x, y;
    const EntrySources sources(files, selection);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FigureEntry &e = entries[i];
        FigureTrajectory &t = trajectories.emplace_back();
        std::unique_ptr<const QuantityColours> quantity;
        if (source)
            quantity = std::make_unique<const QuantityColours>(
                e.fileName, DrawingLength::pointsToRead({e.fileName}, selection), selection, *source, look, onPicture);
        const auto colourAt = [&](int step) { return quantity ? quantity->colour(0, step) : e.colour; };
        const int steps = beam ? beamSteps : DrawingLength::of({e.fileName}, selection);
        const int firstKept = steps - look.trail.stepsKept(steps);
        if (beam) {
            x.resize(std::size_t(steps));
            y.resize(std::size_t(steps));
            TrajectoryTables::readRow(e.fileName, sources.at(i), steps, x.data(), y.data(), nullptr, 1, selection);
            for (int k = firstKept; k < steps; ++k)
                placement.add(t, x[k], y[k], colourAt(k));
            if (look.trail.head)
                placement.addHeads(t, x[steps - 1], y[steps - 1], colourAt(steps - 1));
            continue;
        }
        // As a file drawn on its own: a number missing at the end keeps the
        // one before it, and the point where reading stopped stays to the end.
        SelectedPoints reader(e.fileName, sources.at(i), selection);
        float px = std::numeric_limits<float>::quiet_NaN();
        float py = px;
        float pz = px;
        int readStep = 0;
        for (int k = 0; k < steps; ++k) {
            if (reader.nextCounted(px, py, pz) > 0)
                readStep = k;
            const bool last = reader.state() != TrajectoryReader::State::Good;
            if (k >= firstKept || last)
                placement.add(t, px, py, colourAt(readStep));
            if (last)
                break;
        }
        // The point held to the last step is its head.
        if (look.trail.head)
            placement.addHeads(t, px, py, colourAt(readStep));
    }
    return VectorFigure(size, texts, insetOn, trajectories, look.marks);
}

} // namespace FigureOfDrawing
