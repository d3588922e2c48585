#include "SelectedPoints.h"

#include "ParticleTables.h"

#include <cmath>
#include <limits>

SelectedPoints::SelectedPoints(const QString &fileName, const PointSelection &selection)
    : SelectedPoints(fileName, EntrySources::of(fileName, selection), selection)
{
}

SelectedPoints::SelectedPoints(const QString &fileName, const EntrySources::Source &source,
                               const PointSelection &selection)
    : SelectedPoints(source.particleEntry ? nullptr : std::make_unique<TrajectoryReader>(fileName), selection)
{
    if (m_reader)
        return;
    // A file that cannot be read, or has lost the particle since it was
    // listed, gives no point, as a data file that cannot be opened.
    m_particleState = TrajectoryReader::State::Failed;
    if (!source.tables || source.particle < 0)
        return;
    m_particle = source.particle;
    m_endRow = source.tables->lastRowOf(m_particle) + 1;
    m_tables = source.tables;
    m_particleState = m_endRow > 0 ? TrajectoryReader::State::Good : TrajectoryReader::State::Ended;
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
    if (m_selection.view.isView()) {
        m_selection.view.project(p[0], p[1], p[2], h, v);
        third = p[2];
        return 3;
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
