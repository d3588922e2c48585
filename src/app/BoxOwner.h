#pragma once

class QObject;
class QWidget;

// Where the program's boxes and dialogs open: above the windows they belong
// to. To the window manager a box without a parent, or with a hidden one, is
// a window of its own, and it opens below the main window while that one
// stays on top ("总在最前"): the program then looks frozen.
namespace BoxOwner {

// The window a box opened now belongs to: the modal dialog running, else the
// active window, else the first visible window of the program; null when
// none is visible.
QWidget *current();

// `preferred` when it is visible, else the nearest visible window it stands
// on, else current().
QWidget *visibleOwner(QWidget *preferred);

// Before a box or dialog is shown: it stays on top while any other window of
// the program does, so that none of them covers it.
void keepAbove(QWidget &box);

// Keeps the boxes that `dialog` opens itself (Qt's dialogs ask their own
// questions) above as well, as each is shown.
void keepBoxesAbove(QWidget &dialog);

} // namespace BoxOwner
