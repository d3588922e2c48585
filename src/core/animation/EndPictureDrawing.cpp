#include "EndPictureDrawing.h"

#include "AnimationHost.h"
#include "CommandsDisabled.h"
#include "DrawingLength.h"
#include "DrawingOutcome.h"
#include "DrawingOverlays.h"
#include "DrawingSetup.h"
#include "ParticleEntry.h"
#include "PictureSurface.h"
#include "PointLimit.h"
#include "VelliskError.h"

#include <QHash>

namespace EndPictureDrawing {

namespace {

// The panel's selection of points; none when a field is at fault, which
// the drawing tells as it reads its fields.
std::optional<PointSelection> panelSelection(AnimationHost &host)
{
    try {
        const PanelTexts texts = host.panelTexts();
        return PointSelection::fromTexts(texts, texts.Unwrap);
    } catch (const VelliskError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<int> fits(AnimationHost &host, EndPicture::Order order)
{
    const TrailColourSettings look = host.trailColour();
    if (host.drawingLog() || !host.onlyEndPictureMatters() || !look.byFile() || !look.marks.isDefault() ||
        !EndPicture::draws(order, look.trail))
        return std::nullopt;
    const std::optional<PointSelection> selection = panelSelection(host);
    int steps = selection ? selection->steps : PointsPerTrajectory;
    if (steps == PointSelection::AllSteps) {
        // Every step the data has: one after another each file is a drawing
        // of its own length, which only that drawing counts; a beam is as
        // long as its longest file.
        if (order == EndPicture::Order::FileAfterFile)
            return std::nullopt;
        QStringList names;
        for (int p = 0; p < host.entryCount(); p += std::max(host.runState().FileStride, 1))
            names.append(host.entryCaption(p));
        steps = DrawingLength::of(names, *selection);
    }
    if (!EndPicture::fits(order, host.entryCount(), steps))
        return std::nullopt;
    return steps;
}

void draw(AnimationHost &host, const DrawingSetup &setup, EndPicture::Order order,
          const std::vector<EndPicture::Entry> &entries, int steps, std::vector<DrawnFile> notFiles)
{
    const QSize size = host.picture().image().size();
    QStringList drawn;
    for (const EndPicture::Entry &e : entries)
        drawn.append(e.fileName);
    DrawingOverlays::show(
        host, setup, host.trailColour(), nullptr,
        [&] {
            std::vector<PictureOverlays::Entry> named;
            for (const EndPicture::Entry &e : entries)
                named.push_back({e.fileName, e.colour});
            return named;
        },
        drawn, steps);
    const EndPicture end(order, setup.plot, setup.inset, host.insetShown(), size, host.entryCount(), steps,
                         setup.selection, host.trailColour().trail);
    std::vector<std::uint8_t> drewInside;
    std::vector<NothingDrawnReason::Seen> seen;
    const std::optional<float> z = end.draw(
        host.picture(), entries, 0, [&](std::size_t done) { host.filesDrawn(done, entries.size()); }, &drewInside,
        &seen);
    if (z)
        host.runState().ZValue = *z;
    host.drawingEnded();
    std::vector<DrawingOutcome::File> files;
    files.reserve(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        files.push_back({host.entryId(entries[e].position), entries[e].fileName, drewInside[e] != 0, seen[e]});
    DrawingOutcome::tell(host, files, setup.selection, std::move(notFiles));
}

void drawBeam(AnimationHost &host, const DrawingSetup &setup, int steps)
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
    // Every step the data has was counted already; a step count is as long
    // as the data of many-particle entries reaches.
    draw(host, setup, EndPicture::Order::Lockstep, entries,
         setup.selection.takesAllSteps() ? steps : DrawingLength::of(names, setup.selection));
}

bool drawFiles(AnimationHost &host)
{
    if (!fits(host, EndPicture::Order::FileAfterFile))
        return false;
    const int count = host.entryCount();
    // Each file is a drawing of its own length, and a trail that ends ends
    // with its file: the end picture takes such trails of files of one length.
    const std::optional<PointSelection> selection = panelSelection(host);
    int steps = selection ? selection->steps : PointsPerTrajectory;
    ParticleEntry::DrawableCheck drawable;
    if (host.trailColour().trail.length > 0 && selection) {
        std::optional<int> length;
        // The particles of one file have its length: looked up once.
        QHash<QString, int> lengthOf;
        for (int p = 0; p < count; ++p) {
            if (const QString caption = host.entryCaption(p); drawable(caption)) {
                const std::optional<ParticleEntry> particle = ParticleEntry::parse(caption);
                auto known = lengthOf.find(particle ? particle->file : caption);
                if (known == lengthOf.end())
                    known = lengthOf.insert(particle ? particle->file : caption,
                                            DrawingLength::of({caption}, *selection));
                const int of = *known;
                if (length && *length != of)
                    return false;
                length = of;
            }
        }
        steps = length.value_or(steps);
    }
    // As a file's drawing for each listed file that exists, in the list's order.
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
    const DrawingSetup setup = DrawingSetup::read(host);
    const CommandsDisabled disabled(host);
    draw(host, setup, EndPicture::Order::FileAfterFile, entries, steps, std::move(notFiles));
    return true;
}

} // namespace EndPictureDrawing
