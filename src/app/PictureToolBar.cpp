/*
 * A fixed bar with its controls first and a status text after them. The constructor adds the
 * separator and the label, and both addControl() overloads insert before that separator, so
 * controls stay in call order ahead of the status. Neither the bar nor its controls take the
 * keyboard focus.
 */
#include "PictureToolBar.h"

#include <QLabel>
#include <QSizePolicy>
#include <QToolButton>

PictureToolBar::PictureToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("PictureToolBar"));
    setMovable(false);
    setFloatable(false);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("PictureStatus"));
    // It takes the rest of the bar, whatever its text: a long message is cut,
    // never widens the window.
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_status->setMinimumWidth(1);
    m_status->setTextFormat(Qt::PlainText);
    m_statusSeparator = addSeparator();
    addWidget(m_status);
}

void PictureToolBar::addControl(QWidget *control)
{
    control->setFocusPolicy(Qt::NoFocus);
    insertWidget(m_statusSeparator, control);
}

QAction *PictureToolBar::addControl(QAction *action)
{
    insertAction(m_statusSeparator, action);
    // widgetForAction() gives null when the bar has no widget for the action.
    if (QWidget *button = widgetForAction(action))
        button->setFocusPolicy(Qt::NoFocus);
    return action;
}

void PictureToolBar::showStatus(const QString &text) { m_status->setText(text); }

QString PictureToolBar::status() const { return m_status->text(); }
