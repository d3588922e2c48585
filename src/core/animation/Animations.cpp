#include "Animations.h"

#include "AnimationHost.h"
#include "BeamLoad.h"
#include "EndPicture.h"
#include "DrawCommands.h"
#include "DrawingLength.h"
#include "DrawingLog.h"
#include "FieldConversion.h"
#include "FileGroups.h"
#include "FilePaths.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "InsetMap.h"
#include "LoadControl.h"
#include "NothingDrawnReason.h"
#include "PictureOverlays.h"
#include "PictureSurface.h"
#include "PixelRun.h"
#include "LandsOnPicture.h"
#include "QuantityColours.h"
#include "QuantitySource.h"
#include "TrailCanvas.h"
#include "PlotMap.h"
#include "PointLimit.h"
#include "SaveSnapshot.h"
#include "SnapshotWriter.h"
#include "SurfaceSeries.h"
#include "VelliskError.h"
#include "SelectedPoints.h"
#include "StepLabels.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Animations {

namespace {

constexpr int Steps = PointsPerTrajectory;

// The values a drawing fixes at its start: the world window (stored in the
// run state as it is converted), both mappings and the points it takes.
struct Frame
{
    PlotMap plot;
    InsetMap inset;
    PointSelection selection;
};

Frame readFrame(AnimationHost &host)
{
    using FieldConversion::toDecimal;
    const PanelTexts texts = host.panelTexts();
    RunState &s = host.runState();
    s.XStart = toDecimal(texts.XSLEdit);
    s.XEnd = toDecimal(texts.XELEdit);
    s.YStart = toDecimal(texts.YSLEdit);
    s.YEnd = toDecimal(texts.YELEdit);
    const PictureSurface &picture = host.picture();
    const float w = float(picture.width());
    const float h = float(picture.height());
    PlotMap plot(w, h, s.XStart, s.XEnd, s.YStart, s.YEnd);
    InsetMap inset(w, texts.insetParameters());
    return {plot, inset, PointSelection::fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.PlaneBox, texts.Unwrap)};
}

// Whether a point lands on the picture as the frame maps it: on the plot, or
// in the inset when it is shown. Safe to call from several threads.
NothingDrawnReason::LandsInside landsInside(const Frame &frame, bool insetOn, QSize picture)
{
    return LandsOnPicture::of(frame.plot, frame.inset, insetOn, picture);
}

// A file of a drawing that ran to its end, whether any of its points
// landed on the picture, and when none did, what the drawing saw of them.
struct Drawn
{
    std::uint64_t entryId;
    QString fileName;
    bool drewInside;
    NothingDrawnReason::Seen seen;
};

// Tells the host what the drawing left of each file. Why a file drew nothing
// follows from what the drawing saw; only a file that gave no point at all
// is looked at again, for the checker's words. That look is a load of its
// own, which the host may run on other threads and stop; a stopped one tells
// nothing.
void tellOutcome(AnimationHost &host, const std::vector<Drawn> &files, const PointSelection &selection,
                 std::vector<DrawnFile> outcome = {})
{
    std::vector<std::optional<NothingDrawnReason>> reasons(files.size());
    std::vector<std::size_t> pointless;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (files[f].drewInside)
            continue;
        if (files[f].seen.points > 0)
            reasons[f] = NothingDrawnReason::fromPass(files[f].fileName, files[f].seen, selection);
        else
            pointless.push_back(f);
    }
    if (!pointless.empty()) {
        LoadControl control(pointless.size());
        host.runLoad(control, [&] {
            FileGroups::run(
                pointless.size(), 0,
                [&](int, std::size_t p) {
                    const Drawn &f = files[pointless[p]];
                    reasons[pointless[p]] = NothingDrawnReason::fromPass(f.fileName, f.seen, selection);
                },
                {}, &control);
        });
        if (control.cancelled())
            return;
    }
    outcome.reserve(outcome.size() + files.size());
    for (std::size_t f = 0; f < files.size(); ++f)
        outcome.push_back({files[f].entryId, files[f].fileName, reasons[f]});
    host.drawingOutcome(outcome);
}

