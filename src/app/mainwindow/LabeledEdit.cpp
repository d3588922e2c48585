#include "LabeledEdit.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

// Plain text takes its reading order from its own characters, not from the
// widget. This label reads its text in its layout direction: "－ " read right
// to left shows the blank first, so that the dash stands next to the field.
class DirectedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (layoutDirection() != Qt::RightToLeft) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), int(QStyle::visualAlignment(Qt::RightToLeft, alignment())) | Qt::TextForceRightToLeft,
                   text());
    }
};

} // namespace

LabeledEdit::LabeledEdit(const QString &labelText, const QString &text, const QRect &place, QWidget *parent)
    : QLineEdit(text, parent), m_label(new DirectedLabel(labelText, parent))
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

void LabeledEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_label->setFont(font());
        placeLabel();
    }
}

void LabeledEdit::placeLabel()
{
    constexpr int Spacing = 3;
    constexpr int LabelHeight = 13;
    const int width = m_label->fontMetrics().horizontalAdvance(m_label->text());
    m_label->setGeometry(x() - Spacing - width, y() + (height() - LabelHeight) / 2, width, LabelHeight);
}
