#include "SelectedPoints.h"

SelectedPoints::SelectedPoints(const QString &fileName, const PointSelection &selection)
    : SelectedPoints(std::make_unique<TrajectoryReader>(fileName), selection)
{
}

SelectedPoints::SelectedPoints(std::unique_ptr<TrajectoryReader> reader, const PointSelection &selection)
    : m_reader(std::move(reader)), m_selection(selection), m_toPass(selection.firstStep)
{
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
