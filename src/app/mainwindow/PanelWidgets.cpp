/*
 * Makes the panel's line edits and labels, each owned by the parent passed in; the placed edit
 * builds on the plain one, so both refuse drops.
 */
#include "PanelWidgets.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit *PanelWidgets::edit(const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setAcceptDrops(false);
    return e;
}

QLineEdit *PanelWidgets::edit(const QString &text, const QRect &place, QWidget *parent)
{
    QLineEdit *e = edit(text, parent);
    e->setGeometry(place);
    return e;
}

QLabel *PanelWidgets::label(const QString &text, const QRect &place, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
}

void PanelWidgets::setText(QLineEdit *field, const QString &text)
{
    field->setText(text);
    // setText leaves the cursor behind the last character and the field scrolls to it, so the
    // cursor is moved back.
    field->setCursorPosition(0);
}
