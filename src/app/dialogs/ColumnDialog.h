#pragma once

#include "ColumnChoice.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QComboBox;

// Asks which columns of a long table hold the particle, the step (or a time
// that orders the rows), x, y and z, when its header's names are not
// recognised: one drop-down list of the header's names per role, each
// preset to the column recognised for it, if any.
class ColumnDialog : public QDialog
{
    Q_OBJECT
public:
    ColumnDialog(QWidget *parent, const QString &fileName, const QStringList &headerNames,
                 const ColumnChoice &recognised);

    // The list of a role (Particle, Step, Time, X, Y, Z).
    QComboBox *roleBox(ColumnChoice::Role role) const { return m_boxes[role]; }
    // The columns chosen: every role given a name, "—" leaving it unnamed.
    ColumnChoice choice() const;

private:
    std::array<QComboBox *, ColumnChoice::RoleCount> m_boxes{};
};
