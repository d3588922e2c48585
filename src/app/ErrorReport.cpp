/*
 * Turns an exception that escapes a handler into one report: guard() maps it to a message, and
 * show() hands the finished text to the installed receiver or, when that is empty, to a modal
 * message box.
 */
#include "ErrorReport.h"

#include "AppInfo.h"
#include "VelliskError.h"

#include <QMessageBox>

#include <new>

namespace ErrorReport {

namespace {

Receiver &receiver()
{
    static Receiver r;
    return r;
}

void showBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, AppInfo::Title, text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void show(const QString &message)
{
    const QString text = VelliskError::reportText(message);
    if (receiver())
        receiver()(text);
    else
        showBox(text);
}

Receiver setReceiver(Receiver r)
{
    // The old receiver is moved out before the new one goes in, so the caller can restore it
    // later.
    Receiver old = std::move(receiver());
    receiver() = std::move(r);
    return old;
}

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const VelliskError &e) {
        show(e.message());
    } catch (const std::bad_alloc &) {
        show(QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        show(QString());
    }
}

} // namespace ErrorReport
