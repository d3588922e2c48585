#pragma once

#include "FileListModel.h"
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

    // In the order of the names, a file's particles in the file's order.
    QStringList entriesOf(const QStringList &names, const PointSelection &selection) const;
    // The same entries ready for the list: put in its order off the
    // windows' thread.
    FileListModel::Batch listEntriesOf(const QStringList &names, const PointSelection &selection) const;
    // The files named on the command line, as NamedFiles takes them (their
    // faults told on the standard error).
    FileListModel::Batch commandLineEntries(const QStringList &arguments) const;

private:
    // The particles of a file; with `batch`, also made ready for the list,
    // on the thread that reads them.
    QStringList particlesOf(const QString &fileName, const PointSelection &selection,
                            FileListModel::Batch *batch = nullptr) const;
    // Runs `read` off the windows' thread, its reading shown as `name`'s;
    // false when stopped.
    bool readInBackground(const QString &name, const std::function<void()> &read) const;

    QWidget *m_parent;
    EventWait &m_wait;
    PictureToolBar &m_bar;
    std::int32_t &m_stopFlag;
};
