/*
 * Reads the local files out of a drag: carriesFiles() stops at the first one, while fileNames()
 * goes through them all and keeps their order.
 */
#include "FileDrop.h"

#include "FilePaths.h"

#include <QMimeData>
#include <QUrl>

namespace FileDrop {

bool carriesFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return true;
    }
    return false;
}

QStringList fileNames(const QMimeData *data)
{
    QStringList names;
    if (!data)
        return names;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // Percent-decoding gives the name's raw bytes, so %E4 is the byte 0xE4 when decodeName()
        // sees it.
        const auto name =
            FilePaths::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        if (name)
            names.append(*name);
    }
    return names;
}

} // namespace FileDrop
