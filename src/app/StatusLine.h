#pragma once

#include <QLabel>

// A one-line status text that takes whatever room its bar has left and never
// asks for more: a long text is cut at the bar's end instead of pushing the
// bar's controls out of view.
class StatusLine : public QLabel
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
