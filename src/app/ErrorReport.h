#pragma once

#include <QString>

#include <functional>

// The standard error report: a message box with the program's title as
// caption, an error icon and one OK button. Tests and the batch modes put a
// receiver of their own in its place.
namespace ErrorReport {

using Receiver = std::function<void(const QString &reportText)>;

// Shows the report for a message (a full stop is added by the usual rule).
void show(const QString &message);

// Replaces the message box; an empty receiver restores it. Returns the old one.
Receiver setReceiver(Receiver receiver);

// Runs a handler so that an error ends only that handler: it is reported and
// the program goes on. Every slot and event override of the windows enters
// through here, so no exception ever unwinds through Qt's own frames.
void guard(const std::function<void()> &handler);

} // namespace ErrorReport
