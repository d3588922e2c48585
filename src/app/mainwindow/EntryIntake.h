#pragma once

#include "PointSelection.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdint>
#include <functional>

class EventWait;
class PictureToolBar;
class QWidget;

// Turns the names a user hands the list (the open dialog, drops, the command
// line) into its entries: a data file is one entry, a many-particle file (a
// long table, a dump, XYZ, H5MD) one entry per particle, read for the
// panel's steps. Names of neither kind are passed over, as the list always
// has. A table whose columns are not recognised asks for them; a file that
// cannot be read is reported, and the particles read before a fault are
// taken. Files are read on a thread of their own, the windows waiting in
// `wait`: the status line tells how far the reading is, and "停止" (the stop
// flag set) ends it, taking no further file.
class EntryIntake
{
    Q_DECLARE_TR_FUNCTIONS(EntryIntake)
public:
    EntryIntake(QWidget *parent, EventWait &wait, PictureToolBar &bar, std::int32_t &stopFlag);

    QStringList entriesOf(const QStringList &names, const PointSelection &selection) const;
    // The files named on the command line, as NamedFiles takes them (their
    // faults told on the standard error).
    QStringList commandLineEntries(const QStringList &arguments) const;

private:
    QStringList particlesOf(const QString &fileName, const PointSelection &selection) const;
    // Runs `read` off the windows' thread, its reading shown as `name`'s;
    // false when stopped.
    bool readInBackground(const QString &name, const std::function<void()> &read) const;

    QWidget *m_parent;
    EventWait &m_wait;
    PictureToolBar &m_bar;
    std::int32_t &m_stopFlag;
};
