#pragma once

#include "JpegSeries.h"
#include "ScreenFit.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

class PictureSurface;

// A JPEG series of a picture surface's pictures. The surface tells which of
// its tiles changed since the series' previous picture, and the coder then
// looks at those parts only; a picture from elsewhere in between, or another
// surface, is compared whole. Several series may follow one surface at once
// (a run started inside another's step has its own), each from its own
// previous picture.
class SurfaceSeries
{
public:
    QByteArray encode(const PictureSurface &surface);
    // See JpegSeries::encodeLater.
    JpegSeries::Assemble encodeLater(const PictureSurface &surface);
    // The surface's picture as shown: `shown` differs from the surface's
    // image only within `alsoChanged` (what is drawn over it, at the same
    // place in every picture of the series).
    JpegSeries::Assemble encodeLater(const PictureSurface &surface, const QImage &shown, const QRegion &alsoChanged);
    // The surface's picture on a larger frame: the frame is kept between
    // pictures and only the parts the surface changed are drawn again.
    JpegSeries::Assemble encodeLater(const PictureSurface &surface, const ScreenFit &fit);
    // Both: the picture as shown on a larger frame.
    JpegSeries::Assemble encodeLater(const PictureSurface &surface, const QImage &shown, const QRegion &alsoChanged,
                                     const ScreenFit &fit);
    // A picture that is not the surface's.
    QByteArray encode(const QImage &picture);

    // See JpegSeries::lastBlocksTransformed.
    int lastBlocksTransformed() const { return m_coder.lastBlocksTransformed(); }

private:
    // What changed since the previous picture, and notes the surface's place.
    QRegion changedSincePrevious(const PictureSurface &surface);

    JpegSeries m_coder;
    // The previous framed picture, or a null image when the previous was not.
    QImage m_frame;
    // The surface and its change count the previous picture was taken at, or id 0.
    std::uint64_t m_surfaceId = 0;
    std::uint64_t m_surfaceCount = 0;
};
