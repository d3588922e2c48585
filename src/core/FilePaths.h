#pragma once

#include <QString>

// Helpers for the names of data files, as the list and the drops see them.
namespace FilePaths {

// True when the name's extension is exactly ".dat" or exactly ".DAT". The
// extension runs from the last '.' to the end, unless a '/' comes after it.
bool IsDataFileName(const QString &name);

// Everything up to and including the last '/', or empty.
QString directoryPart(const QString &name);

// True for an existing regular file (a folder, FIFO or device does not count).
bool isExistingFile(const QString &name);

} // namespace FilePaths
