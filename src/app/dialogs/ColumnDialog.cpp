/*
 * Builds a form with one drop-down list per role and reads the picks back as a ColumnChoice. The
 * constructor resolves the choice it is given against the header and presets each list from the
 * result; choice() turns the positions of the lists into names again. The two share m_boxes,
 * indexed by role, and the rule that entry 0 means no column.
 */
#include "ColumnDialog.h"

#include "VelliskError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ColumnDialog::ColumnDialog(QWidget *parent, const QString &fileName, const QStringList &headerNames,
                           const ColumnChoice &recognised)
    : QDialog(parent)
{
    setWindowTitle(tr("选择数据列"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(tr("%1 的表头中有些列未能识别。请指定粒子、步（或时间）和坐标所在的列：")
                                .arg(QFileInfo(fileName).fileName()),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    // Indexed by role below, so the order here must follow ColumnChoice::Role.
    const std::array<QString, ColumnChoice::RoleCount> captions{tr("粒子"), tr("步"), tr("时间"), tr("x"), tr("y"),
                                                               tr("z")};
    std::array<int, ColumnChoice::RoleCount> found{};
    try {
        found = recognised.resolve(headerNames);
    } catch (const VelliskError &) {
        // A name chosen before that the header no longer has.
        found = ColumnChoice().resolve(headerNames);
    }
    auto *form = new QFormLayout;
    for (int role = 0; role < ColumnChoice::RoleCount; ++role) {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("column_") + ColumnChoice::roleName(ColumnChoice::Role(role)));
        // Index 0 leaves the role unnamed: z reads as 0, a time stands in
        // for a step, and without a particle the table is one trajectory.
        box->addItem(QStringLiteral("\u2014"));
        box->addItems(headerNames);
        // The dash takes entry 0, so header column 0 is entry 1, and a role resolved to -1 falls
        // on the dash.
        box->setCurrentIndex(found[std::size_t(role)] + 1);
        form->addRow(captions[std::size_t(role)], box);
        m_boxes[std::size_t(role)] = box;
    }
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ColumnChoice ColumnDialog::choice() const
{
    ColumnChoice chosen;
    for (int role = 0; role < ColumnChoice::RoleCount; ++role) {
        const QComboBox *box = m_boxes[std::size_t(role)];
        // Tested by position rather than text, so a header column that is itself named with a dash
        // can still be picked.
        if (box->currentIndex() > 0)
            chosen.setName(ColumnChoice::Role(role), box->currentText());
        else if (role == ColumnChoice::Particle)
            chosen.setName(ColumnChoice::Particle, QStringLiteral("none"));
    }
    return chosen;
}