// Disables the three commands for the guard's life. They come back however
// the run ends, a snapshot error included, so the program is never left
// without "打开", "存图" and "全绘".
class CommandsDisabled
{
public:
    explicit CommandsDisabled(AnimationHost &host) : m_host(host) { m_host.setDrawCommandsEnabled(false); }
    ~CommandsDisabled() { m_host.setDrawCommandsEnabled(true); }
    CommandsDisabled(const CommandsDisabled &) = delete;
    CommandsDisabled &operator=(const CommandsDisabled &) = delete;

private:
    AnimationHost &m_host;
};

// A run's snapshot series. The files are put together and written by the
// host's writer; they are all in place when the run ends, and a failure among
// them is the run's error, unless the run already ends with another.
class SnapshotRun
{
public:
    SnapshotRun(AnimationHost &host, std::shared_ptr<const PictureOverlays> overlays)
        : m_host(host), m_overlays(std::move(overlays)), m_files(host.snapshotWriter())
    {
    }

    void take(const QString &base, int step, int interval)
    {
        SaveSnapshot(m_series, m_files, m_host.picture(), *m_overlays, base, step, interval, m_host.snapshotSize());
    }
    void finish() { m_files.finish(); }

private:
    AnimationHost &m_host;
    std::shared_ptr<const PictureOverlays> m_overlays;
    // The coder's state that the writer's thread uses is owned jointly by
    // the series and the files on their way, so the order of these two
    // does not matter; the run waits for its files as it ends.
    SurfaceSeries m_series;
    SnapshotWriter::Run m_files;
};

// A drawing's steps as the player's log keeps them, when the host keeps one:
// from its first step to its end, however it ends. Made whole or not at all:
// a set-up that fails leaves the log as it was, not recording for ever.
class Recording
{
public:
    // A drawing that is not recorded leaves the log as it was. Trails of
    // any but the whole path, fading or heads are kept per pixel from the
    // picture as the drawing starts.
    // Trails follow the drawing's `steps`.
    Recording(AnimationHost &host, const Frame &frame, bool insetOn, bool recorded, const TrailStyle &trail, int steps)
        : m_picture(host.picture()), m_trail(trail)
    {
        if (trail.needsCanvas())
            m_canvas.emplace(m_picture.image(), trail, steps);
        // The log's recording begins last, all or nothing: a constructor that
        // throws runs no destructor to end it.
        DrawingLog *const log = recorded ? host.drawingLog() : nullptr;
        if (log)
            log->beginRecording(m_picture, frame.plot, insetOn ? std::optional(frame.inset) : std::nullopt,
                                frame.selection, trail, steps);
        m_log = log;
    }
    ~Recording()
    {
        if (m_log)
            m_log->endRecording(m_picture);
    }
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    DrawingLog *log() const { return m_log; }
    // Whether the point was on the picture, and so drawn. With heads marked,
    // a point just off it still shows the part of its dot that is on it.
    bool draw(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref)
    {
        const bool set = m_log ? m_log->draw(m_picture, p, colour, ref) : m_picture.setPixel(p, colour);
        if (set && m_canvas)
            m_canvas->written(*p, colour, int(ref.step));
        else if (!set && p)
            beside(*p, colour, ref);
        return set;
    }
    // Whether heads are marked: a point that draw() finds off the picture
    // through a grid, which knows no pixels beyond it, is then given to
    // beside() with its pixel from the mapping itself.
    bool marksHeads() const { return m_trail.head; }
    void beside(const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref)
    {
        if (!m_trail.head || !p || !TrailCanvas::dotReaches(*p, m_picture.image().size()))
            return;
        if (m_log)
            m_log->beside(*p, ref);
        m_canvas->beside(*p, colour);
    }
    bool draw(PixelRun &run, const std::optional<QPoint> &p, BgrColour colour, DrawingLog::PointRef ref)
    {
        const bool set = m_log ? m_log->draw(run, p, colour, ref) : run.set(p, colour);
        if (set && m_canvas)
            m_canvas->written(*p, colour, int(ref.step));
        return set;
    }
    // Step `step` is written: the picture becomes its frame, or, when no one
    // looks at it and the trails allow, only the trails' record moves on.
    void stepDrawn(int step, bool lookedAt)
    {
        if (m_canvas) {
            if (lookedAt || m_log || !m_canvas->catchesUp()) {
                m_canvas->settle(m_picture, step);
                m_behind = -1;
            } else {
                m_canvas->pass(step);
                m_behind = step;
            }
        }
        if (m_log)
            m_log->stepDrawn(m_picture, m_canvas ? &*m_canvas : nullptr);
    }
    // Brings a picture left behind to the frame of the last step drawn;
    // before the drawing ends, so that its last frame is right.
    void catchUp()
    {
        if (m_canvas && m_behind >= 0)
            m_canvas->settle(m_picture, m_behind);
        m_behind = -1;
    }

private:
    DrawingLog *m_log = nullptr;
    PictureSurface &m_picture;
    TrailStyle m_trail;
    std::optional<TrailCanvas> m_canvas;
    int m_behind = -1; // the last step passed without its frame, -1 for none
};

