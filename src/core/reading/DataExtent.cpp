/*
 * Computes the bounding box of the points in a set of files. Worker threads feed points file by
 * file into boxes of their own, and the constructor merges these once all threads are done, so the
 * boxes need no lock.
 */
#include "DataExtent.h"

#include "FileGroups.h"
#include "SelectedPoints.h"

#include <cmath>
#include <vector>

DataExtent::DataExtent(const QStringList &files, int steps, const PointSelection &selection, CutPoint cut,
                       int threads, LoadControl *control)
{
    // run() applies threadsFor() again to this count and gets the same number, so every thread
    // index has a box.
    const int threadCount = FileGroups::threadsFor(std::size_t(files.size()), threads);
    // Each thread's own box, a cache line apart from the others'.
    struct alignas(64) ThreadBox
    {
        DataExtent box;
    };
    std::vector<ThreadBox> boxes(static_cast<std::size_t>(threadCount));
    FileGroups::run(
        std::size_t(files.size()), threadCount,
        [&](int thread, std::size_t file) {
            boxes[std::size_t(thread)].box.addFile(files[qsizetype(file)], steps, selection, cut);
        },
        {}, control);
    for (const ThreadBox &b : boxes)
        add(b.box);
}

void DataExtent::addFile(const QString &fileName, int steps, const PointSelection &selection, CutPoint cut)
{
    SelectedPoints reader(fileName, selection);
    float x = UnreadCoordinate;
    float y = UnreadCoordinate;
    float third = UnreadCoordinate;
    for (int step = 0; step < steps; ++step) {
        // A beam's point starts unread; a file on its own holds the last one.
        if (cut == CutPoint::NotDrawn)
            x = y = UnreadCoordinate;
        reader.next(x, y, third);
        // Added before the state is checked, because the read that ends the data may still have
        // delivered a point. If the data stops after an x, KeepsEarlierNumbers pairs it with the
        // previous y, while NotDrawn leaves y at UnreadCoordinate.
        add(x, y);
        // Every later step draws this same point again, or nothing.
        if (reader.state() != TrajectoryReader::State::Good)
            break;
    }
}

void DataExtent::add(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // The first point sets all bounds; starting from the zeros would stretch the box of a lone (5,
    // 7) to the origin.
    if (m_points == 0) {
        m_xMin = m_xMax = x;
        m_yMin = m_yMax = y;
    } else {
        m_xMin = std::min(m_xMin, x);
        m_xMax = std::max(m_xMax, x);
        m_yMin = std::min(m_yMin, y);
        m_yMax = std::max(m_yMax, y);
    }
    ++m_points;
}

void DataExtent::add(const DataExtent &other)
{
    // An empty box still holds zero bounds, which must not be merged.
    if (other.m_points == 0)
        return;
    if (m_points == 0) {
        *this = other;
        return;
    }
    m_xMin = std::min(m_xMin, other.m_xMin);
    m_xMax = std::max(m_xMax, other.m_xMax);
    m_yMin = std::min(m_yMin, other.m_yMin);
    m_yMax = std::max(m_yMax, other.m_yMax);
    m_points += other.m_points;
}
