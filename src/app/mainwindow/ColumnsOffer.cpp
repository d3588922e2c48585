/*
 * Looks up columns on a worker thread that holds at most one pending request and one waiting
 * answer. request() wakes work(), which reads, stores its answer and emits answered(); the queued
 * signal then runs deliver() on this object's thread. The mutex guards the request, the answer and
 * the stop flag.
 */
#include "ColumnsOffer.h"

#include "ErrorReport.h"
#include "ParticleStore.h"
#include "VelliskError.h"

#include <utility>

ColumnsOffer::ColumnsOffer(Deliver show, QObject *parent)
    : QObject(parent), m_deliver(std::move(show)), m_thread([this] { work(); })
{
    // The answer itself is handed over under the lock, never through Qt's
    // queue.
    ErrorReport::connect(this, &ColumnsOffer::answered, this, [this] { deliver(); }, Qt::QueuedConnection);
}

ColumnsOffer::~ColumnsOffer()
{
    {
        // Set under the lock, so the worker cannot miss the wake-up between testing the flag and
        // going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ColumnsOffer::request(const QStringList &entries, const StepSelection &steps)
{
    {
        const std::lock_guard lock(m_mutex);
        // Replaces a request not yet taken up: if 2 and 3 arrive while 1 is being read, only 3 is
        // read next, and answer 1 is dropped because 1 is not 3.
        m_next = Request{entries, steps, ++m_requested};
    }
    m_wake.notify_one();
}

void ColumnsOffer::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_next; });
        if (m_stopping)
            return;
        const Request request = std::move(*m_next);
        m_next.reset();
        // The files are read unlocked, so request() and deliver() need not wait for them.
        lock.unlock();
        Answer answer;
        answer.number = request.number;
        try {
            answer.columns = ParticleStore::columnsCarried(request.entries, request.steps);
        } catch (...) {
            answer.failure = VelliskError::currentMessage();
            if (answer.failure.isEmpty())
                answer.failure = QStringLiteral("The columns of the listed files cannot be read");
        }
        lock.lock();
        m_answer = std::move(answer);
        lock.unlock();
        emit answered();
        lock.lock();
    }
}

// An answer overtaken by a later request is not shown.
void ColumnsOffer::deliver()
{
    std::unique_lock lock(m_mutex);
    // Taking the answer empties the slot; a second signal whose answer was already taken finds
    // nothing and returns.
    std::optional<Answer> answer = std::exchange(m_answer, std::nullopt);
    lock.unlock();
    if (!answer || answer->number != m_requested)
        return;
    if (!answer->failure.isEmpty())
        throw VelliskError(answer->failure);
    m_deliver(answer->columns);
}
