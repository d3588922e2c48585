#include "OrbitFilm.h"

#include "FilePalette.h"
#include "HeadlessHost.h"
#include "ViewProjection.h"
#include "VelliskError.h"

#include <cmath>

OrbitFilm::OrbitFilm(HeadlessHost &host, const FilmSettings &settings)
    : m_host(host), m_settings(settings), m_frames(framesOf(settings.orbitDegrees))
{
    // Every frame is a frame of its own: the steps do not choose them.
    m_settings.every = 1;
}

std::int64_t OrbitFilm::framesOf(double degrees)
{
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
    for (std::int64_t k = 0; k < m_frames; ++k) {
        const ViewProjection view = start.turned(m_settings.orbitDegrees * double(k) / double(m_frames), 0);
        texts.ViewEdit = ViewProjection::textOf(view.azimuth(), view.elevation());
        m_host.setTexts(texts);
        m_host.ResetPending = 1;
        m_host.resetPicture();
        if (!m_recorder)
            m_recorder.emplace(m_settings, m_host.picture().image(), colours);
        m_host.draw();
        m_recorder->stepDrawn(int(k), m_host.shownPicture());
        if (!goOn())
            return false;
    }
    return true;
}

void OrbitFilm::finish()
{
    if (m_recorder)
        m_recorder->finish();
}
