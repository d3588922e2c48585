/*
 * Encodes a picture wholly in memory and only then opens the file, so a picture that cannot be
 * encoded leaves the file untouched. JPEG goes through LibraryJpeg, BMP and PNG through Qt's
 * QImageWriter, and both paths end in writeFile().
 */
#include "PictureWriter.h"

#include "LibraryJpeg.h"
#include "SafeFile.h"
#include "VelliskError.h"

#include <QBuffer>
#include <QImageWriter>

#include <optional>

namespace {

[[noreturn]] void cannotCreate(const QString &fileName)
{
    throw VelliskError(QStringLiteral("Cannot create file ") + fileName);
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
    // A dot before the last slash belongs to a folder: in "a.png/b" the dot is at 1 and the slash
    // at 5, so there is no extension. Without a slash the search gives -1, which no dot lies
    // before.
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
        const std::optional<LibraryJpeg::Encoded> jpeg = LibraryJpeg::encode(picture);
        if (!jpeg)
            cannotCreate(fileName);
        writeFile(fileName, jpeg->data(), jpeg->size());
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

} // namespace PictureWriter
