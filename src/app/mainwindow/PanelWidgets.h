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
QLabel *label(const QString &text, const QRect &place, QWidget *parent);

} // namespace PanelWidgets
