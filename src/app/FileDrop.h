#pragma once

#include <QStringList>

class QMimeData;

// Files dropped from the desktop: the local file names a drag carries.
namespace FileDrop {

bool carriesFiles(const QMimeData *data);

// The names in the drag's order, full length. A name whose bytes are not
// valid in the file-name encoding is left out: it could only be opened under
// a different name.
QStringList fileNames(const QMimeData *data);

} // namespace FileDrop
