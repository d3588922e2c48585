#include "LibraryJpeg.h"

#include <turbojpeg.h>

namespace LibraryJpeg {

namespace {

struct TjHandleDeleter
{
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

// The pixel layouts the encoder reads in place; anything else is converted first.
int turboPixelFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        // 0xffRRGGBB words: B,G,R,X in memory on a little-endian machine.
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    case QImage::Format_RGBX8888:
        return TJPF_RGBX;
    case QImage::Format_RGB888:
        return TJPF_RGB;
    case QImage::Format_BGR888:
        return TJPF_BGR;
    default:
        return -1;
    }
}

} // namespace

void Encoded::Free::operator()(unsigned char *buffer) const { tjFree(buffer); }

std::optional<Encoded> encode(const QImage &picture)
{
    QImage converted;
    const QImage *source = &picture;
    int pixelFormat = turboPixelFormat(picture.format());
    if (pixelFormat < 0) {
        // Greyscale, indexed and alpha pictures are still written in colour.
        converted = picture.convertToFormat(QImage::Format_RGB32);
        source = &converted;
        pixelFormat = turboPixelFormat(converted.format());
    }
    if (source->isNull())
        return std::nullopt;

    const TjHandle compressor(tjInitCompress());
    if (!compressor)
        return std::nullopt;

    // The worst-case size up front, so that the encoder never reallocates.
    const unsigned long capacity = tjBufSize(source->width(), source->height(), TJSAMP_420);
    if (capacity == static_cast<unsigned long>(-1))
        return std::nullopt;
    Encoded jpeg;
    jpeg.m_data.reset(tjAlloc(static_cast<int>(capacity)));
    if (!jpeg.m_data)
        return std::nullopt;

    unsigned char *out = jpeg.m_data.get();
    unsigned long size = capacity;
    if (tjCompress2(compressor.get(), source->constBits(), source->width(),
                    static_cast<int>(source->bytesPerLine()), source->height(), pixelFormat,
                    &out, &size, TJSAMP_420, 90,
                    TJFLAG_ACCURATEDCT | TJFLAG_NOREALLOC) != 0)
        return std::nullopt;
    jpeg.m_size = size;
    return jpeg;
}

QByteArray encodeBytes(const QImage &picture)
{
    const std::optional<Encoded> jpeg = encode(picture);
    if (!jpeg)
        return {};
    return QByteArray(jpeg->data(), static_cast<qsizetype>(jpeg->size()));
}

} // namespace LibraryJpeg
