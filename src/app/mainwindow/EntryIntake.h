#pragma once

#include "PointSelection.h"

#include <QStringList>

class EventWait;
class QWidget;

// Turns the names a user hands the list (the open dialog, drops) into its
// entries: a data file is one entry, a many-particle file (a long table, a
// dump, XYZ, H5MD) one entry per particle, read for the panel's steps.
// Names of neither kind are passed over, as the list always has. A table
// whose columns are not recognised asks for them; a file that cannot be read
// is reported, and the particles read before a fault are taken. Files are
// read on a thread of their own, the windows waiting in `wait`.
class EntryIntake
{
public:
    EntryIntake(QWidget *parent, EventWait &wait);

    QStringList entriesOf(const QStringList &names, const PointSelection &selection) const;

private:
    QStringList particlesOf(const QString &fileName, const PointSelection &selection) const;

    QWidget *m_parent;
    EventWait &m_wait;
};
