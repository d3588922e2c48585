#pragma once

#include "PointSelection.h"

#include <QStringList>

#include <cstdint>

class LoadControl;

// The smallest box holding every point that a drawing of the files would
// plot: the selected points (SelectedPoints) of the first `steps` drawing
// steps of each file, in the plotted plane. Points with a coordinate that
// is not finite are never drawn and do not count. The files are read once,
// on several threads (FileGroups), each thread keeping a box of its own.
class DataExtent
{
public:
    // How a point cut short at the end of a file is drawn.
    enum class CutPoint {
        // Not at all: a beam leaves the missing numbers unread.
        NotDrawn,
        // With the numbers before it in place of the missing ones, as one
        // file drawn on its own holds them.
        KeepsEarlierNumbers,
    };

    // Reads the files on `threads` threads (0: the loading default) of which
    // the caller's is one. With a control, the read counts its files there
    // and ends early when it is cancelled: the extent is then incomplete.
    DataExtent(const QStringList &files, int steps, const PointSelection &selection, CutPoint cut, int threads = 0,
               LoadControl *control = nullptr);
    // No points.
    DataExtent() = default;

    // The points that counted; the bounds mean nothing when there are none.
    std::int64_t points() const { return m_points; }
    float xMin() const { return m_xMin; }
    float xMax() const { return m_xMax; }
    float yMin() const { return m_yMin; }
    float yMax() const { return m_yMax; }

    // The extent of one file's points, added to this one.
    void addFile(const QString &fileName, int steps, const PointSelection &selection, CutPoint cut);
    void add(const DataExtent &other);

private:
    void add(float x, float y);

    std::int64_t m_points = 0;
    float m_xMin = 0, m_xMax = 0, m_yMin = 0, m_yMax = 0;
};
