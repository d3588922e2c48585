#include "CommandKeys.h"

#include "ErrorReport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace CommandKeys {

namespace {

// A field claims some of these keys for itself under X11's bindings (Ctrl+E
// moves to the end of its line) and the command would never see them: the
// commands' keys are kept from the widgets' claims, whatever has the focus.
class CommandsFirst : public QObject
{
public:
    static void add(const QKeySequence &keys)
    {
        static CommandsFirst *filter = [] {
            auto *f = new CommandsFirst(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        if (std::find(filter->m_keys.begin(), filter->m_keys.end(), keys) == filter->m_keys.end())
            filter->m_keys.push_back(keys);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        // Not passed on, the claim stays unmade and the shortcut runs.
        return std::find(m_keys.begin(), m_keys.end(), pressed) != m_keys.end();
    }

private:
    using QObject::QObject;
    std::vector<QKeySequence> m_keys;
};

} // namespace

void bind(QWidget *window, const QKeySequence &keys, QAbstractButton *button)
{
    CommandsFirst::add(keys);
    // click() does nothing on a disabled button; the click handler runs
    // through the button's own guarded connection.
    QObject::connect(new QShortcut(keys, window), &QShortcut::activated, button, &QAbstractButton::click);
}

void bind(QWidget *window, const QKeySequence &keys, QAction *action)
{
    CommandsFirst::add(keys);
    ErrorReport::connect(new QShortcut(keys, window), &QShortcut::activated, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
}

} // namespace CommandKeys
