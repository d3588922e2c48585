#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>

// The standard error report: a message box with the program's title as
// caption, an error icon and one OK button. Tests and the batch modes put a
// receiver of their own in its place.
namespace ErrorReport {

using Receiver = std::function<void(const QString &reportText)>;

// Shows the report for a message (a full stop is added by the usual rule).
void show(const QString &message);

// Replaces the message box; an empty receiver restores it. Returns the old one.
Receiver setReceiver(Receiver receiver);

// Runs a handler so that an error ends only that handler: it is reported and
// the program goes on. Every slot and event override of the windows enters
// through here, so no exception ever unwinds through Qt's own frames.
void guard(const std::function<void()> &handler);

// Runs `handler` through guard(), with the arguments if it takes them.
template <typename Handler, typename... Arguments>
void guardCall(const Handler &handler, const Arguments &...arguments)
{
    if constexpr (std::is_invocable_v<const Handler &, const Arguments &...>)
        guard([&] { handler(arguments...); });
    else
        guard([&] { handler(); });
}

// Connects `signal` to `handler`, entered through guard(): the one way the
// windows connect a signal to code of their own. The handler takes the
// signal's arguments or none.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(const Sender *sender, Signal signal, const QObject *context, Handler handler,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, context,
        // Viable only with arguments the handler takes, so that Qt's count
        // of them finds the handler's own.
        [handler = std::move(handler)](const auto &...arguments) -> void
            requires(std::is_invocable_v<const Handler &, decltype(arguments)...>
                     || std::is_invocable_v<const Handler &>)
        {
            guardCall(handler, arguments...);
        },
        type);
}

} // namespace ErrorReport
