#pragma once

#include "EntrySources.h"
#include "PointSelection.h"
#include "TrajectoryReader.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

class ParticleTables;

// The points of one trajectory file as a drawing takes them: step by step
// the selection's points (those between are read and passed over), each as
// the two coordinates of the plotted plane and the third (in a view, the
// point's projection and its z). Every path that
// draws, picks or fits points reads them here, so that all of them see the
// same points. With the default selection it is the reader itself: the
// same numbers, stored the same way.
// A particle entry (ParticleEntry) reads its particle's points from the
// file's shared tables instead, drawing step by drawing step: at a step where
// the particle has no point both plotted coordinates become NaN (nothing is
// drawn), and after its last point it has ended, as a data file ends.
class SelectedPoints
{
public:
    SelectedPoints(const QString &fileName, const PointSelection &selection);
    // The same with the entry already found (EntrySources): a particle
    // entry's file is not looked up again.
    SelectedPoints(const QString &fileName, const EntrySources::Source &source, const PointSelection &selection);
    SelectedPoints(std::unique_ptr<TrajectoryReader> reader, const PointSelection &selection);

    // Reads the next step's point into h and v (the plotted coordinates) and
    // third, as TrajectoryReader::ReadPoint reads x, y and z: each number is
    // stored as it is read, and a destination whose number is not there
    // keeps its value. A point passed over never stores anything here.
    void next(float &h, float &v, float &third)
    {
        if (m_tables) {
            nextParticlePoint(h, v, third);
            return;
        }
        if (!m_reader)
            return; // a particle entry that gives no point
        if (m_toPass > 0)
            passOver();
        m_toPass = m_selection.stride - 1;
        if (m_selection.view.isView()) {
            m_reader->ReadPoint(m_point[0], m_point[1], m_point[2]);
            m_selection.view.project(m_point[0], m_point[1], m_point[2], h, v);
            third = m_point[2];
            return;
        }
        switch (m_selection.plane) {
        case PointSelection::Plane::XY:
            m_reader->ReadPoint(h, v, third);
            break;
        case PointSelection::Plane::XZ:
            m_reader->ReadPoint(h, third, v);
            break;
        case PointSelection::Plane::YZ:
            m_reader->ReadPoint(third, h, v);
            break;
        }
    }
    // The same, telling how many of the point's three numbers were read.
    int nextCounted(float &h, float &v, float &third)
    {
        if (m_tables)
            return nextParticlePoint(h, v, third);
        if (!m_reader)
            return 0;
        if (m_toPass > 0)
            passOver(); // its numbers are not the point's
        const std::int64_t before = m_reader->numbersRead();
        next(h, v, third);
        return int(m_reader->numbersRead() - before);
    }

    // Whether a step of nextCounted that stored `read` numbers stored both
    // plotted coordinates: a point a row of TrajectoryTables holds there.
    bool plottedRead(int read) const
    {
        const bool xyOnly =
            m_selection.view.isView() ? !m_selection.view.needsZ() : m_selection.plane == PointSelection::Plane::XY;
        return m_reader && xyOnly ? read >= 2 : read == 3;
    }

    // A particle entry's next `points` steps at once, as that many next()
    // calls store them into x[i * stride], y[i * stride] and, with z, each
    // point's own z (NaN where it has none); lastZ gets the last z read.
    // False, with nothing read, for a data file's points.
    bool nextParticleSteps(int points, float *x, float *y, float *z, std::size_t stride, float &lastZ);

    TrajectoryReader::State state() const { return m_reader ? m_reader->state() : m_particleState; }
    const PointSelection &selection() const { return m_selection; }

private:
    [[gnu::noinline]] void passOver();
    // Returns the numbers stored: 3 for a point, 2 for a step without one.
    int nextParticlePoint(float &h, float &v, float &third);

    std::unique_ptr<TrajectoryReader> m_reader; // a data file's; null for a particle entry
    std::shared_ptr<const ParticleTables> m_tables; // a particle entry's
    std::int64_t m_particle = -1;
    std::int64_t m_row = 0;
    std::int64_t m_endRow = 0; // one past the particle's last point
    TrajectoryReader::State m_particleState = TrajectoryReader::State::Ended;
    PointSelection m_selection;
    std::int64_t m_toPass; // points to pass over before the next one taken
    // In a view, the data's point as last read: a number not read keeps its
    // value, as the plane's destinations do.
    float m_point[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::quiet_NaN()};
};
