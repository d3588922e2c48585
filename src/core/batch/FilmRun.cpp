#include "FilmRun.h"

#include "BatchHost.h"
#include "DrawingLength.h"
#include "FilePalette.h"
#include "ParticleEntry.h"
#include "VelliskError.h"

#include <algorithm>

namespace {

std::vector<QRgb> fileColours()
{
    std::vector<QRgb> colours;
    for (const BgrColour c : FilePalette)
        colours.push_back(toRgb(c));
    return colours;
}

// The frames the drawings take: a beam is one drawing; one by one, every
// listed file that exists is one. Each drawing is as long as its data.
std::int64_t framesOfDrawings(const BatchHost &host, int every)
{
    const PanelTexts &texts = host.settings().texts;
    PointSelection selection;
    try {
        selection = PointSelection::fromTexts(texts.FirstStepEdit, texts.StepStrideEdit, texts.PlaneBox);
    } catch (const VelliskError &) {
        // The drawing tells the fault; the plan is only a count.
    }
    const auto frames = [&](const QStringList &entries) {
        const int steps = DrawingLength::of(entries, selection);
        return FilmRecorder::framesPerDrawing(host.lastStep >= 0 ? std::min(host.lastStep + 1, steps) : steps, every);
    };
    if (host.settings().beam) {
        QStringList entries;
        for (int p = 0; p < host.entryCount(); p += std::max(host.Run.FileStride, 1))
            entries.append(host.entryCaption(p));
        return frames(entries);
    }
    std::int64_t total = 0;
    ParticleEntry::DrawableCheck drawable;
    for (const QString &file : host.files())
        total += drawable(file) ? frames({file}) : 0;
    return total;
}

} // namespace

FilmRun::FilmRun(BatchHost &host, const FilmSettings &settings)
    : m_host(host),
      m_recorder(settings, host.picture().image(), fileColours()),
      m_planned(framesOfDrawings(host, settings.every) + settings.holdFrames())
{
    m_host.film = &m_recorder;
}

FilmRun::~FilmRun() { m_host.film = nullptr; }

void FilmRun::finish() { m_recorder.finish(); }
