#include "DrawingLog.h"

#include "TrailCanvas.h"
#include "VelliskError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Stands for a coordinate nobody supplied: a file's step not yet recorded, or the third coordinate
// of a beam whose tables have none.
constexpr float Unknown = std::numeric_limits<float>::quiet_NaN();
}

std::uint32_t DrawingLog::nextTrajectory(std::size_t count) const
{
    constexpr std::size_t Named = std::size_t(std::numeric_limits<std::uint32_t>::max()) + 1;
    if (count > Named - m_trajectories.size())
        throw VelliskError(QStringLiteral("The player cannot keep more than %1 trajectories; "
                                          "clear the picture to start afresh")
                               .arg(Named));
    return std::uint32_t(m_trajectories.size());
}

std::uint32_t DrawingLog::addFileTrajectory(const QString &fileName, std::uint64_t entryId,
                                            const PointSelection &selection)
{
    const std::uint32_t number = nextTrajectory(1);
    Trajectory t{fileName, entryId, legendSlotOf(entryId), nullptr, 0, 0, nullptr, selection, {}};
    // Every step of the drawing it is added to has its place, so that any
    // ref names a point that exists.
    t.points.assign(std::size_t(runningSteps()), {Unknown, Unknown, Unknown, 0, 0});
    m_trajectories.push_back(std::move(t));
    return number;
}

// Replays, picks and the legend take the point's colour from here, not from the write. Recording a
// step again therefore recolours its earlier writes when they are replayed. The step isn't checked
// and must lie in 0 to Steps - 1.
void DrawingLog::recordFilePoint(std::uint32_t trajectory, int step, int readStep, float x, float y, float z,
                                 BgrColour colour)
{
    m_trajectories[trajectory].points[std::size_t(step)] = {x, y, z, colour, readStep};
}

void DrawingLog::setFileQuantity(std::uint32_t trajectory, std::shared_ptr<const QuantityColours> colours)
{
    m_trajectories[trajectory].colours = std::move(colours);
}

