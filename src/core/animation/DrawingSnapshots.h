#pragma once

#include "SnapshotWriter.h"
#include "SurfaceSeries.h"

#include <QString>

#include <memory>

class AnimationHost;
class PictureOverlays;

// A drawing's snapshot series. The files are put together and written by the
// host's writer; they are all in place when the drawing ends, and a failure
// among them is the drawing's error, unless it already ends with another.
class DrawingSnapshots
{
public:
    DrawingSnapshots(AnimationHost &host, std::shared_ptr<const PictureOverlays> overlays);
    DrawingSnapshots(const DrawingSnapshots &) = delete;
    DrawingSnapshots &operator=(const DrawingSnapshots &) = delete;

    void take(const QString &base, int step, int interval);
    void finish() { m_files.finish(); }

private:
    AnimationHost &m_host;
    std::shared_ptr<const PictureOverlays> m_overlays;
    // The coder's state that the writer's thread uses is owned jointly by
    // the series and the files on their way, so the order of these two
    // does not matter; the drawing waits for its files as it ends.
    SurfaceSeries m_series;
    SnapshotWriter::Series m_files;
};
