/*
 * A plain-text label whose width hints are 0, so its text asks the layout for no room.
 */
#include "StatusLine.h"

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

QSize StatusLine::sizeHint() const { return QSize(0, QLabel::sizeHint().height()); }

QSize StatusLine::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }
