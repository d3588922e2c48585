#pragma once

#include <QByteArray>

// Named temporary files that an interrupted run must not leave behind. Once
// the handlers are installed, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove
// every file still registered and then end the process as the signal would
// have. A signal the process was started ignoring (nohup's SIGHUP, a
// SIGPIPE ignored by the caller) stays ignored.
//
// Only files that need a name while written are registered here: where the
// file system allows it, SafeFile writes without a name, which no signal,
// SIGKILL included, can leave behind.
namespace InterruptCleanup {

// Installed by the batch renderer and by the windows; a second call changes
// nothing.
void installHandlers();

// Registers a path until it is released; returns the slot to release, or
// -1 when all slots are taken (the file is then not removed on a signal).
// Register before creating the file, so that no moment has it unregistered.
int add(const QByteArray &path);
void release(int slot);

} // namespace InterruptCleanup
