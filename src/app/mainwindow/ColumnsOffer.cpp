#include "ColumnsOffer.h"

#include "ErrorReport.h"
#include "ParticleStore.h"
#include "VelliskError.h"

#include <QMetaObject>

ColumnsOffer::ColumnsOffer(Deliver deliver, QObject *parent)
    : QObject(parent), m_deliver(std::move(deliver)), m_thread([this] { work(); })
{
}

ColumnsOffer::~ColumnsOffer()
{
    {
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
        lock.unlock();
        QStringList columns;
        QString failure;
        try {
            columns = ParticleStore::columnsCarried(request.entries, request.steps);
        } catch (...) {
            failure = VelliskError::currentMessage();
        }
        // Dropped with this object if it goes first; an answer overtaken by
        // a later request is not shown.
        QMetaObject::invokeMethod(
            this,
            [this, columns, failure, number = request.number] {
                if (number != m_requested)
                    return;
                ErrorReport::guard([&] {
                    if (!failure.isEmpty())
                        throw VelliskError(failure);
                    m_deliver(columns);
                });
            },
            Qt::QueuedConnection);
        lock.lock();
    }
}
