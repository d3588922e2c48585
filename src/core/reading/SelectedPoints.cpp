#include "SelectedPoints.h"

#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "ParticleTables.h"
#include "VelliskError.h"

#include <cmath>
#include <limits>

namespace {

std::unique_ptr<TrajectoryReader> dataFileReader(const QString &fileName)
{
    if (ParticleEntry::parse(fileName))
        return nullptr;
    return std::make_unique<TrajectoryReader>(fileName);
}

} // namespace

SelectedPoints::SelectedPoints(const QString &fileName, const PointSelection &selection)
    : SelectedPoints(dataFileReader(fileName), selection)
{
    if (m_reader)
        return;
    const std::optional<ParticleEntry> entry = ParticleEntry::parse(fileName);
    // A file that cannot be read, or has lost the particle since it was
    // listed, gives no point, as a data file that cannot be opened.
    m_particleState = TrajectoryReader::State::Failed;
    try {
        std::shared_ptr<const ParticleTables> tables =
            ParticleStore::load(entry->file, ParticleStore::stepsOf(selection)).tables;
        m_particle = tables->indexOf(entry->particle);
        if (m_particle < 0)
            return;
        m_endRow = tables->lastRowOf(m_particle) + 1;
        m_tables = std::move(tables);
        m_particleState = m_endRow > 0 ? TrajectoryReader::State::Good : TrajectoryReader::State::Ended;
    } catch (const VelliskError &) {
    }
}

SelectedPoints::SelectedPoints(std::unique_ptr<TrajectoryReader> reader, const PointSelection &selection)
    : m_reader(std::move(reader)), m_selection(selection), m_toPass(selection.firstStep)
{
}

int SelectedPoints::nextParticlePoint(float &h, float &v, float &third)
{
    if (m_row >= m_endRow) {
        m_particleState = TrajectoryReader::State::Ended;
        return 0;
    }
    // The tables hold only the selected steps: row r is drawing step r.
    const float *p = m_tables->point(m_row++, m_particle);
    if (m_row >= m_endRow)
        m_particleState = TrajectoryReader::State::Ended;
    if (std::isnan(p[0])) {
        h = v = std::numeric_limits<float>::quiet_NaN();
        return 2;
    }
    switch (m_selection.plane) {
    case PointSelection::Plane::XY:
        h = p[0], v = p[1], third = p[2];
        break;
    case PointSelection::Plane::XZ:
        h = p[0], third = p[1], v = p[2];
        break;
    case PointSelection::Plane::YZ:
        third = p[0], h = p[1], v = p[2];
        break;
    }
    return 3;
}

void SelectedPoints::passOver()
{
    // Numbers of points that are not drawn go nowhere: a point cut short at
    // the end of the data leaves the drawn one as it was.
    float x, y, z;
    for (; m_toPass > 0 && m_reader->state() == TrajectoryReader::State::Good; --m_toPass)
        m_reader->ReadPoint(x, y, z);
    m_toPass = 0;
}
