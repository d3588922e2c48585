#pragma once

#include <QLabel>
#include <QStringList>

// A one-line status text that takes whatever room its bar has left and never
// asks for more. A text too long for that room gives way to the first of its
// shorter forms that fits; if none fits, the last one is cut short with an
// ellipsis, by default in its middle, so that both what happened and how it
// ended stay in view. The whole text is a hover away in the tooltip.
class StatusLine : public QLabel
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent);

    // The text, shorter forms of it in the order they are preferred, and
    // where the last of them loses letters if it does not fit either.
    void showText(const QString &whole, const QStringList &shorter = {}, Qt::TextElideMode cut = Qt::ElideMiddle);
    QString whole() const { return m_whole; }

    // A note that stands in the line whenever it shows no text (an empty
    // one), with its own tooltip: what the last drawing left to say. A new
    // note takes the line at once; an empty one leaves none.
    void setNote(const QString &note, const QString &details);
    QString note() const { return m_note; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_whole;
    QStringList m_shorter;
    Qt::TextElideMode m_cut = Qt::ElideMiddle;
    QString m_note;
    QString m_noteDetails;
};
