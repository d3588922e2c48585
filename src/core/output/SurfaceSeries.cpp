/*
 * Works out which region of a picture may differ from the series' previous one and hands it to the
 * JPEG coder with the image. The surface's id and change count, noted at each surface picture,
 * mark where the next comparison starts. For framed pictures the last frame is kept, so that only
 * changed parts are redrawn.
 */
#include "SurfaceSeries.h"

#include "PictureSurface.h"

// Call once per picture: the noted count moves on, so a region left unencoded is missing from the
// next call's answer.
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
    // The changes just taken are not drawn on the kept frame, so the next framed picture must
    // start a new one.
    m_frame = QImage();
    return m_coder.encodeLater(surface.image(), changed);
}

JpegSeries::Assemble SurfaceSeries::encodeLater(const PictureSurface &surface, const QImage &shown,
                                                const QRegion &alsoChanged)
{
    const QRegion changed = changedSincePrevious(surface) | alsoChanged;
    return m_coder.encodeLater(shown, changed);
}

JpegSeries::Assemble SurfaceSeries::encodeLater(const PictureSurface &surface, const ScreenFit &fit)
{
    return encodeLater(surface, surface.image(), QRegion(), fit);
}

JpegSeries::Assemble SurfaceSeries::encodeLater(const PictureSurface &surface, const QImage &shown,
                                                const QRegion &alsoChanged, const ScreenFit &fit)
{
    const bool sameFrame = m_frame.size() == fit.frame() && m_frame.format() == shown.format();
    const QRegion changed = changedSincePrevious(surface) | alsoChanged;
    if (sameFrame)
        return m_coder.encodeLater(m_frame, fit.redraw(shown, changed, m_frame));
    m_frame = fit.framed(shown);
    return m_coder.encodeLater(m_frame, QRegion(m_frame.rect()));
}

QByteArray SurfaceSeries::encode(const QImage &picture)
{
    // With id 0 noted, the next surface picture counts as changed all over.
    m_surfaceId = 0;
    m_frame = QImage();
    return m_coder.encode(picture);
}
