#pragma once

#include <QString>

#include <optional>

// Helpers for the names of data files, as the list and the drops see them.
namespace FilePaths {

// True when the name's extension is exactly ".dat" or exactly ".DAT". The
// extension runs from the last '.' to the end, unless a '/' comes after it.
bool IsDataFileName(const QString &name);

// Everything up to and including the last '/', or empty.
QString directoryPart(const QString &name);

// True for an existing regular file (a folder, FIFO or device does not count),
// and for points held in memory (MemoryTables) while they are.
bool isExistingFile(const QString &name);

// A file name as bytes turned into text, when the text names that very file:
// bytes that are not valid in the file-name encoding would only come back as
// a different name, so there is none.
std::optional<QString> decodeName(const QByteArray &bytes);

// False for text that carries the mark of bytes that could not be decoded:
// such a name would be opened as a different file.
bool isFaithfulName(const QString &name);

} // namespace FilePaths
