#pragma once

#include "SnapshotWriter.h"

#include <QImage>
#include <QString>

class PictureOverlays;
class PictureSurface;
class SurfaceSeries;

// The snapshot series: the picture written as a numbered JPEG file.
namespace Snapshot {

// "001" .. "099", then the number without leading zeros.
QString numberText(int n);

// base + number text + ".jpg", the number being step / interval + 1.
QString fileName(const QString &base, int step, int interval);

} // namespace Snapshot

// Writes the picture as base + number + ".jpg" (JPEG, quality 90, baseline,
// colour), replacing a file of that name. The interval must be at least 1.
// Throws VelliskError "Cannot create file <name>" when the file cannot be
// written; a write that fails part-way leaves no file under the final name.
// Returns the file name written.
QString SaveSnapshot(const QImage &picture, const QString &base, int step, int interval);

// The same for a surface's picture within a series: the encoder transforms
// only the blocks the surface changed since the series' previous picture and
// gives the very same file, which the writer puts together and writes in the
// background. A name that cannot be written throws at once; see
// SnapshotWriter::Series.
// A valid `frameSize` puts the picture on a frame of that size (ScreenFit).
QString SaveSnapshot(SurfaceSeries &series, SnapshotWriter::Series &writer, const PictureSurface &picture, const QString &base,
                     int step, int interval, QSize frameSize = QSize());
// The same with what is drawn over the picture as it goes out, at the step.
QString SaveSnapshot(SurfaceSeries &series, SnapshotWriter::Series &writer, const PictureSurface &picture,
                     const PictureOverlays &overlays, const QString &base, int step, int interval,
                     QSize frameSize = QSize());
