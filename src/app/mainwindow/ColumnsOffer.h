#pragma once

#include "StepSelection.h"

#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Finds the extra columns of the listed many-particle files for 着色 on a
// thread of its own, so that a file not yet read never holds up the
// windows. Only the answer to the latest request is delivered, on the
// windows' thread.
class ColumnsOffer : public QObject
{
    Q_OBJECT

public:
    using Deliver = std::function<void(const QStringList &columns)>;

    ColumnsOffer(Deliver show, QObject *parent);
    // Waits for a reading under way.
    ~ColumnsOffer() override;
    ColumnsOffer(const ColumnsOffer &) = delete;
    ColumnsOffer &operator=(const ColumnsOffer &) = delete;

    void request(const QStringList &entries, const StepSelection &steps);

signals:
    // Emitted by the thread once an answer waits; taken queued.
    void answered();

private:
    struct Request
    {
        QStringList entries;
        StepSelection steps;
        std::uint64_t number = 0;
    };
    struct Answer
    {
        QStringList columns;
        QString failure; // the message of what the thread met, if anything
        std::uint64_t number = 0;
    };

    void work();
    void deliver();

    const Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Request> m_next;
    std::optional<Answer> m_answer;
    bool m_stopping = false;
    std::uint64_t m_requested = 0; // read and written on the windows' thread only
    std::thread m_thread;          // last: it starts once everything above exists
};