std::uint32_t DrawingLog::addBeamRows(std::shared_ptr<const BeamTables> beam, const QStringList &fileNames,
                                      int writesPerPoint, std::shared_ptr<const QuantityColours> colours)
{
    const std::vector<BeamTables::Row> &rows = beam->rows;
    const std::uint32_t first = nextTrajectory(rows.size());
    m_trajectories.reserve(m_trajectories.size() + rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        m_trajectories.push_back({fileNames.value(qsizetype(r)), rows[r].id, legendSlotOf(rows[r].id), beam, r,
                                  rows[r].colour, colours, beam->points.selection(), {}});
    // Room for every write, taken and touched now: the log then never grows
    // or faults its pages in during the steps. A long drawing's log grows as
    // it goes instead, past room for a drawing of the usual length.
    const std::size_t steps = std::size_t(std::min(runningSteps(), Steps));
    m_writes.reserve(m_writes.size() + rows.size() * steps * std::size_t(writesPerPoint));
    return first;
}

// Entries get slots in the order they are first met, and one drawn again gets its old slot back.
// The new number is the list's size before the push, so both lists must grow together for it to be
// their index.
int DrawingLog::legendSlotOf(std::uint64_t entryId)
{
    if (entryId == 0)
        return -1;
    const auto [it, added] = m_slotOfEntry.try_emplace(entryId, int(m_entryOfSlot.size()));
    if (added) {
        m_entryOfSlot.push_back(entryId);
        m_slotColour.push_back(-1);
    }
    return it->second;
}

void DrawingLog::useSize(const PictureSurface &surface)
{
    m_width = std::uint32_t(surface.width());
    m_height = std::uint32_t(surface.height());
    if (m_place.width() != m_width)
        m_place = PixelIndex(m_width);
}

// A running drawing goes before an ended one. The pointer leads into m_running or m_ended, so
// don't keep it across a call that begins or ends a recording.
const DrawingLog::Recording *DrawingLog::target() const
{
    if (!m_running.empty())
        return &m_running.back();
    return m_ended ? &*m_ended : nullptr;
}

int DrawingLog::drawingSteps() const
{
    const Recording *t = target();
    return t ? t->steps : Steps;
}

QString DrawingLog::firstEntryShown() const
{
    const Recording *t = target();
    return t && t->firstTrajectory < m_trajectories.size() ? m_trajectories[t->firstTrajectory].fileName : QString();
}

int DrawingLog::liveStep() const
{
    const Recording *t = target();
    return t ? int(t->stepEnds.size()) - 1 : -1;
}

void DrawingLog::drawingStarts(PictureSurface &surface)
{
    // Must come before the reset below: going back to live replays from the ended drawing.
    showLive(surface);
    if (m_running.empty())
        m_ended.reset();
}

void DrawingLog::beginRecording(PictureSurface &surface, const PlotMap &plot, const std::optional<InsetMap> &inset,
                                const PointSelection &selection, const TrailStyle &trail, int steps)
{
    showLive(surface);
    for (Recording &outer : m_running)
        outer.onlyItsOwn = false;
    // A copy of its own: sharing the picture would make the first pixel of
    // the first step copy it.
    Recording recording{surface.image().copy(), m_writes.size(), {}, false, 0, trail, m_trajectories.size(), steps, {}, true};
    recording.stepEnds.reserve(std::size_t(std::min(steps, Steps)));
    // Begun only once nothing more can fail.
    m_running.push_back(std::move(recording));
    useSize(surface);
    m_plot = plot;
    m_inset = inset;
    m_selection = selection;
}

void DrawingLog::stepDrawn(const PictureSurface &surface, const TrailCanvas *canvas)
{
    if (m_running.empty())
        return;
    Recording &drawing = m_running.back();
    drawing.stepEnds.push_back(m_writes.size());
    if (m_view < 0)
        keepCheckpoint(drawing, surface, canvas);
}

std::size_t DrawingLog::checkpointBytes() const
{
    std::size_t bytes = 0;
    if (const Recording *t = target()) {
        for (const Checkpoint &c : t->checkpoints)
            bytes += std::size_t(c.picture.sizeInBytes()) + c.record.bytes();
    }
    return bytes;
}

void DrawingLog::keepCheckpoint(Recording &drawing, const PictureSurface &surface, const TrailCanvas *canvas)
{
    const bool trail = drawing.trail.needsCanvas();
    if (trail && (!canvas || !drawing.onlyItsOwn))
        return;
    const std::size_t pixels = std::size_t(m_width) * m_height;
    // Spread over the drawing as its steps so far foretell it, and never
    // closer than the least spacing: by default two pictures of writes for
    // a picture, whose copy costs a drawing a tenth of a step of 10,000
    // trajectories at that spacing, and half a picture for the record of
    // trails, whose replay costs more a write.
    const std::size_t least = m_leastSpacing > 0 ? m_leastSpacing : trail ? pixels / 2 : pixels * 2;
    const std::size_t last = drawing.checkpoints.empty() ? drawing.firstWrite : drawing.checkpoints.back().write;
    // Most steps end here, before the divisions below: a step of a few
    // hundred writes costs the log little more than the writes.
    if (m_writes.size() - last < least || int(drawing.stepEnds.size()) >= drawing.steps)
        return;
    const std::size_t bytes = trail ? TrailCanvas::Record::bytesFor(pixels, drawing.steps) : pixels * 4;
    const std::size_t most = std::max<std::size_t>(2, CheckpointBytes / std::max<std::size_t>(bytes, 1));
    const std::size_t written = m_writes.size() - drawing.firstWrite;
    const std::size_t expected = written / drawing.stepEnds.size() * std::size_t(drawing.steps);
    if (m_writes.size() - last < std::max(least, expected / most))
        return;
    Checkpoint kept{int(drawing.stepEnds.size()), m_writes.size(), {}, {}};
    if (trail)
        kept.record = canvas->record();
    else
        kept.picture = surface.keptCopy();
    drawing.checkpoints.push_back(std::move(kept));
    // A drawing that outgrows its forecast keeps every other one, the last
    // among them.
    if (drawing.checkpoints.size() > most) {
        std::vector<Checkpoint> &all = drawing.checkpoints;
        std::size_t out = 0;
        for (std::size_t i = all.size() % 2 == 0 ? 1 : 0; i < all.size(); i += 2)
            all[out++] = std::move(all[i]);
        all.resize(out);
    }
}

void DrawingLog::endRecording(PictureSurface &surface)
{
    if (m_running.empty())
        return;
    showLive(surface);
    Recording ended = std::move(m_running.back());
    m_running.pop_back();
    // Its trajectories' trails end where it ended (those of a drawing run
    // inside it ended earlier).
    for (std::size_t t = ended.firstTrajectory; t < m_trajectories.size(); ++t) {
        Trajectory &trajectory = m_trajectories[t];
        if (trajectory.endStep < 0) {
            trajectory.endStep = int(ended.stepEnds.size()) - 1;
            trajectory.trailKept = ended.trail.needsCanvas() ? ended.trail.stepsKept(ended.steps) : 0;
            trajectory.head = ended.trail.head;
        }
    }
    if (m_running.empty())
        m_ended = std::move(ended);
}

void DrawingLog::pictureReset(const PictureSurface &surface, const std::optional<PlotMap> &plot,
                              const std::optional<InsetMap> &inset, const PointSelection &selection)
{
    useSize(surface);
    if (m_running.empty()) {
        forgetAll();
    } else {
        for (Recording &r : m_running)
            r.onlyItsOwn = false;
        m_resets.push_back(surface.image());
        m_writes.push_back({NoPixel, {std::uint32_t(m_resets.size() - 1), 0}});
    }
    m_plot = plot;
    m_inset = inset;
    m_selection = selection;
}

void DrawingLog::forgetAll()
{
    // Makes the remembered pick stale. Its indices would otherwise be taken for writes of the new
    // log.
    ++m_generation;
    m_writes.clear();
    m_resets.clear();
    m_trajectories.clear();
    m_ended.reset();
    m_view = -1;
    m_slotOfEntry.clear();
    m_entryOfSlot.clear();
    m_slotColour.clear();
    m_legend.clear();
    m_legendScanned = 0;
    ++m_legendRevision;
}

void DrawingLog::replayTrail(PictureSurface &surface, const Recording &drawing, int k) const
{
    const int kept = drawing.trail.stepsKept(drawing.steps);
    surface.restore(drawing.start);
    if (!m_replayCanvas || !m_replayCanvas->restart(drawing.start, drawing.trail, drawing.steps))
        m_replayCanvas = std::make_unique<TrailCanvas>(drawing.start, drawing.trail, drawing.steps);
    TrailCanvas &canvas = *m_replayCanvas;
    // The steps before k - kept + 1 have left the trail by step k; a record
    // kept after some of the later ones saves replaying those.
    int from = std::max(0, k - kept + 1);
    const auto after = std::find_if(drawing.checkpoints.rbegin(), drawing.checkpoints.rend(),
                                    [k](const Checkpoint &c) { return c.next <= k; });
    if (after != drawing.checkpoints.rend() && after->next > from) {
        canvas.resume(after->record, k, surface);
        from = after->next;
    }
    for (int s = from; s <= k; ++s) {
        // With fading, settle() gives every pixel in the trail its colour:
        // the writes of the steps before k need only be recorded.
        const bool shown = !drawing.trail.fade || s == k;
        // Only the frame of step k shows heads, and only its own.
        canvas.markHeads(s == k);
        std::optional<PixelBatch> pixels;
        if (shown)
            pixels.emplace(surface);
        const std::size_t first = s == 0 ? drawing.firstWrite : drawing.stepEnds[std::size_t(s) - 1];
        for (std::size_t i = first; i < drawing.stepEnds[std::size_t(s)]; ++i) {
            const Write w = m_writes[i];
            if (w.pixel == NoPixel) {
                pixels.reset(); // nothing else may draw while a run lives
                surface.restore(m_resets[w.ref.trajectory]);
                if (shown)
                    pixels.emplace(surface);
                continue;
            }
            const BgrColour colour = colourOf(w.ref);
            if (const auto place = besidePlace(w.pixel)) {
                canvas.beside(*place, colour);
                continue;
            }
            // Only the step shown needs the pixel's place divided out.
            if (pixels)
                pixels->set(m_place.point(w.pixel), colour);
            canvas.writtenAt(w.pixel, colour, s);
        }
        pixels.reset();
        if (s < k)
            canvas.pass(s);
        else
            canvas.settle(surface, k);
    }
}

void DrawingLog::replay(PictureSurface &surface, std::size_t from, std::size_t to) const
{
    // A batch for each run of writes between the resets logged: nothing
    // else may draw while one lives. A pixel's index below the picture's
    // count lies inside it, so the batch need not look.
    const std::uint32_t pixels = m_width * m_height;
    for (std::size_t i = from;; ++i) {
        {
            PixelBatch batch(surface);
            PixelBatch::Inside inside(batch);
            for (; i < to; ++i) {
                const Write w = m_writes[i];
                if (w.pixel == NoPixel)
                    break;
                if (w.pixel >= pixels)
                    continue; // beside the picture
                const QPoint p = m_place.point(w.pixel);
                inside.set(p.x(), p.y(), toRgb(colourOf(w.ref)));
            }
        }
        if (i >= to)
            return;
        surface.restore(m_resets[m_writes[i].ref.trajectory]);
    }
}

std::size_t DrawingLog::endOfShownStep() const
{
    const Recording *t = target();
    // The live picture also includes writes made after the last finished step, so its end is the
    // end of the log.
    if (!t || m_view < 0)
        return m_writes.size();
    return t->stepEnds[std::size_t(m_view)];
}

void DrawingLog::showStep(PictureSurface &surface, int k)
{
    const Recording *t = target();
    const int live = liveStep();
    if (!t || live < 0)
        return;
    k = std::clamp(k, 0, live);
    if (k == live) {
        showLive(surface);
        return;
    }
    if (t->trail.needsCanvas()) {
        replayTrail(surface, *t, k);
        m_view = k;
        return;
    }
    replayPlain(surface, *t, t->stepEnds[std::size_t(k)]);
    m_view = k;
}

void DrawingLog::replayPlain(PictureSurface &surface, const Recording &drawing, std::size_t to) const
{
    // The picture shown goes on forward at no cost; else the checkpoint
    // nearest before, else the start.
    std::size_t from = drawing.firstWrite;
    const QImage *picture = &drawing.start;
    if (m_view >= 0 && endOfShownStep() <= to) {
        from = endOfShownStep();
        picture = nullptr;
    }
    const auto after = std::find_if(drawing.checkpoints.rbegin(), drawing.checkpoints.rend(),
                                    [to](const Checkpoint &c) { return c.write <= to; });
    if (after != drawing.checkpoints.rend() && (picture || after->write > from)) {
        from = after->write;
        picture = &after->picture;
    }
    if (picture)
        surface.restore(*picture);
    replay(surface, from, to);
}

void DrawingLog::showLive(PictureSurface &surface)
{
    if (m_view < 0)
        return;
    if (const Recording *t = target(); t && t->trail.needsCanvas() && !t->stepEnds.empty()) {
        // The live frame, then whatever was drawn after the drawing's steps.
        replayTrail(surface, *t, int(t->stepEnds.size()) - 1);
        replay(surface, t->stepEnds.back(), m_writes.size());
    } else if (const Recording *t = target()) {
        replayPlain(surface, *t, m_writes.size());
    } else {
        replay(surface, endOfShownStep(), m_writes.size());
    }
    m_view = -1;
}

void DrawingLog::setPaused(bool paused)
{
    if (m_running.empty())
        return;
    m_running.back().paused = paused;
    // Unused grants are dropped, so they can't let steps through at the next pause.
    if (!paused)
        m_running.back().granted = 0;
}

void DrawingLog::grantStep()
{
    if (!m_running.empty() && m_running.back().paused)
        ++m_running.back().granted;
}

void DrawingLog::resumeAll()
{
    for (Recording &r : m_running) {
        r.paused = false;
        r.granted = 0;
    }
}

bool DrawingLog::takeStep()
{
    if (m_running.empty())
        return true;
    // Drawing sets pixels directly on the surface, so a step taken now would land on the older
    // picture. No grant is used up.
    if (rewound())
        return false;
    Recording &r = m_running.back();
    if (!r.paused)
        return true;
    if (r.granted > 0) {
        --r.granted;
        return true;
    }
    return false;
}

// Scans backwards and stops at the first match. Say the memo covers 100 writes and found 40: an
// end of 130 reads only 129 down to 100 and falls back on 40, an end of 90 answers 40 unread, and
// an end of 30 needs a new scan.
std::size_t DrawingLog::lastWriteTo(std::uint32_t pixel, std::size_t end) const
{
    constexpr std::size_t None = std::size_t(-1);
    std::size_t from = 0; // writes before it need no look
    std::size_t known = None;
    if (m_pickMemo && m_pickMemo->generation == m_generation && m_pickMemo->pixel == pixel) {
        const PickMemo &m = *m_pickMemo;
        if (end >= m.scannedTo) {
            from = m.scannedTo;
            known = m.found;
        } else if (m.found == None || m.found < end) {
            m_pickReads = 0;
            return m.found; // the last such write before scannedTo is before end too
        }
    }
    std::size_t found = known;
    m_pickReads = 0;
    for (std::size_t i = end; i-- > from;) {
        ++m_pickReads;
        const std::uint32_t written = m_writes[i].pixel;
        if (written == pixel || written == NoPixel) {
            found = i;
            break;
        }
    }
    m_pickMemo = PickMemo{m_generation, pixel, end, found};
    return found;
}

void DrawingLog::Picked::takeQuantity(const QuantityColours *colours, std::size_t row, int step)
{
    if (!colours)
        return;
    quantity = colours->name();
    value = colours->value(row, step);
    if (!std::isnan(value))
        category = colours->categories().value(qsizetype(value));
}

DrawingLog::Picked DrawingLog::pickedAt(std::size_t write) const
{
    const Write w = m_writes[write];
    const Trajectory &t = m_trajectories[w.ref.trajectory];
    const int step = int(w.ref.step);
    if (!t.beam) {
        const Trajectory::Point &q = t.points[std::size_t(step)];
        Picked picked{t.fileName, t.entryId, q.readStep, q.x, q.y, q.z, t.selection.pointAt(q.readStep),
                      t.selection, {}, 0, {}};
        picked.takeQuantity(t.colours.get(), 0, q.readStep);
        return picked;
    }
    const TrajectoryTables &points = t.beam->points;
    Picked picked{t.fileName, t.entryId, step, points.x(t.beamRow, step), points.y(t.beamRow, step),
                  points.hasZ() ? points.z(t.beamRow, step) : Unknown, t.selection.pointAt(step), t.selection,
                  {}, 0, {}};
    picked.takeQuantity(t.colours.get(), t.beamRow, step);
    return picked;
}

std::optional<DrawingLog::Picked> DrawingLog::pick(QPoint pixel) const
{
    if (std::uint32_t(pixel.x()) >= m_width || std::uint32_t(pixel.y()) >= m_height)
        return std::nullopt;
    const std::uint32_t wanted = std::uint32_t(pixel.y()) * m_width + std::uint32_t(pixel.x());
    const std::size_t write = lastWriteTo(wanted, endOfShownStep());
    // Nothing drew there, or a reset wiped whatever was drawn before it.
    if (write == std::size_t(-1) || m_writes[write].pixel == NoPixel)
        return std::nullopt;
    // A point that has left its drawing's trail is no longer shown.
    if (const Recording *t = target(); t && t->trail.needsCanvas() && write >= t->firstWrite && !t->stepEnds.empty() &&
                                       write < t->stepEnds.back()) {
        const int step = int(m_writes[write].ref.step);
        if (shownStep() - step >= t->trail.stepsKept(t->steps))
            return std::nullopt;
    }
    return pickedAt(write);
}

std::vector<FigureTrajectory> DrawingLog::figureTrajectories() const
{
    const std::size_t end = endOfShownStep();
    std::size_t begin = end;
    while (begin > 0 && m_writes[begin - 1].pixel != NoPixel)
        --begin;
    const Recording *t = target();
    const bool trail = t && t->trail.needsCanvas() && !t->stepEnds.empty();
    const int kept = t ? t->trail.stepsKept(t->steps) : 1;
    std::vector<FigureTrajectory> lines(m_trajectories.size());
    std::vector<std::optional<PointRef>> lastRef(m_trajectories.size());
    for (std::size_t i = begin; i < end; ++i) {
        const Write w = m_writes[i];
        const int step = int(w.ref.step);
        const std::size_t trajectory = w.ref.trajectory;
        const Trajectory &drawn = m_trajectories[trajectory];
        // The drawing shown keeps its trail up to the step shown; one that
        // ended before it, up to where it ended.
        const bool inShown = trail && i >= t->firstWrite && i < t->stepEnds.back();
        if (inShown ? shownStep() - step >= kept : drawn.trailKept > 0 && drawn.endStep - step >= drawn.trailKept)
            continue;
        const std::optional<QPoint> beside = besidePlace(w.pixel);
        const FigureTrajectory::Point point{beside ? *beside : QPoint(int(w.pixel % m_width), int(w.pixel / m_width)),
                                            colourOf(w.ref)};
        if (inShown ? t->trail.head && step == shownStep() : drawn.head && step == drawn.endStep)
            lines[trajectory].heads.push_back(point);
        // Off the picture only its head's dot shows.
        if (!beside)
            (lastRef[trajectory] == w.ref ? lines[trajectory].inset : lines[trajectory].plot).push_back(point);
        lastRef[trajectory] = w.ref;
    }
    std::erase_if(lines, [](const FigureTrajectory &l) { return l.plot.empty() && l.inset.empty() && l.heads.empty(); });
    return lines;
}

const std::unordered_map<std::uint64_t, BgrColour> &DrawingLog::legend()
{
    bool changed = false;
    for (; m_legendScanned < m_writes.size(); ++m_legendScanned) {
        const Write w = m_writes[m_legendScanned];
        if (w.pixel == NoPixel) {
            std::fill(m_slotColour.begin(), m_slotColour.end(), -1);
            changed = true;
            continue;
        }
        if (besidePlace(w.pixel))
            continue;
        const int slot = m_trajectories[w.ref.trajectory].legendSlot;
        if (slot < 0)
            continue;
        const std::int64_t c = colourOf(w.ref);
        if (m_slotColour[std::size_t(slot)] != c) {
            m_slotColour[std::size_t(slot)] = c;
            changed = true;
        }
    }
    if (changed) {
        m_legend.clear();
        for (std::size_t s = 0; s < m_slotColour.size(); ++s) {
            if (m_slotColour[s] >= 0)
                m_legend.emplace(m_entryOfSlot[s], BgrColour(m_slotColour[s]));
        }
        ++m_legendRevision;
    }
    return m_legend;
}
