#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The panel's plain fields and labels, placed where the panel puts them.
// Field texts arrive by typing only: a drop on the panel adds files.
namespace PanelWidgets {

QLineEdit *edit(const QString &text, const QRect &place, QWidget *parent);
// One that a layout places.
QLineEdit *edit(const QString &text, QWidget *parent);
QLabel *label(const QString &text, const QRect &place, QWidget *parent);

// A text the program writes into a field (a preset, a fit), shown from its
// start: a field narrower than its text would otherwise show the end, and
// "-36.24074" would read "24074".
void setText(QLineEdit *field, const QString &text);

} // namespace PanelWidgets
