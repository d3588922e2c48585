#pragma once

#include <QFrame>
#include <QPoint>

// The raised panel of the main window. Pressing the mouse on its free area
// and moving it starts a drag of nothing, which no window accepts.
class DragPanel : public QFrame
{
    Q_OBJECT
public:
    explicit DragPanel(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressedAt;
    bool m_pressed = false;
};
