/*
 * Keeps the full text, its shorter forms and a note, and picks from them what the label shows at
 * its present width. Both setters and each resize end in fit(), which starts again from the stored
 * strings, so a shortened line grows back when there is room.
 */
#include "StatusLine.h"

#include <algorithm>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void StatusLine::showText(const QString &whole, const QStringList &shorter, Qt::TextElideMode cut)
{
    m_whole = whole;
    m_shorter = shorter;
    m_cut = cut;
    fit();
}

void StatusLine::setNote(const QString &note, const QString &details)
{
    m_note = note;
    m_noteDetails = details;
    // fit() shows a note only while m_whole is empty, so a new note has to clear the text.
    if (!note.isEmpty()) {
        m_whole.clear();
        m_shorter.clear();
    }
    fit();
}

void StatusLine::fit()
{
    const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
    const QFontMetrics metrics = fontMetrics();
    if (m_whole.isEmpty() && !m_note.isEmpty()) {
        setToolTip(m_noteDetails);
        setText(metrics.elidedText(m_note, Qt::ElideRight, room));
        return;
    }
    setToolTip(m_whole);
    QString shown = m_whole;
    if (metrics.horizontalAdvance(shown) > room) {
        // With room for 100 and forms 120 and 90 wide, the second is shown; if none fits, the last
        // is left in shown to be elided.
        for (const QString &form : m_shorter) {
            shown = form;
            if (metrics.horizontalAdvance(form) <= room)
                break;
        }
        if (metrics.horizontalAdvance(shown) > room)
            shown = metrics.elidedText(shown, m_cut, room);
    }
    setText(shown);
}

void StatusLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

// A zero width keeps a long text from widening the window.
QSize StatusLine::sizeHint() const { return QSize(0, QLabel::sizeHint().height()); }

QSize StatusLine::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }
