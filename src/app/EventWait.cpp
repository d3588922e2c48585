#include "EventWait.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

void EventWait::until(const std::function<bool()> &done, const std::function<void()> &poll)
{
    const auto blockUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(BlockingMs);
    for (;;) {
        std::unique_lock lock(m_mutex);
        const std::uint64_t seen = m_wakes;
        lock.unlock();
        // Looked at without this lock: the work wakes with its own lock held.
        if (done())
            return;
        lock.lock();
        if (!m_woken.wait_until(lock, blockUntil, [&] { return m_wakes != seen; }))
            break;
    }

    QEventLoop loop;
    // Connected before the first look, so that no wake goes unseen.
    connect(this, &EventWait::woken, &loop, [] {}, Qt::QueuedConnection);
    QTimer tick;
    tick.start(TickMs); // its events alone end each pass
    // Not exec(): once the program is quitting, a nested exec() returns at
    // once, and the work must still be waited for.
    for (;;) {
        if (poll)
            poll();
        if (done())
            return;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void EventWait::wake()
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_woken.notify_all();
    emit woken();
}
