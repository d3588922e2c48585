/*
 * Turns a step of an animation into a numbered JPEG file name and sends the picture there. The
 * plain overload encodes and writes before it returns. The series overloads work in a fixed order:
 * build the name, have the writer check it, then queue the series' encoding for that target.
 */
#include "SaveSnapshot.h"

#include "PictureOverlays.h"
#include "PictureSurface.h"
#include "PictureWriter.h"
#include "SnapshotWriter.h"
#include "SurfaceSeries.h"
#include "VelliskError.h"

namespace Snapshot {

QString numberText(int n)
{
    const QString digits = QString::number(n);
    if (n < 10)
        return QStringLiteral("00") + digits;
    if (n < 100)
        return QLatin1Char('0') + digits;
    return digits;
}

QString fileName(const QString &base, int step, int interval)
{
    // Thrown before a file is touched, since integer division by zero is undefined in C++.
    if (interval == 0)
        throw VelliskError::divisionByZero();
    // The division drops the remainder: with interval 10, steps 30 to 39 all give 30 / 10 + 1 = 4,
    // so "004", and a later one replaces the earlier.
    return base + numberText(step / interval + 1) + QStringLiteral(".jpg");
}

} // namespace Snapshot

QString SaveSnapshot(const QImage &picture, const QString &base, int step, int interval)
{
    const QString name = Snapshot::fileName(base, step, interval);
    PictureWriter::write(picture, name, PictureWriter::Format::Jpeg);
    return name;
}

QString SaveSnapshot(SurfaceSeries &series, SnapshotWriter::Series &writer, const PictureSurface &picture, const QString &base,
                     int step, int interval, QSize frameSize)
{
    const QString name = Snapshot::fileName(base, step, interval);
    // The name first: a picture the series takes in must reach the writer.
    SafeFile::Target target = writer.prepare(name);
    if (frameSize.isValid())
        writer.write(std::move(target), series.encodeLater(picture, ScreenFit(picture.image().size(), frameSize)));
    else
        writer.write(std::move(target), series.encodeLater(picture));
    // The file may still be pending here; a failed write surfaces at the series' next prepare or
    // its finish.
    return name;
}

QString SaveSnapshot(SurfaceSeries &series, SnapshotWriter::Series &writer, const PictureSurface &picture,
                     const PictureOverlays &overlays, const QString &base, int step, int interval, QSize frameSize)
{
    if (!overlays.drawsAnything())
        return SaveSnapshot(series, writer, picture, base, step, interval, frameSize);
    const QString name = Snapshot::fileName(base, step, interval);
    SafeFile::Target target = writer.prepare(name);
    // Drawn only after prepare, so a refused name throws first.
    const QImage shown = overlays.over(picture.image(), step);
    if (frameSize.isValid())
        writer.write(std::move(target), series.encodeLater(picture, shown, overlays.area(),
                                                           ScreenFit(picture.image().size(), frameSize)));
    else
        writer.write(std::move(target), series.encodeLater(picture, shown, overlays.area()));
    return name;
}
