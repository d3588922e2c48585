#include "TrajectoryTables.h"

#include "FileGroups.h"
#include "SelectedPoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using FileGroups::RowsPerGroup;

} // namespace

TrajectoryTables::TrajectoryTables(const QStringList &files, int points, int threads, bool keepZ,
                                   LoadControl *control, const PointSelection &selection)
    : m_rows(std::size_t(files.size())), m_points(std::max(points, 0)), m_selection(selection),
      m_stride((m_rows + RowsPerGroup - 1) / RowsPerGroup * RowsPerGroup),
      m_x(m_stride * std::size_t(m_points)), m_y(m_stride * std::size_t(m_points)),
      m_z(keepZ ? Table(m_stride * std::size_t(m_points)) : Table())
{
    // The z each file read last; the last file that read one tells the result.
    std::vector<std::optional<float>> lastZ(m_rows);
    // The padding rows are never read; they are set all the same.
    for (std::size_t row = m_rows; row < m_stride; ++row) {
        for (int k = 0; k < m_points; ++k) {
            m_x[index(row, k)] = m_y[index(row, k)] = UnreadCoordinate;
            if (m_z)
                m_z[index(row, k)] = UnreadCoordinate;
        }
    }
    // Each entry is found once, not at each of its readings.
    const EntrySources sources(files, m_selection);
    FileGroups::run(m_rows, threads, [&](int, std::size_t row) {
        float *const z = m_z ? &m_z[index(row, 0)] : nullptr;
        lastZ[row] = readRow(files[qsizetype(row)], sources.at(row), m_points, &m_x[index(row, 0)], &m_y[index(row, 0)], z, m_stride,
                            m_selection);
    }, {}, control);

    m_lastZ = lastZOf(lastZ);
}

std::optional<float> TrajectoryTables::lastZOf(const std::vector<std::optional<float>> &perFile)
{
    for (auto z = perFile.rbegin(); z != perFile.rend(); ++z) {
        if (*z)
            return *z;
    }
    return std::nullopt;
}

std::optional<float> TrajectoryTables::readRow(const QString &fileName, int points, float *x, float *y, float *z,
                                               std::size_t stride, const PointSelection &selection)
{
    return readRow(fileName, EntrySources::of(fileName, selection), points, x, y, z, stride, selection);
}

std::optional<float> TrajectoryTables::readRow(const QString &fileName, const EntrySources::Source &source,
                                               int points, float *x, float *y, float *z, std::size_t stride,
                                               const PointSelection &selection)
{
    SelectedPoints reader(fileName, source, selection);
    // The reader never stores NaN (text that is not a number stores 0), so a
    // z still NaN at the end was never stored.
    float lastZ = UnreadCoordinate;
    if (reader.nextParticleSteps(std::max(points, 0), x, y, z, stride, lastZ)) {
        if (std::isnan(lastZ))
            return std::nullopt;
        return lastZ;
    }
    for (std::size_t at = 0, end = std::size_t(std::max(points, 0)) * stride; at < end; at += stride) {
        x[at] = y[at] = UnreadCoordinate;
        if (z) {
            // The point's own z: NaN unless this point read one.
            z[at] = UnreadCoordinate;
            if (reader.state() == TrajectoryReader::State::Good)
                reader.next(x[at], y[at], z[at]);
            if (!std::isnan(z[at]))
                lastZ = z[at];
            continue;
        }
        if (reader.state() == TrajectoryReader::State::Good)
            reader.next(x[at], y[at], lastZ);
    }
    if (std::isnan(lastZ))
        return std::nullopt;
    return lastZ;
}
