#pragma once

#include "ThreadWait.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// The user-interface thread's way of waiting for work on other threads. A
// wait that ends within BlockingMs simply blocks: no handler runs in the
// middle of a step for work that is done at once. A longer one goes on in a
// local event loop, so the windows stay painted and every command works,
// and looks again whenever the work wakes it and at least every TickMs.
class EventWait : public QObject, public ThreadWait
{
    Q_OBJECT
public:
    static constexpr int BlockingMs = 50;
    static constexpr int TickMs = 100;

    void until(const std::function<bool()> &done) override { until(done, {}); }
    // The same, calling poll() before each look once events are handled:
    // after each pass of the event loop, and when that begins.
    void until(const std::function<bool()> &done, const std::function<void()> &poll);
    void wake() override;

signals:
    // Emitted by wake(), from whatever thread; a waiting event loop takes
    // it queued, which is all it takes to look again.
    void woken();

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::uint64_t m_wakes = 0;
};
