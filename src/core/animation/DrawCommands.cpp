#include "DrawCommands.h"

#include "AnimationHost.h"
#include "Animations.h"
#include "FieldConversion.h"
#include "ParticleEntry.h"
#include "NothingDrawnReason.h"
#include "PointLimit.h"
#include "LandsOnPicture.h"
#include "QuantityColours.h"
#include "QuantitySource.h"
#include "VelliskError.h"

namespace DrawCommands {

bool setDelayFromSpeed(const QString &speedText, std::int32_t &delayMs)
{
    if (!speedText.isEmpty()) {
        const std::int32_t speed = FieldConversion::toInteger(speedText);
        if (speed == 0)
            throw VelliskError::divisionByZero();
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
    if (!look.byFile() && !look.range) {
        QStringList files;
        ParticleEntry::DrawableCheck drawable;
        for (int p = 0; p < host.entryCount(); ++p) {
            if (QString caption = host.entryCaption(p); drawable(caption))
                files << caption;
        }
        const PanelTexts texts = host.panelTexts();
        const PointSelection selection =
            PointSelection::fromTexts(texts, texts.Unwrap);
        s.QuantityRange = QuantityColours::rangeOver(files, PointsPerTrajectory, selection,
                                                     *QuantitySource::named(look.colourBy, selection, files),
                                                     LandsOnPicture::ofPanel(host));
    }
    s.LegendEntries.reset();
    if (look.byFile() && look.overlays.legend)
        s.LegendEntries = legendEntries(host);
    for (s.FileNumber = 0; s.FileNumber < host.entryCount(); ++s.FileNumber) {
        const QString caption = host.entryCaption(s.FileNumber);
        if (ParticleEntry::isDrawable(caption))
            Animations::DrawFile(host, caption, host.entryId(s.FileNumber));
        else if (host.stopFlag() == 0)
            host.drawingOutcome({{host.entryId(s.FileNumber), caption, NothingDrawnReason::notDrawable(caption)}});
    }
    s.QuantityRange.reset();
    s.LegendEntries.reset();
}

std::vector<PictureOverlays::Entry> legendEntries(AnimationHost &host)
{
    std::vector<PictureOverlays::Entry> named;
    ParticleEntry::DrawableCheck drawable;
    const auto palette = host.panelTexts().Field.palette();
    for (int p = 0; p < host.entryCount(); ++p) {
        if (QString caption = host.entryCaption(p); drawable(caption))
            named.push_back({std::move(caption), palette[std::size_t(p % 8)]});
    }
    return named;
}

} // namespace DrawCommands
