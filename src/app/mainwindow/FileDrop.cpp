/*
 * Extracts local file names from a drag and passes them to a handler after the drop event has
 * returned.
 */
#include "FileDrop.h"

#include "ErrorReport.h"
#include "FilePaths.h"

#include <QDropEvent>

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
        // The fully encoded path is plain ASCII, so undoing the percent signs gives the name's
        // exact bytes: "%C3%A9" becomes the two bytes C3 A9.
        const auto name =
            FilePaths::decodeName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        if (name)
            names.append(*name);
    }
    return names;
}

void acceptFiles(QDragMoveEvent *event)
{
    if (carriesFiles(event->mimeData()))
        event->acceptProposedAction();
}

void deliver(QDropEvent *event, QObject *context, std::function<void(const QStringList &)> handler)
{
    // The names are copied now because the event and its data may be gone when the queued call
    // runs.
    const QStringList names = fileNames(event->mimeData());
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        context, [names, handler = std::move(handler)] { ErrorReport::guard([&] { handler(names); }); },
        Qt::QueuedConnection);
}

} // namespace FileDrop
