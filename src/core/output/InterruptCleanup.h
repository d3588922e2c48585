#pragma once

#include <QByteArray>

// Temporary files that an interrupted batch run must not leave behind. Once
// the handlers are installed, SIGINT and SIGTERM remove every file still
// registered and then end the process as the signal would have.
namespace InterruptCleanup {

// Installed by the batch renderer; the windows clean up on their own.
void installHandlers();

// Registers a path until it is released; returns the slot to release, or
// -1 when all slots are taken (the file is then not removed on a signal).
int add(const QByteArray &path);
void release(int slot);

} // namespace InterruptCleanup
