#include "FilmedDrawing.h"

#include "HeadlessHost.h"
#include "DrawingLength.h"
#include "FilePalette.h"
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
std::int64_t framesOfDrawings(const HeadlessHost &host, const FilmSettings &settings)
{
    const PanelTexts &texts = host.settings().texts;
    PointSelection selection;
    try {
        selection = PointSelection::fromTexts(texts, texts.Unwrap);
    } catch (const VelliskError &) {
        // The drawing tells the fault; the plan is only a count.
    }
    const std::vector<int> drawings =
        DrawingLength::ofRun(host.files(), host.settings().beam, host.Run.FileStride, selection);
    return FilmRecorder::framesOfFilm(drawings, host.lastStep, settings);
}

} // namespace

FilmedDrawing::FilmedDrawing(HeadlessHost &host, const FilmSettings &settings)
    : m_host(host),
      m_recorder(settings, host.picture().image(), fileColours()),
      m_planned(framesOfDrawings(host, settings))
{
    m_host.film = &m_recorder;
}

FilmedDrawing::~FilmedDrawing() { m_host.film = nullptr; }

void FilmedDrawing::finish() { m_recorder.finish(); }
