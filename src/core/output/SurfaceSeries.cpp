#include "SurfaceSeries.h"

#include "PictureSurface.h"

QRegion SurfaceSeries::changedSincePrevious(const PictureSurface &surface)
{
    const QRegion changed =
        m_surfaceId == surface.id() ? surface.changedSince(m_surfaceCount) : QRegion(surface.rect());
    m_surfaceId = surface.id();
    m_surfaceCount = surface.changeCount();
    return changed;
}

QByteArray SurfaceSeries::encode(const PictureSurface &surface)
{
    const QRegion changed = changedSincePrevious(surface);
    return m_coder.encodeChanged(surface.image(), changed);
}

JpegSeries::Assemble SurfaceSeries::encodeLater(const PictureSurface &surface)
{
    const QRegion changed = changedSincePrevious(surface);
    return m_coder.encodeLater(surface.image(), changed);
}

JpegSeries::Assemble SurfaceSeries::encodeLater(const PictureSurface &surface, const QImage &shown,
                                                const QRegion &alsoChanged)
{
    const QRegion changed = changedSincePrevious(surface) | alsoChanged;
    return m_coder.encodeLater(shown, changed);
}

QByteArray SurfaceSeries::encode(const QImage &picture)
{
    m_surfaceId = 0;
    return m_coder.encode(picture);
}
