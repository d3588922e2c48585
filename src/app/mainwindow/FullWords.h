#pragma once

#include <QString>

class QWidget;

// Captions that must fit a small designed box are shortened in some
// languages; the full words then show as the control's tooltip. Where the
// caption already is the full words nothing is added.
namespace FullWords {

void attach(QWidget *control, const QString &fullWords);

} // namespace FullWords
