#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Writes a picture as a file of the given format, whatever the name's
// extension. The file appears under its name only when complete; any failure
// throws VelliskError "Cannot create file <name>".
namespace PictureWriter {

enum class Format { Jpeg, Bmp, Png };

// The format a name's extension stands for (.jpg, .jpeg, .bmp or .png, in
// any case), or none. A picture is written in it whatever else was chosen,
// so that no other program is misled by a name that lies.
std::optional<Format> formatOfName(const QString &fileName);

void write(const QImage &picture, const QString &fileName, Format format);

} // namespace PictureWriter
