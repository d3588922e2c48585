#pragma once

#include <QLabel>
#include <QStringList>

// A one-line status text that takes whatever room its bar has left and never
// asks for more. A text too long for that room gives way to the first of its
// shorter forms that fits; the last form, if none fits, loses its beginning,
// so that what a text ends with (the numbers) stays in view. The whole text
// is a hover away in the tooltip.
class StatusLine : public QLabel
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent);

    // The text, and shorter forms of it in the order they are preferred.
    void showText(const QString &whole, const QStringList &shorter = {});
    QString whole() const { return m_whole; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_whole;
    QStringList m_shorter;
};
