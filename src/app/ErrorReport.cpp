/*
 * Turns whatever a guarded handler throws into one worded report, passed to the receiver in place
 * or, without one, to a modal box.
 */
#include "ErrorReport.h"

#include "AppInfo.h"
#include "BoxOwner.h"
#include "VelliskError.h"

#include <QMessageBox>

namespace ErrorReport {

namespace {

Receiver &receiver()
{
    static Receiver r;
    return r;
}

void showBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, AppInfo::Title, text, QMessageBox::Ok, BoxOwner::current());
    BoxOwner::keepAbove(box);
    box.exec();
}

} // namespace

void show(const QString &message)
{
    const QString text = VelliskError::reportText(message);
    // An empty std::function tests false, which selects the box.
    if (receiver())
        receiver()(text);
    else
        showBox(text);
}

Receiver setReceiver(Receiver r)
{
    // Moved out before the slot is overwritten, so the caller can put it back later.
    Receiver old = std::move(receiver());
    receiver() = std::move(r);
    return old;
}

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        show(VelliskError::currentMessage()); // worded as the command line words it
    }
}

} // namespace ErrorReport
