/*
 * Ties a FilmRecorder to a BatchHost for the length of a drawing. The constructor sets the host's
 * film pointer and the destructor clears it, so the host must outlive this object. The frame total
 * is worked out beforehand.
 */
#include "FilmRun.h"

#include "PointLimit.h"
#include "BatchHost.h"
#include "FilePalette.h"
#include "ParticleEntry.h"

#include <algorithm>

namespace {

std::vector<QRgb> fileColours()
{
    std::vector<QRgb> colours;
    for (const BgrColour c : FilePalette)
        colours.push_back(toRgb(c));
    return colours;
}

// A beam is one drawing; one by one, every listed file that exists is one.
std::int64_t drawingsOf(const BatchHost &host)
{
    if (host.settings().beam)
        return 1;
    std::int64_t drawings = 0;
    for (const QString &file : host.files())
        drawings += ParticleEntry::isDrawable(file) ? 1 : 0;
    return drawings;
}

} // namespace

// A lastStep of 99 counts as 100 points, or PointsPerTrajectory if that is less; a negative one
// means the full length. The frames for that length are multiplied by the number of drawings, and
// the hold is added once.
FilmRun::FilmRun(BatchHost &host, const FilmSettings &settings)
    : m_host(host),
      m_recorder(settings, host.picture().image(), fileColours()),
      m_planned(drawingsOf(host)
                    * FilmRecorder::framesPerDrawing(host.lastStep >= 0 ? std::min(host.lastStep + 1, PointsPerTrajectory)
                                                                        : PointsPerTrajectory,
                                                     settings.every)
                + settings.holdFrames())
{
    m_host.film = &m_recorder;
}

FilmRun::~FilmRun() { m_host.film = nullptr; }

void FilmRun::finish() { m_recorder.finish(); }
