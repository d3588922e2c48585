#pragma once

#include <QImage>
#include <QString>

// Writes a picture as a file of the given format, whatever the name's
// extension. The file appears under its name only when complete; any failure
// throws VelliskError "Cannot create file <name>".
namespace PictureWriter {

enum class Format { Jpeg, Bmp, Png };

void write(const QImage &picture, const QString &fileName, Format format);

} // namespace PictureWriter
