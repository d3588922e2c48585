#include "Animations.h"

#include "AnimationHost.h"
#include "BeamLoad.h"
#include "CommandsDisabled.h"
#include "DensityColours.h"
#include "DrawCommands.h"
#include "DrawingLength.h"
#include "DrawingLog.h"
#include "DrawingOutcome.h"
#include "DrawingOverlays.h"
#include "DrawingRecorder.h"
#include "DrawingSetup.h"
#include "DrawingSnapshots.h"
#include "EndPictureDrawing.h"
#include "FilePaths.h"
#include "ParticleEntry.h"
#include "PictureOverlays.h"
#include "PictureSurface.h"
#include "PixelBatch.h"
#include "QuantityColours.h"
#include "QuantitySource.h"
#include "SelectedPoints.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Animations {

namespace {

// The source of the quantity colour shows, none when colouring by file.
std::unique_ptr<QuantitySource> quantitySource(const TrailColourSettings &settings, const PointSelection &selection,
                                               const QStringList &entries)
{
    return settings.byFile() || settings.byDensity() ? nullptr
                                                      : QuantitySource::named(settings.colourBy, selection, entries);
}

// A drawing about to start brings the picture back to its live state first.
void drawingStarts(AnimationHost &host)
{
    if (DrawingLog *log = host.drawingLog())
        log->drawingStarts(host.picture());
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
    const DrawingSetup setup = DrawingSetup::read(host);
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
    const bool carried = !look.byFile() && !look.byDensity() && !QuantitySource::isBuiltIn(look.colourBy);
    const int steps = DrawingLength::of({fileName}, setup.selection);
    if (const auto source =
            quantitySource(look, setup.selection, carried ? QStringList{fileName} + host.entryCaptions() : QStringList()))
        quantity = std::make_shared<const QuantityColours>(
            fileName, steps, setup.selection, *source, look,
            setup.landsInside(host.insetShown(), host.picture().image().size()));
    const auto overlays = DrawingOverlays::show(
        host, setup, look, quantity.get(),
        [&] { return s.LegendEntries ? *s.LegendEntries : DrawCommands::legendEntries(host); }, {fileName}, steps,
        s.Density.get());
    SelectedPoints reader(fileName, setup.selection);
    DrawingSnapshots snapshots(host, overlays);
    // A particle's snapshots carry its name, so that no two entries share any.
    const std::optional<ParticleEntry> particle = ParticleEntry::parse(fileName);
    const QString snapshotBase = particle ? particle->snapshotBase() : fileName;
    DrawingRecorder recording(host, setup, host.insetShown(), !stoppedAlready, look.trail, steps, look.marks);
    const std::uint32_t trajectory =
        recording.log() ? recording.log()->addFileTrajectory(fileName, entryId, setup.selection) : 0;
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
        BgrColour colour = quantity ? quantity->colour(0, readStep) : s.colourOf(s.FileNumber);
        if (DrawingLog *log = recording.log())
            log->recordFilePoint(trajectory, step, readStep, x, y, z, colour);
        const DrawingLog::PointRef ref = DrawingLog::ref(trajectory, step);
        const std::optional<QPoint> pixel = setup.plot.mapFrom(x, y, s.XStart, s.YStart);
        if (s.Density)
            colour = s.Density->next(pixel);
        if (recording.draw(pixel, colour, ref))
            drewInside = true;
        if (host.insetShown() && setup.inset.contains(x, y)) {
            const std::optional<QPoint> inInset = setup.inset.map(x, y);
            if (s.Density)
                colour = s.Density->next(inInset);
            if (recording.draw(inInset, colour, ref, true))
                drewInside = true;
        }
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
        DrawingOutcome::tell(host, {{entryId, fileName, drewInside, seen}}, setup.selection);
}

bool DrawFilesToEndPicture(AnimationHost &host)
{
    return EndPictureDrawing::drawFiles(host);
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
    const DrawingSetup setup = DrawingSetup::read(host);
    const CommandsDisabled disabled(host);

    const QString base = SnapshotBase(host.entryCount() > 0 ? host.entryCaption(0) : QString(),
                                      host.reloadPending(), host.extraName());

    // The player keeps the tables for picking after the run, z included;
    // without a log z is not kept.
    DrawingLog *log = host.drawingLog();
    const TrailColourSettings look = host.trailColour();
    // An unknown quantity is told before anything loads.
    const std::unique_ptr<QuantitySource> source =
        quantitySource(look, setup.selection, look.byFile() ? QStringList() : host.entryCaptions());
    if (const std::optional<int> steps = EndPictureDrawing::fits(host, EndPicture::Order::Lockstep)) {
        EndPictureDrawing::drawBeam(host, setup, *steps);
        return;
    }
    // A stop left from an earlier drawing does not count; one while the
    // files load ends the load and the drawing, before its first step (the
    // player keeps the drawing before it).
    host.setStopFlag(0);
    std::optional<BeamTables> loaded =
        loadBeam(host, s.FileStride, log != nullptr || (source && source->needsThird()), setup.selection);
    if (!loaded) {
        host.drawingEnded();
        return;
    }
    const auto beam = std::make_shared<const BeamTables>(std::move(*loaded));
    // Every step the data has: as many as the rows were loaded with.
    const int steps = setup.selection.takesAllSteps() ? beam->points.points()
                                                      : DrawingLength::of(beam->files, setup.selection);
    host.setReloadPending(false);
    const std::shared_ptr<const QuantityColours> quantity =
        source ? std::make_shared<const QuantityColours>(
                     beam->points, beam->files, *source, look,
                     setup.landsInside(host.insetShown(), host.picture().image().size()))
               : nullptr;

    std::unordered_map<std::uint64_t, int> rowOfId;
    for (std::size_t r = 0; r < beam->rows.size(); ++r)
        rowOfId.emplace(beam->rows[r].id, int(r));
    // The list may have changed while it loaded.
    const std::uint64_t loadedRevision = beam->listRevision;

    const bool insetOn = host.insetShown();
    PictureSurface &picture = host.picture();
    // Every step maps thousands of points with the same two mappings.
    const PixelGrid plotGrid = setup.plot.grid(picture.image().size());
    const std::optional<PixelGrid> insetGrid =
        insetOn ? std::optional(setup.inset.grid(picture.image().size())) : std::nullopt;
    // Per row, whether any of its points landed on the picture.
    std::vector<std::uint8_t> drewInside(beam->rows.size(), 0);
    // Coloured by density, the points are counted once ahead for the range;
    // those counts are the end picture's, which is then drawn at once when
    // nobody watches the steps.
    std::optional<DensityColours> density;
    bool densityAtOnce = false;
    if (look.byDensity()) {
        density.emplace(picture.image().size(), ColourMap(look.colourMap), look.densityLog, look.range);
        for (int step = 0; step < steps; ++step) {
            for (std::size_t r = 0; r < beam->rows.size(); ++r) {
                const float x = beam->points.x(r, step);
                const float y = beam->points.y(r, step);
                if (density->countAhead(plotGrid.pixel(x, y)))
                    drewInside[r] = 1;
                if (insetGrid && setup.inset.contains(x, y) && density->countAhead(insetGrid->pixel(x, y)))
                    drewInside[r] = 1;
            }
        }
        density->fix();
        densityAtOnce = !log && host.onlyEndPictureMatters();
        if (!densityAtOnce)
            density->restart();
    }
    const auto overlays = DrawingOverlays::show(
        host, setup, look, quantity.get(),
        [&] {
            std::vector<PictureOverlays::Entry> named;
            for (std::size_t r = 0; r < beam->rows.size(); ++r)
                named.push_back({beam->files[qsizetype(r)], beam->rows[r].colour});
            return named;
        },
        beam->files, steps, density ? &*density : nullptr);
    DrawingSnapshots snapshots(host, overlays);
    DrawingRecorder recording(host, setup, insetOn, true, look.trail, steps, look.marks);
    // Wide marks reach the picture from points just off it.
    const bool wide = recording.marksWide();
    std::uint32_t firstTrajectory = 0;
    if (log)
        firstTrajectory = log->addBeamRows(beam, beam->files, insetOn ? 2 : 1, quantity);
    int step = densityAtOnce ? steps : 0;
    if (densityAtOnce) {
        PixelBatch pixels(picture);
        density->paintCounts(pixels);
    }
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
            PixelBatch pixels(picture);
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
                BgrColour colour =
                    quantity ? quantity->colour(std::size_t(r), step) : beam->rows[std::size_t(r)].colour;
                const DrawingLog::PointRef ref = DrawingLog::ref(firstTrajectory + std::uint32_t(r), step);
                const std::optional<QPoint> pixel = wide ? setup.plot.map(x, y) : plotGrid.pixel(x, y);
                if (density)
                    colour = density->next(pixel);
                // A store only where a pixel is set anyway: no load in the loop.
                if (recording.draw(pixels, pixel, colour, ref))
                    drewInside[std::size_t(r)] = 1;
                else if (recording.marksHeads())
                    recording.beside(setup.plot.map(x, y), colour, ref);
                if (insetGrid && setup.inset.contains(x, y)) {
                    const std::optional<QPoint> inInset = wide ? setup.inset.map(x, y) : insetGrid->pixel(x, y);
                    if (density)
                        colour = density->next(inInset);
                    if (recording.draw(pixels, inInset, colour, ref, true))
                        drewInside[std::size_t(r)] = 1;
                    else if (recording.marksHeads())
                        recording.beside(setup.inset.map(x, y), colour, ref);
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
    std::vector<DrawingOutcome::File> files;
    files.reserve(beam->rows.size());
    for (std::size_t r = 0; r < beam->rows.size(); ++r) {
        NothingDrawnReason::Seen seen;
        if (!drewInside[r]) {
            for (int k = 0; k < beam->points.points(); ++k)
                seen.add(beam->points.x(r, k), beam->points.y(r, k));
        }
        files.push_back({beam->rows[r].id, beam->files[qsizetype(r)], drewInside[r] != 0, seen});
    }
    DrawingOutcome::tell(host, files, setup.selection);
}

} // namespace Animations
