#include "CommandKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace CommandKeys {

void bind(QWidget *window, const QKeySequence &keys, QAbstractButton *button)
{
    // click() does nothing on a disabled button; the click handler runs
    // through the button's own guarded connection.
    QObject::connect(new QShortcut(keys, window), &QShortcut::activated, button, &QAbstractButton::click);
}

void bind(QWidget *window, const QKeySequence &keys, QAction *action)
{
    QObject::connect(new QShortcut(keys, window), &QShortcut::activated, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
}

} // namespace CommandKeys
