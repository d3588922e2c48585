/*
 * Draws the whole list, either handing it to the beam in one call or walking the entries one at a
 * time. The walk first tries the shortcut to the end picture. Failing that, it puts what the files
 * must share (a density count, a quantity range or the legend) into the host's run state, calls
 * DrawFile for each drawable entry, and clears the shared values afterwards. The speed conversion
 * stands apart and touches only the pause passed to it.
 */
#include "DrawCommands.h"

#include "AnimationHost.h"
#include "Animations.h"
#include "DrawingLength.h"
#include "DrawingSetup.h"
#include "FieldConversion.h"
#include "ParticleEntry.h"
#include "NothingDrawnReason.h"
#include "LandsOnPicture.h"
#include "QuantityColours.h"
#include "QuantitySource.h"
#include "SelectedPoints.h"
#include "VelliskError.h"

namespace DrawCommands {

namespace {

// Files drawn one after another coloured by density: their points counted
// ahead, each read as its own drawing reads it, for the range.
std::shared_ptr<DensityColours> densityAhead(AnimationHost &host, const TrailColourSettings &look)
{
    const DrawingSetup setup = DrawingSetup::read(host);
    const RunState &s = host.runState();
    auto density = std::make_shared<DensityColours>(host.picture().image().size(), ColourMap(look.colourMap),
                                                    look.densityLog, look.range);
    ParticleEntry::DrawableCheck drawable;
    for (int p = 0; p < host.entryCount(); ++p) {
        const QString caption = host.entryCaption(p);
        if (!drawable(caption))
            continue;
        SelectedPoints reader(caption, setup.selection);
        // Declared outside the step loop, so the coordinates carry over from one read to the next
        // within a file.
        float x = UnreadCoordinate;
        float y = UnreadCoordinate;
        float z = UnreadCoordinate;
        const int steps = DrawingLength::of({caption}, setup.selection);
        for (int step = 0; step < steps; ++step) {
            reader.nextCounted(x, y, z);
            // A point inside the inset counts twice, once at its plot pixel and once at its inset
            // pixel.
            density->countAhead(setup.plot.mapFrom(x, y, s.XStart, s.YStart));
            if (host.insetShown() && setup.inset.contains(x, y))
                density->countAhead(setup.inset.map(x, y));
        }
    }
    // Comes after the last file is counted, so that the range covers all of them.
    density->fix();
    density->restart();
    return density;
}

} // namespace

bool setDelayFromSpeed(const QString &speedText, std::int32_t &delayMs)
{
    if (!speedText.isEmpty()) {
        // Both errors leave before delayMs is assigned, so a rejected text keeps the old pause.
        const std::int32_t speed = FieldConversion::toInteger(speedText);
        if (speed == 0)
            throw VelliskError::divisionByZero();
        // Integer division: a speed of 300 gives 3 ms, while 2000 gives 0 and -5 gives -200, which
        // both end as 0 with true returned.
        delayMs = 1000 / speed;
    }
    if (delayMs > 0)
        return false;
    delayMs = 0;
    return true;
}

void DrawAll(AnimationHost &host, bool beam)
{
    host.setStopFlag(0);
    if (beam) {
        Animations::DrawBeam(host);
        return;
    }
    if (Animations::DrawFilesToEndPicture(host))
        return;
    // The entry at position FileNumber is fetched anew at every pass: the list
    // and FileNumber may both change while a file is drawn.
    RunState &s = host.runState();
    const TrailColourSettings look = host.trailColour();
    s.QuantityRange.reset();
    s.Density.reset();
    if (look.byDensity())
        s.Density = densityAhead(host, look);
    else if (!look.byFile() && !look.range) {
        // One range over all drawable files makes a value's colour comparable between them; a
        // range already set in the look needs no such scan.
        QStringList files;
        ParticleEntry::DrawableCheck drawable;
        for (int p = 0; p < host.entryCount(); ++p) {
            if (QString caption = host.entryCaption(p); drawable(caption))
                files << caption;
        }
        const PanelTexts texts = host.panelTexts();
        const PointSelection selection = PointSelection::fromTexts(texts, texts.Unwrap);
        s.QuantityRange = QuantityColours::rangeOver(files, DrawingLength::pointsToRead(files, selection), selection,
                                                     *QuantitySource::named(look.colourBy, selection, files),
                                                     LandsOnPicture::ofPanel(host));
    }
    s.LegendEntries.reset();
    if (look.byFile() && look.overlays.legend)
        s.LegendEntries = legendEntries(host);
    // The loop has no stop check of its own: the flag here only silences the report of undrawable
    // entries.
    for (s.FileNumber = 0; s.FileNumber < host.entryCount(); ++s.FileNumber) {
        const QString caption = host.entryCaption(s.FileNumber);
        if (ParticleEntry::isDrawable(caption))
            Animations::DrawFile(host, caption, host.entryId(s.FileNumber));
        else if (host.stopFlag() == 0)
            host.drawingOutcome({{host.entryId(s.FileNumber), caption, NothingDrawnReason::notDrawable(caption)}});
    }
    // An exception from a drawing skips these resets, so those ahead of the loop are needed too.
    s.QuantityRange.reset();
    s.LegendEntries.reset();
    s.Density.reset();
}

std::vector<PictureOverlays::Entry> legendEntries(AnimationHost &host)
{
    std::vector<PictureOverlays::Entry> named;
    ParticleEntry::DrawableCheck drawable;
    // Skipped entries still use up a colour: position 9 takes palette colour 1 whatever precedes
    // it.
    const auto palette = host.panelTexts().Field.palette();
    for (int p = 0; p < host.entryCount(); ++p) {
        if (QString caption = host.entryCaption(p); drawable(caption))
            named.push_back({std::move(caption), palette[std::size_t(p % 8)]});
    }
    return named;
}

} // namespace DrawCommands
