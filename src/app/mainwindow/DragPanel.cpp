/*
 * Starts an empty drag once the mouse, pressed with the left button, has moved by the platform's
 * drag distance.
 */
#include "DragPanel.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

DragPanel::DragPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

void DragPanel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressedAt = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void DragPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // exec() handles events until the drag ends; with the flag cleared first, no further move
        // of this press can start a second drag.
        m_pressed = false;
        auto *drag = new QDrag(this);
        drag->setMimeData(new QMimeData);
        drag->exec(Qt::MoveAction);
        return;
    }
    QFrame::mouseMoveEvent(event);
}
