#include "PictureWriter.h"

#include "SafeFile.h"
#include "VelliskError.h"

#include <QBuffer>
#include <QImageWriter>

#include <turbojpeg.h>

#include <memory>
#include <optional>

namespace {

struct TjHandleDeleter
{
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

struct TjBufferDeleter
{
    void operator()(unsigned char *buffer) const { tjFree(buffer); }
};
using TjBuffer = std::unique_ptr<unsigned char, TjBufferDeleter>;

struct EncodedJpeg
{
    TjBuffer data;
    unsigned long size = 0;
};

[[noreturn]] void cannotCreate(const QString &fileName)
{
    throw VelliskError(QStringLiteral("Cannot create file ") + fileName);
}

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

// The IJG codec's defaults at quality 90: 4:2:0 colour, baseline Huffman
// coding and the accurate integer DCT (TurboJPEG would pick the fast one).
std::optional<EncodedJpeg> encode(const QImage &picture)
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
    EncodedJpeg jpeg{TjBuffer(tjAlloc(static_cast<int>(capacity))), capacity};
    if (!jpeg.data)
        return std::nullopt;

    unsigned char *out = jpeg.data.get();
    if (tjCompress2(compressor.get(), source->constBits(), source->width(),
                    static_cast<int>(source->bytesPerLine()), source->height(), pixelFormat,
                    &out, &jpeg.size, TJSAMP_420, 90,
                    TJFLAG_ACCURATEDCT | TJFLAG_NOREALLOC) != 0)
        return std::nullopt;
    return jpeg;
}

void writeFile(const QString &fileName, const char *data, std::size_t size)
{
    SafeFile(fileName).commit(data, size);
}

} // namespace

namespace PictureWriter {

std::optional<Format> formatOfName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < fileName.lastIndexOf(QLatin1Char('/')))
        return std::nullopt;
    const QString ext = fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return Format::Jpeg;
    if (ext == QLatin1String("bmp"))
        return Format::Bmp;
    if (ext == QLatin1String("png"))
        return Format::Png;
    return std::nullopt;
}

void write(const QImage &picture, const QString &fileName, Format format)
{
    if (format == Format::Jpeg) {
        // Straight from the encoder's buffer to the file, without a copy.
        const std::optional<EncodedJpeg> jpeg = encode(picture);
        if (!jpeg)
            cannotCreate(fileName);
        writeFile(fileName, reinterpret_cast<const char *>(jpeg->data.get()), jpeg->size);
        return;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == Format::Bmp ? QByteArrayLiteral("bmp") : QByteArrayLiteral("png"));
    if (!writer.write(picture))
        cannotCreate(fileName);
    writeFile(fileName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray encodeJpeg(const QImage &picture)
{
    const std::optional<EncodedJpeg> jpeg = encode(picture);
    if (!jpeg)
        return {};
    return QByteArray(reinterpret_cast<const char *>(jpeg->data.get()), static_cast<qsizetype>(jpeg->size));
}

} // namespace PictureWriter
