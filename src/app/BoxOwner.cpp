#include "BoxOwner.h"

#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace BoxOwner {

QWidget *current()
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    // No window has the focus (the program was started from another one):
    // one that stays on top is the one a box must not hide behind.
    QWidget *visible = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            continue;
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
        if (!visible)
            visible = w;
    }
    return visible;
}

QWidget *visibleOwner(QWidget *preferred)
{
    for (QWidget *w = preferred; w; w = w->parentWidget())
        if (w->isVisible())
            return w->window();
    return current();
}

void keepAbove(QWidget &box)
{
    QWidget *onTopWindow = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!onTopWindow && w != &box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            && !box.isAncestorOf(w))
            onTopWindow = w;
    const bool onTop = onTopWindow != nullptr;
    // Once shown, it comes to the front and takes the focus: a window
    // manager that keeps new windows from taking it from the window in use
    // puts them below that one, as a dialog of the picture window opened by
    // a key in the main window would be.
    QTimer::singleShot(0, &box, [shown = QPointer<QWidget>(&box)] {
        if (shown && shown->isVisible()) {
            shown->raise();
            shown->activateWindow();
        }
    });
    if (box.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        // A widget's new flags re-create its native window; one made already
        // (a box about to be shown by Qt's own dialogs) takes them as it is.
        if (QWindow *window = box.windowHandle()) {
            box.overrideWindowFlags(box.windowFlags() ^ Qt::WindowStaysOnTopHint);
            window->setFlags(window->flags() ^ Qt::WindowStaysOnTopHint);
        } else {
            box.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        }
    }
    // A box opened from another window than its own (a key in the main
    // window for a dialog of the picture window) stands on the window in
    // use: the window manager keeps it above that one.
    QWidget *active = QApplication::activeWindow();
    QWidget *stand = active && active != &box && active->isVisible() && !box.isAncestorOf(active) ? active : nullptr;
    // While a window stays on top, a box stands on one that does: a window
    // manager that keeps a new window from the focus (a box opened as
    // another closes, the focus gone back to the main window) stacks it
    // below the focused one, and on a window that does not stay on top it is
    // then covered by the one that does.
    if (onTop && (!stand || !stand->windowFlags().testFlag(Qt::WindowStaysOnTopHint)))
        stand = onTopWindow;
    if (!stand)
        return;
    box.winId(); // its native window, to be told whose it is before it shows
    if (QWindow *window = box.windowHandle(); window && stand->windowHandle())
        window->setTransientParent(stand->windowHandle());
}

namespace {

// Watches a dialog for the windows it makes, and each of them for its show,
// which comes before the window is mapped.
class BoxWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show && watched != parent()) {
            if (auto *w = static_cast<QWidget *>(watched); w->isWindow())
                keepAbove(*w);
        }
        return false;
    }
};

} // namespace

void keepBoxesAbove(QWidget &dialog) { dialog.installEventFilter(new BoxWatch(&dialog)); }

} // namespace BoxOwner
