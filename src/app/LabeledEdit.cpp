/*
 * A line edit that keeps its caption in a sibling label beside it and places that label anew after
 * each move.
 */
#include "LabeledEdit.h"

#include <QLabel>

LabeledEdit::LabeledEdit(const QString &labelText, const QString &text, const QRect &place, QWidget *parent)
    : QLineEdit(text, parent), m_label(new QLabel(labelText, parent))
{
    setGeometry(place);
    m_label->setBuddy(this);
    placeLabel();
}

void LabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel()
{
    constexpr int Spacing = 3;
    constexpr int LabelHeight = 13;
    const int width = m_label->fontMetrics().horizontalAdvance(m_label->text());
    // With x() at 100 and a text 40 wide, the label starts at 57.
    m_label->setGeometry(x() - Spacing - width, y() + (height() - LabelHeight) / 2, width, LabelHeight);
}
