/*
 * Keeps one separator as the insertion point, so that later controls line up before it in call
 * order while the status line stays last and itself holds the message and note this bar passes on.
 */
#include "PictureToolBar.h"

#include "StatusLine.h"

#include <QSizePolicy>
#include <QToolButton>

PictureToolBar::PictureToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("PictureToolBar"));
    setMovable(false);
    setFloatable(false);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    // The rest of the bar, whatever the length of its text.
    m_status = new StatusLine(this);
    m_status->setObjectName(QStringLiteral("PictureStatus"));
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
    // Only an action already in the bar can have a button, so this comes after the insertion; the
    // check covers an action the bar shows no widget for.
    if (QWidget *button = widgetForAction(action))
        button->setFocusPolicy(Qt::NoFocus);
    return action;
}

void PictureToolBar::showStatus(const QString &text, const QStringList &shorter, Qt::TextElideMode cut)
{
    m_status->showText(text, shorter, cut);
}

QString PictureToolBar::status() const { return m_status->whole(); }

void PictureToolBar::showNote(const QString &note, const QString &details) { m_status->setNote(note, details); }

QString PictureToolBar::note() const { return m_status->note(); }
