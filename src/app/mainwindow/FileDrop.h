#pragma once

#include <QStringList>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

// Files dropped from the desktop: the local file names a drag carries.
namespace FileDrop {

bool carriesFiles(const QMimeData *data);

// The names in the drag's order, full length. A name whose bytes are not
// valid in the file-name encoding is left out: it could only be opened under
// a different name.
QStringList fileNames(const QMimeData *data);

// Accepts a drag (entering or moving) that carries local files.
void acceptFiles(QDragMoveEvent *event);

// Accepts the drop and hands its names to the handler once the drag-and-drop
// exchange has finished, so that a drawing never runs inside it; the handler
// is entered through the error guard.
void deliver(QDropEvent *event, QObject *context, std::function<void(const QStringList &)> handler);

} // namespace FileDrop