// The source of the quantity colour shows, none when colouring by file.
std::unique_ptr<QuantitySource> quantitySource(const TrailColourSettings &settings, const PointSelection &selection,
                                               const QStringList &entries)
{
    return settings.byFile() ? nullptr : QuantitySource::named(settings.colourBy, selection, entries);
}

QStringList entryCaptions(AnimationHost &host)
{
    QStringList captions;
    for (int p = 0; p < host.entryCount(); ++p)
        captions.append(host.entryCaption(p));
    return captions;
}

// The outline of the periodic box of the first listed file that has one, at
// each drawing step: its twelve edges projected onto the plotted plane.
std::vector<std::vector<QLine>> boxLines(AnimationHost &host, const Frame &frame)
{
    const PointSelection &selection = frame.selection;
    const int across = selection.plane == PointSelection::Plane::YZ ? 1 : 0;
    const int up = selection.plane == PointSelection::Plane::XY ? 1 : 2;
    for (const QString &file : ParticleStore::filesOf(entryCaptions(host))) {
        const auto tables = ParticleStore::tablesOrNone(file, selection);
        if (!tables)
            continue;
        std::vector<std::vector<QLine>> lines(std::size_t(tables->rowCount()));
        bool any = false;
        for (std::int64_t row = 0; row < tables->rowCount(); ++row) {
            const PeriodicCell *cell = tables->cell(row);
            if (!cell)
                continue;
            const auto corner = [&](int i, int j, int k) -> std::optional<QPoint> {
                long double p[3];
                for (int c = 0; c < 3; ++c)
                    p[c] = cell->origin()[std::size_t(c)] + i * cell->edge(0)[std::size_t(c)]
                           + j * cell->edge(1)[std::size_t(c)] + k * cell->edge(2)[std::size_t(c)];
                return frame.plot.map(float(p[across]), float(p[up]));
            };
            for (int axis = 0; axis < 3; ++axis) {
                for (int a = 0; a < 2; ++a) {
                    for (int b = 0; b < 2; ++b) {
                        const int from[3] = {axis == 0 ? 0 : a, axis == 1 ? 0 : (axis == 0 ? a : b), axis == 2 ? 0 : b};
                        int to[3] = {from[0], from[1], from[2]};
                        to[axis] = 1;
                        const auto p = corner(from[0], from[1], from[2]);
                        const auto q = corner(to[0], to[1], to[2]);
                        if (p && q && *p != *q)
                            lines[std::size_t(row)].push_back(QLine(*p, *q));
                    }
                }
            }
            any = any || !lines[std::size_t(row)].empty();
        }
        if (any)
            return lines;
    }
    return {};
}

