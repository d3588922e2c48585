#pragma once

#include "PointSelection.h"
#include "TrajectoryReader.h"

#include <QString>

#include <cstdint>
#include <memory>

// The points of one trajectory file as a drawing takes them: step by step
// the selection's points (those between are read and passed over), each as
// the two coordinates of the plotted plane and the third. Every path that
// draws, picks or fits points reads them here, so that all of them see the
// same points. With the default selection it is the reader itself: the
// same numbers, stored the same way.
class SelectedPoints
{
public:
    SelectedPoints(const QString &fileName, const PointSelection &selection);
    SelectedPoints(std::unique_ptr<TrajectoryReader> reader, const PointSelection &selection);

    // Reads the next step's point into h and v (the plotted coordinates) and
    // third, as TrajectoryReader::ReadPoint reads x, y and z: each number is
    // stored as it is read, and a destination whose number is not there
    // keeps its value. A point passed over never stores anything here.
    void next(float &h, float &v, float &third)
    {
        if (m_toPass > 0)
            passOver();
        m_toPass = m_selection.stride - 1;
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
        if (m_toPass > 0)
            passOver(); // its numbers are not the point's
        const std::int64_t before = m_reader->numbersRead();
        next(h, v, third);
        return int(m_reader->numbersRead() - before);
    }

    TrajectoryReader::State state() const { return m_reader->state(); }
    const PointSelection &selection() const { return m_selection; }
    const TrajectoryReader &reader() const { return *m_reader; }

private:
    [[gnu::noinline]] void passOver();

    std::unique_ptr<TrajectoryReader> m_reader;
    PointSelection m_selection;
    std::int64_t m_toPass; // points to pass over before the next one taken
};
