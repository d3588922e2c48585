#include "FileDrop.h"

#include <QFile>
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
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        const QString name = QFile::decodeName(bytes);
        if (QFile::encodeName(name) != bytes)
            continue;
        names.append(name);
    }
    return names;
}

} // namespace FileDrop
