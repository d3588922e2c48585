#include "SelectedPoints.h"

#include "ParticleTables.h"

#include <algorithm>
#include <array>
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

bool SelectedPoints::nextParticleSteps(int points, float *x, float *y, float *z, std::size_t stride, float &lastZ)
{
    if (m_reader)
        return false;
    constexpr float Unread = std::numeric_limits<float>::quiet_NaN();
    // One call for all the steps, not one a point: the steps of an entry
    // drawn whole are read from its tables in one loop.
    const int plane = int(m_selection.plane);
    const auto [h, v, third] = plane == int(PointSelection::Plane::XY)   ? std::array{0, 1, 2}
                               : plane == int(PointSelection::Plane::XZ) ? std::array{0, 2, 1}
                                                                         : std::array{1, 2, 0};
    const std::int64_t available = m_tables ? std::max<std::int64_t>(m_endRow - m_row, 0) : 0;
    const int read = int(std::min<std::int64_t>(points, available));
    std::size_t at = 0;
    // A particle's rows lie evenly apart in either layout of the tables.
    const float *const start = read > 0 ? m_tables->point(m_row, m_particle) : nullptr;
    const std::ptrdiff_t rowStep = read > 1 ? m_tables->point(m_row + 1, m_particle) - start : 0;
    for (int i = 0; i < read; ++i, at += stride) {
        const float *const p = start + i * rowStep;
        const bool point = !std::isnan(p[0]);
        x[at] = point ? p[h] : Unread;
        y[at] = point ? p[v] : Unread;
        if (z)
            z[at] = point ? p[third] : Unread;
        // As next() stores it: into lastZ itself, or into z and kept when a number.
        if (point && (!z || !std::isnan(p[third])))
            lastZ = p[third];
    }
    for (int i = read; i < points; ++i, at += stride) {
        x[at] = y[at] = Unread;
        if (z)
            z[at] = Unread;
    }
    m_row += read;
    if (m_tables && m_row >= m_endRow)
        m_particleState = TrajectoryReader::State::Ended;
    return true;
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
