#pragma once

#include <QLineEdit>

class QLabel;

// A one-line field with its label to the left, 3 pixels apart, vertically
// centred on the field. The label takes the field's font and keeps its place
// when the field moves or its font changes.
class LabeledEdit : public QLineEdit
{
    Q_OBJECT
public:
    LabeledEdit(const QString &labelText, const QString &text, const QRect &place, QWidget *parent);

    QLabel *label() const { return m_label; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeLabel();

    QLabel *m_label;
};
