/*
 * Loads a still picture and lays it under a plot. The constructor decodes the file and settles the
 * rectangle of data units it covers, toPicture combines that rectangle with the plot's scales into
 * one affine transform, and paint draws the image through it. Once constructed, the image is
 * non-null and its extent has two different ends on both axes; toPicture divides by the image's
 * size without checking and relies on this.
 */
#include "BackgroundImage.h"

#include "PlotMap.h"
#include "VelliskError.h"

#include <QImageReader>
#include <QPainter>
#include <QStringList>

#include <cmath>

std::optional<BackgroundImage::Extent> BackgroundImage::parseExtent(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    // Equal ends would give toPicture a zero scale and flatten the image to a line. Reversed ends
    // pass: the scale turns negative and the image is mirrored.
    if (v[0] == v[1] || v[2] == v[3])
        return std::nullopt;
    return Extent{v[0], v[1], v[2], v[3]};
}

BackgroundImage::BackgroundImage(const QString &fileName, const QString &extent)
{
    QImageReader reader(fileName);
    m_image = reader.read();
    if (m_image.isNull())
        throw VelliskError(QStringLiteral("Cannot read the background image %1: %2").arg(fileName, reader.errorString()));
    m_image = m_image.convertToFormat(QImage::Format_RGB32);
    if (extent.trimmed().isEmpty()) {
        m_extent = {0, double(m_image.width()), 0, double(m_image.height())};
    } else if (const std::optional<Extent> given = parseExtent(extent)) {
        m_extent = *given;
    } else {
        throw VelliskError(QStringLiteral("'%1' is not X0,X1,Y0,Y1, four numbers with X0 and X1 apart, Y0 and Y1 apart")
                               .arg(extent));
    }
}

QTransform BackgroundImage::toPicture(const PlotMap &plot, float xs, float ys) const
{
    // Image pixel (u, v) lies at x = x0 + u (x1 - x0) / width, y = y0 + v (y1 - y0) / height,
    // which the mapping puts at column (x - xs) kx and row height - (y - ys) ky.
    const double sx = (m_extent.x1 - m_extent.x0) / m_image.width();
    const double sy = (m_extent.y1 - m_extent.y0) / m_image.height();
    const double kx = plot.kx();
    const double ky = plot.ky();
    // The vertical scale is negative because picture rows grow downward while y grows upward. An
    // image 200 pixels wide over x from 0 to 2 has sx = 0.01; with kx = 300 and xs = 0.5, its
    // pixel 100 (x = 1) lands at 3 * 100 - 150 = column 150.
    return QTransform(sx * kx, 0, 0, -sy * ky, (m_extent.x0 - xs) * kx, plot.height() - (m_extent.y0 - ys) * ky);
}

void BackgroundImage::paint(QPainter &painter, const PlotMap &plot, float xs, float ys) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The true combines this with the transform the painter already has instead of replacing it.
    painter.setTransform(toPicture(plot, xs, ys), true);
    painter.drawImage(QPointF(0, 0), m_image);
    painter.restore();
}
