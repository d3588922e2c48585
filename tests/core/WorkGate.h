#pragma once

// Holds worker threads where a test wants them, as a slow disk or a slow
// encoder would, until the test opens the gate. A thread held longer than
// the limit opens it for good and goes on, so that a test whose program
// waits for the held thread fails instead of hanging; timedOut() says so.

#include <chrono>
#include <condition_variable>
#include <mutex>

class WorkGate
{
public:
    static constexpr std::chrono::seconds Limit{20};

    // On a worker thread: counts the arrival, then waits for the gate.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        if (!m_changed.wait_for(lock, Limit, [this] { return m_open; })) {
            m_timedOut = true;
            m_open = true;
        }
        m_changed.notify_all();
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int arrived() const
    {
        const std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    bool timedOut() const
    {
        const std::lock_guard lock(m_mutex);
        return m_timedOut;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
    bool m_timedOut = false;
};