// What the drawing that starts now shows over its picture, told to the host:
// the colour bar of its quantity, or the legend of its files; the time
// label of the `steps` steps of the entries drawn, by their files' own
// times where they tell them.
std::shared_ptr<const PictureOverlays> showOverlays(AnimationHost &host, const Frame &frame,
                                                    const TrailColourSettings &look,
                                                    const QuantityColours *quantity,
                                                    const std::function<std::vector<PictureOverlays::Entry>()> &entries,
                                                    const QStringList &drawn, int steps)
{
    const QSize size = host.picture().image().size();
    const std::optional<QRect> inset =
        host.insetShown() ? std::optional(frame.inset.square().toAlignedRect()) : std::nullopt;
    auto overlays = std::make_shared<PictureOverlays>(look.overlays, size, frame.selection.firstStep,
                                                      frame.selection.stride, inset);
    if (look.overlays.hasTimeLabel()) {
        std::vector<PictureOverlays::FileStep> own;
        for (const StepLabels::Step &step : StepLabels::ofDrawing(drawn, frame.selection, steps))
            own.push_back({step.value, step.isTime});
        overlays->setFileSteps(std::move(own));
    }
    if (look.overlays.box)
        overlays->setBoxLines(boxLines(host, frame));
    if (quantity && !quantity->categories().isEmpty()) {
        std::vector<PictureOverlays::Entry> categories;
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

// A drawing about to start brings the picture back to its live state first.
void drawingStarts(AnimationHost &host)
{
    if (DrawingLog *log = host.drawingLog())
        log->drawingStarts(host.picture());
}

// Whether a run in the given order may go straight to its final picture:
// nobody watches, pauses for, saves or logs its steps, and the order of its
// writes fits the per-pixel key.
bool onlyEndPicture(AnimationHost &host, EndPicture::Order order)
{
    const TrailColourSettings look = host.trailColour();
    return !host.drawingLog() && host.onlyEndPictureMatters() && EndPicture::fits(order, host.entryCount(), Steps) &&
           look.byFile() && EndPicture::draws(order, look.trail);
}

// Draws the picture the entries leave when drawn in the given order, each
// file as it is read, on every loading thread, and ends the drawing.
void drawEndPicture(AnimationHost &host, const Frame &frame, EndPicture::Order order,
                    const std::vector<EndPicture::Entry> &entries, int steps, std::vector<DrawnFile> notFiles = {})
{
    const QSize size = host.picture().image().size();
    QStringList drawn;
    for (const EndPicture::Entry &e : entries)
        drawn.append(e.fileName);
    showOverlays(
        host, frame, host.trailColour(), nullptr,
        [&] {
            std::vector<PictureOverlays::Entry> named;
            for (const EndPicture::Entry &e : entries)
                named.push_back({e.fileName, e.colour});
            return named;
        },
        drawn, steps);
    const EndPicture end(order, frame.plot, frame.inset, host.insetShown(), size, host.entryCount(), steps,
                         frame.selection, host.trailColour().trail);
    std::vector<std::uint8_t> drewInside;
    std::vector<NothingDrawnReason::Seen> seen;
    const std::optional<float> z = end.draw(
        host.picture(), entries, 0, [&](std::size_t done) { host.filesDrawn(done, entries.size()); }, &drewInside,
        &seen);
    if (z)
        host.runState().ZValue = *z;
    host.drawingEnded();
    std::vector<Drawn> files;
    files.reserve(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        files.push_back({host.entryId(entries[e].position), entries[e].fileName, drewInside[e] != 0, seen[e]});
    tellOutcome(host, files, frame.selection, std::move(notFiles));
}

// A beam when only the picture it leaves matters: no step is taken one by one.
void drawBeamEnd(AnimationHost &host, const Frame &frame)
{
    RunState &s = host.runState();
    std::vector<EndPicture::Entry> entries;
    QStringList names;
    for (int p = 0; p < host.entryCount(); p += s.FileStride) {
        entries.push_back({p, host.entryCaption(p), s.assignColour(p)});
        names.append(entries.back().fileName);
    }
    host.setReloadPending(false);
    host.setStopFlag(0);
    drawEndPicture(host, frame, EndPicture::Order::Lockstep, entries, DrawingLength::of(names, frame.selection));
}

} // namespace

QString SnapshotBase(const QString &firstEntry, bool reloadPending, const QString &extraName)
{
    QString base;
    // An entry's folder is its file's: a particle's name may hold a '/'.
    if (reloadPending) {
        const std::optional<ParticleEntry> particle = ParticleEntry::parse(firstEntry);
        base = FilePaths::directoryPart(particle ? particle->file : firstEntry);
    }
    if (!extraName.isEmpty())
        base += extraName + QLatin1Char('-');
    return base;
}

void DrawFile(AnimationHost &host, const QString &fileName, std::uint64_t entryId)
{
    // Stopped before its first step (the files after the one that "停止"
    // ended in "全绘"), a drawing draws nothing: the player keeps the one
    // before, so that what was drawn last can still be played back.
    const bool stoppedAlready = host.stopFlag() != 0;
    if (!stoppedAlready)
        drawingStarts(host);
    else if (DrawingLog *log = host.drawingLog())
        log->showLive(host.picture());
    host.showPicture();
    if (host.resetPending())
        host.resetPicture();
    const Frame frame = readFrame(host);
    const CommandsDisabled disabled(host);

    RunState &s = host.runState();
    s.assignColour(s.FileNumber);
    TrailColourSettings look = host.trailColour();
    if (!look.range)
        look.range = s.QuantityRange;
    // Colour by a quantity: its values over the whole file, for the range.
    std::shared_ptr<const QuantityColours> quantity;
    // A file drawn among others that carry the quantity has none of its own.
    // A quantity the data carries is looked for among the entries; the
    // built-in ones need none.
    const bool carried = !look.byFile() && !QuantitySource::isBuiltIn(look.colourBy);
    if (const auto source =
            quantitySource(look, frame.selection, carried ? QStringList{fileName} + entryCaptions(host) : QStringList()))
        quantity = std::make_shared<const QuantityColours>(
            fileName, Steps, frame.selection, *source, look,
            landsInside(frame, host.insetShown(), host.picture().image().size()));
    const int steps = DrawingLength::of({fileName}, frame.selection);
    const auto overlays = showOverlays(
        host, frame, look, quantity.get(),
        [&] { return s.LegendEntries ? *s.LegendEntries : DrawCommands::legendEntries(host); }, {fileName}, steps);
    SelectedPoints reader(fileName, frame.selection);
    SnapshotRun snapshots(host, overlays);
    // A particle's snapshots carry its name, so that no two entries share any.
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(fileName);
    const QString snapshotBase = particle ? particle->snapshotBase() : fileName;
    Recording recording(host, frame, host.insetShown(), !stoppedAlready, look.trail, steps);
    const std::uint32_t trajectory =
        recording.log() ? recording.log()->addFileTrajectory(fileName, entryId, frame.selection) : 0;
    if (recording.log() && quantity)
        recording.log()->setFileQuantity(trajectory, quantity);
    // The plotted coordinates; ZValue gets the third.
    float x = UnreadCoordinate;
    float y = UnreadCoordinate;
    float z = UnreadCoordinate; // the point's own third coordinate, for the log; ZValue is everyone's
    int readStep = 0;
    bool drewInside = false;
    NothingDrawnReason::Seen seen;
    int step = 0;
    for (; step < steps; ++step) {
        if (host.stopFlag() != 0)
            break;
        host.pause(s.DelayMs);
        const int read = reader.nextCounted(x, y, s.ZValue);
        if (reader.plottedRead(read))
            seen.add(x, y);
        host.pumpMessages();
        host.holdWhilePaused();

        // A drawing started inside the pump may have moved the colour and the
        // left and bottom ends; they are looked up at every step.
        if (read > 0) {
            readStep = step;
            z = read >= 3 ? s.ZValue : UnreadCoordinate;
        }
        // A point kept from an earlier step keeps that step's quantity.
        const BgrColour colour = quantity ? quantity->colour(0, readStep) : s.colourOf(s.FileNumber);
        if (DrawingLog *log = recording.log())
            log->recordFilePoint(trajectory, step, readStep, x, y, z, colour);
        const DrawingLog::PointRef ref = DrawingLog::ref(trajectory, step);
        if (recording.draw(frame.plot.mapFrom(x, y, s.XStart, s.YStart), colour, ref))
            drewInside = true;
        if (host.insetShown() && frame.inset.contains(x, y) && recording.draw(frame.inset.map(x, y), colour, ref))
            drewInside = true;
        if (host.snapshotsOn() && s.SnapshotInterval < 1)
            s.SnapshotInterval = 1;
        const bool snapshot = host.snapshotsOn() && step % s.SnapshotInterval == 0;
        recording.stepDrawn(step, snapshot || host.looksAtStep(step));

        if (snapshot)
            snapshots.take(snapshotBase, step, s.SnapshotInterval);
        host.stepDrawn(step);
    }
    recording.catchUp();
    host.drawingEnded();
    snapshots.finish();
    if (step == steps)
        tellOutcome(host, {{entryId, fileName, drewInside, seen}}, frame.selection);
}

bool DrawFilesToEndPicture(AnimationHost &host)
{
    if (!onlyEndPicture(host, EndPicture::Order::FileAfterFile))
        return false;
    const int count = host.entryCount();
    // Each file is a drawing of its own length, and a trail that ends ends
    // with its file: the end picture takes such trails of files of one length.
    int steps = Steps;
    ParticleEntry::DrawableCheck drawable;
    if (host.trailColour().trail.length > 0) {
        std::optional<int> length;
        try {
            const PanelTexts texts = host.panelTexts();
            const PointSelection selection =
                PointSelection::fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.PlaneBox);
            // The particles of one file have its length: looked up once.
            QHash<QString, int> lengthOf;
            for (int p = 0; p < count; ++p) {
                if (const QString caption = host.entryCaption(p); drawable(caption)) {
                    const std::optional<ParticleEntry> particle = ParticleEntry::parse(caption);
                    auto known = lengthOf.find(particle ? particle->file : caption);
                    if (known == lengthOf.end())
                        known = lengthOf.insert(particle ? particle->file : caption,
                                                DrawingLength::of({caption}, selection));
                    const int of = *known;
                    if (length && *length != of)
                        return false;
                    length = of;
                }
            }
        } catch (const VelliskError &) {
            // A field's fault is told as the drawing reads its fields.
        }
        steps = length.value_or(Steps);
    }
    // As DrawFile for each listed file that exists, in the list's order.
    RunState &s = host.runState();
    std::vector<EndPicture::Entry> entries;
    std::vector<DrawnFile> notFiles;
    for (int p = 0; p < count; ++p) {
        if (QString caption = host.entryCaption(p); drawable(caption))
            entries.push_back({p, std::move(caption), s.assignColour(p)});
        else
            notFiles.push_back({host.entryId(p), caption, NothingDrawnReason::notDrawable(caption)});
    }
    s.FileNumber = count;
    if (entries.empty()) {
        if (!notFiles.empty())
            host.drawingOutcome(notFiles);
        return true;
    }
    host.showPicture();
    if (host.resetPending())
        host.resetPicture();
    const Frame frame = readFrame(host);
    const CommandsDisabled disabled(host);
    drawEndPicture(host, frame, EndPicture::Order::FileAfterFile, entries, steps, std::move(notFiles));
    return true;
}

void DrawBeam(AnimationHost &host)
{
    drawingStarts(host);
    host.showPicture();
    RunState &s = host.runState();
    s.SnapshotInterval = std::max(s.SnapshotInterval, 1);
    s.FileStride = std::max(s.FileStride, 1);
    if (host.resetPending())
        host.resetPicture();
    const Frame frame = readFrame(host);
    const CommandsDisabled disabled(host);

    const QString base = SnapshotBase(host.entryCount() > 0 ? host.entryCaption(0) : QString(),
                                      host.reloadPending(), host.extraName());

    // The player keeps the tables for picking after the run, z included;
    // without a log z is not kept.
    DrawingLog *log = host.drawingLog();
    const TrailColourSettings look = host.trailColour();
    // An unknown quantity is told before anything loads.
    const std::unique_ptr<QuantitySource> source =
        quantitySource(look, frame.selection, look.byFile() ? QStringList() : entryCaptions(host));
    if (onlyEndPicture(host, EndPicture::Order::Lockstep)) {
        drawBeamEnd(host, frame);
        return;
    }
    // A stop left from an earlier drawing does not count; one while the
    // files load ends the load and the drawing, before its first step (the
    // player keeps the drawing before it).
    host.setStopFlag(0);
    std::optional<BeamTables> loaded =
        loadBeam(host, s.FileStride, log != nullptr || (source && source->needsThird()), frame.selection);
    if (!loaded) {
        host.drawingEnded();
        return;
    }
    const auto beam = std::make_shared<const BeamTables>(std::move(*loaded));
    const int steps = DrawingLength::of(beam->files, frame.selection);
    host.setReloadPending(false);
    const std::shared_ptr<const QuantityColours> quantity =
        source ? std::make_shared<const QuantityColours>(
                     beam->points, beam->files, *source, look,
                     landsInside(frame, host.insetShown(), host.picture().image().size()))
               : nullptr;

    std::unordered_map<std::uint64_t, int> rowOfId;
    for (std::size_t r = 0; r < beam->rows.size(); ++r)
        rowOfId.emplace(beam->rows[r].id, int(r));
    // The list may have changed while it loaded.
    const std::uint64_t loadedRevision = beam->listRevision;

    const bool insetOn = host.insetShown();
    PictureSurface &picture = host.picture();
    // Every step maps thousands of points with the same two mappings.
    const PixelGrid plotGrid = frame.plot.grid(picture.image().size());
    const std::optional<PixelGrid> insetGrid =
        insetOn ? std::optional(frame.inset.grid(picture.image().size())) : std::nullopt;
    const auto overlays = showOverlays(
        host, frame, look, quantity.get(),
        [&] {
            std::vector<PictureOverlays::Entry> named;
            for (std::size_t r = 0; r < beam->rows.size(); ++r)
                named.push_back({beam->files[qsizetype(r)], beam->rows[r].colour});
            return named;
        },
        beam->files, steps);
    SnapshotRun snapshots(host, overlays);
    Recording recording(host, frame, insetOn, true, look.trail, steps);
    std::uint32_t firstTrajectory = 0;
    if (log)
        firstTrajectory = log->addBeamRows(beam, beam->files, insetOn ? 2 : 1, quantity);
    // Per row, whether any of its points landed on the picture.
    std::vector<std::uint8_t> drewInside(beam->rows.size(), 0);
    int step = 0;
    for (; step < steps; ++step) {
        host.pumpMessages();
        host.pause(s.DelayMs);
        host.holdWhilePaused();
        if (host.stopFlag() != 0)
            break;
        // The list and the stride are read anew at every pass; a stride below
        // 1 set during the run is used as 1 so that the pass always advances.
        // While the list is as loaded, position p draws the row loaded there;
        // once it has changed, the row of the entry now standing at p, so a
        // removed entry is never drawn and an added one has no points.
        const int count = host.entryCount();
        const int stride = std::max(s.FileStride, 1);
        const bool listAsLoaded = host.listRevision() == loadedRevision;
        {
            // The step's pixels count as one change, finished before a snapshot.
            PixelRun pixels(picture);
            for (int p = 0; p < count; p += stride) {
                int r = -1;
                if (listAsLoaded) {
                    r = p < int(beam->rowAtPosition.size()) ? beam->rowAtPosition[std::size_t(p)] : -1;
                } else if (const auto it = rowOfId.find(host.entryId(p)); it != rowOfId.end()) {
                    r = it->second;
                }
                if (r < 0)
                    continue;
                const float x = beam->points.x(std::size_t(r), step);
                const float y = beam->points.y(std::size_t(r), step);
                const BgrColour colour =
                    quantity ? quantity->colour(std::size_t(r), step) : beam->rows[std::size_t(r)].colour;
                const DrawingLog::PointRef ref = DrawingLog::ref(firstTrajectory + std::uint32_t(r), step);
                // A store only where a pixel is set anyway: no load in the loop.
                if (recording.draw(pixels, plotGrid.pixel(x, y), colour, ref))
                    drewInside[std::size_t(r)] = 1;
                else if (recording.marksHeads())
                    recording.beside(frame.plot.map(x, y), colour, ref);
                if (insetGrid && frame.inset.contains(x, y)) {
                    if (recording.draw(pixels, insetGrid->pixel(x, y), colour, ref))
                        drewInside[std::size_t(r)] = 1;
                    else if (recording.marksHeads())
                        recording.beside(frame.inset.map(x, y), colour, ref);
                }
            }
        }
        const int interval = std::max(s.SnapshotInterval, 1);
        const bool snapshot = host.snapshotsOn() && step % interval == 0;
        recording.stepDrawn(step, snapshot || host.looksAtStep(step));
        if (snapshot)
            snapshots.take(base, step, interval);
        host.stepDrawn(step);
    }
    recording.catchUp();
    host.drawingEnded();
    snapshots.finish();
    if (step < steps)
        return;
    std::vector<Drawn> files;
    files.reserve(beam->rows.size());
    for (std::size_t r = 0; r < beam->rows.size(); ++r) {
        NothingDrawnReason::Seen seen;
        if (!drewInside[r]) {
            for (int k = 0; k < beam->points.points(); ++k)
                seen.add(beam->points.x(r, k), beam->points.y(r, k));
        }
        files.push_back({beam->rows[r].id, beam->files[qsizetype(r)], drewInside[r] != 0, seen});
    }
    tellOutcome(host, files, frame.selection);
}

} // namespace Animations
