#pragma once

#include <QStringList>
#include <QToolBar>

class StatusLine;

// The bar under the picture: controls that act on the picture (film export,
// the player) on the left, the window's status line on the right. Its buttons
// take no keyboard focus, so keys typed in the picture window reach the
// window's own shortcuts.
class PictureToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit PictureToolBar(QWidget *parent);

    // Adds a control before the status line; it is kept out of the focus chain.
    void addControl(QWidget *control);
    QAction *addControl(QAction *action);

    // The status line: a message that stays until it is replaced. Where the
    // line is too short for it, the first of its shorter forms that fits is
    // shown instead, or the last one cut where `cut` says; status() is always
    // the whole message.
    void showStatus(const QString &text, const QStringList &shorter = {}, Qt::TextElideMode cut = Qt::ElideMiddle);
    QString status() const;

    // A note the status line shows whenever it has no message, its details
    // a hover away; it takes the line at once. An empty note leaves none.
    void showNote(const QString &note, const QString &details);
    QString note() const;
    // The status line itself, as it stands.
    const StatusLine *statusLine() const { return m_status; }

private:
    QAction *m_statusSeparator;
    StatusLine *m_status;
};
