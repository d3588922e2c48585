/*
 * Films a turning view by drawing the whole picture afresh for each frame. The constructor settles
 * the number of frames, draw() sets the view, resets the host, draws and records, and finish()
 * completes the file after a draw() that returned true.
 */
#include "OrbitFilm.h"

#include "FilePalette.h"
#include "DrawingLength.h"
#include "HeadlessHost.h"
#include "ViewProjection.h"
#include "VelliskError.h"

#include <cmath>

OrbitFilm::OrbitFilm(HeadlessHost &host, const FilmSettings &settings)
    : m_host(host), m_settings(settings), m_frames(framesOf(settings.orbitDegrees))
{
    if (settings.orbitGrowing) {
        if (!host.settings().beam)
            throw VelliskError(QStringLiteral("An orbit grows a beam: files one by one are filmed whole"));
        PointSelection selection;
        try {
            selection = PointSelection::fromTexts(host.settings().texts, host.settings().texts.Unwrap);
        } catch (const VelliskError &) {
            // The drawing tells the fault.
        }
        const std::vector<int> drawings = DrawingLength::ofRun(host.files(), true, host.Run.FileStride, selection);
        // A beam is a single drawing, so the first length is the whole of it.
        m_steps = drawings.empty() ? 0 : drawings.front();
        // A film up to a step shown grows to that step.
        if (host.lastStep >= 0)
            m_steps = std::min(m_steps, host.lastStep + 1);
        m_frames = FilmRecorder::framesPerDrawing(m_steps, settings.every);
    }
    // The recorder takes every frame given it.
    m_every = std::max(settings.every, 1);
    // draw() hands over frame numbers, not steps: with every at 10, step 30 arrives as 3 and must
    // not be thinned again.
    m_settings.every = 1;
}

std::int64_t OrbitFilm::framesOf(double degrees)
{
    // 360 gives 360 frames, -90.4 gives 90 and 0.3 gives the least, 2.
    return std::max<std::int64_t>(2, std::llround(std::fabs(degrees)));
}

bool OrbitFilm::draw(const std::function<bool()> &goOn)
{
    PanelTexts texts = m_host.settings().texts;
    const ViewProjection start = ViewProjection::fromTexts(texts);
    if (!start.isView())
        throw VelliskError(QStringLiteral("An orbit turns a view: give the view (--view) to start from"));
    std::vector<QRgb> colours;
    for (const BgrColour c : FilePalette)
        colours.push_back(toRgb(c));
    const int lastStep = m_host.lastStep;
    for (std::int64_t k = 0; k < m_frames; ++k) {
        // With 25 steps and a frame every 10, k = 0, 1, 2, 3 stop at steps 0, 10, 20 and 24.
        if (m_settings.orbitGrowing) {
            // The beam up to the frame's step; the host stops there.
            m_host.lastStep = int(std::min<std::int64_t>(k * m_every, m_steps - 1));
            m_host.StopFlag = 0;
        }
        // Divided by the number of frames, not one less: a 360 degree orbit ends at 359, so a
        // looping film does not show its first view twice.
        const ViewProjection view = start.turned(m_settings.orbitDegrees * double(k) / double(m_frames), 0);
        texts.ViewEdit = ViewProjection::textOf(view.azimuth(), view.elevation());
        m_host.setTexts(texts);
        m_host.ResetPending = 1;
        m_host.resetPicture();
        // Made only now because it needs the picture as freshly reset with the first view.
        if (!m_recorder)
            m_recorder.emplace(m_settings, m_host.picture().image(), colours);
        m_host.draw();
        m_recorder->stepDrawn(int(k), m_host.shownPicture());
        if (!goOn())
            return false;
    }
    m_host.lastStep = lastStep;
    m_host.StopFlag = 0;
    return true;
}

void OrbitFilm::finish()
{
    if (m_recorder)
        m_recorder->finish();
}
