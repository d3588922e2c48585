#pragma once

#include <QKeySequence>

class QAbstractButton;
class QAction;
class QWidget;

// Keys for the windows' commands. A key presses its command as a click
// would: a command that is disabled (a drawing runs) ignores it, and the
// key works wherever the focus is in the window, in its fields too.
namespace CommandKeys {

void bind(QWidget *window, const QKeySequence &keys, QAbstractButton *button);
void bind(QWidget *window, const QKeySequence &keys, QAction *action);

// "打开" Ctrl+O, "存图" Ctrl+S, "导出视频" Ctrl+E, "说明" F1, "退出" Ctrl+Q.
inline const QKeySequence Open{Qt::CTRL | Qt::Key_O};
inline const QKeySequence SavePicture{Qt::CTRL | Qt::Key_S};
inline const QKeySequence ExportFilm{Qt::CTRL | Qt::Key_E};
inline const QKeySequence Notes{Qt::Key_F1};
inline const QKeySequence Quit{Qt::CTRL | Qt::Key_Q};

} // namespace CommandKeys
