#pragma once

#include <QObject>
#include <QString>

// Filters the characters typed into a field: a typed character outside the
// allowed set is discarded, control characters (Ctrl+C, Ctrl+V) included.
// Keys that type no character (Tab, Delete, arrows, Home, End, Shift+Insert)
// pass untouched, and so does text set by the program or pasted from the
// context menu.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    // '0'..'9', '+', '-', '.', backspace.
    static const QString DecimalKeys;
    // '0'..'9', backspace.
    static const QString DigitKeys;

    KeyFilter(const QString &allowed, QObject *parent);

    // Filters typing into the field; its input method is switched off so that
    // no text arrives around the filter.
    void install(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_allowed;
};
