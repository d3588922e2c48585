/*
 * Passes snapshot jobs through a bounded queue to one thread, which makes the bytes and writes the
 * file with the mutex released. The mutex guards the queue, both flags and the failure text. One
 * condition variable serves callers waiting for room or for the end and the thread waiting for
 * work, so each change wakes all of them.
 */
#include "SnapshotWriter.h"

#include "SafeFile.h"
#include "VelliskError.h"

#include <exception>

namespace {

// Enough to cover the disk's hiccups; beyond it the animation waits rather
// than piling up pictures in memory.
constexpr std::size_t MaxPending = 8;

} // namespace

SnapshotWriter::SnapshotWriter() : m_thread([this] { run(); }) {}

SnapshotWriter::~SnapshotWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        // run() looks at the queue before it returns, so jobs still pending are handled before the
        // join ends.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SnapshotWriter::write(const QString &fileName, std::function<QByteArray()> bytes)
{
    throwFailure();
    SafeFile::Target target = SafeFile::check(fileName);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.size() < MaxPending; });
    m_jobs.push_back(Job{std::move(target), std::move(bytes)});
    lock.unlock();
    m_changed.notify_all();
}

void SnapshotWriter::finish()
{
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: the last job leaves it before its file is written.
        m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }
    throwFailure();
}

void SnapshotWriter::throwFailure()
{
    std::unique_lock lock(m_mutex);
    if (m_failure.isNull())
        return;
    // Taking the text out reports a failure once and lets later jobs be written again.
    const QString text = std::exchange(m_failure, QString());
    lock.unlock();
    throw VelliskError(text);
}

void SnapshotWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        const bool failed = !m_failure.isNull();
        lock.unlock();
        // The pop made room, so a write() held at eight pending jobs can go on while this file is
        // written.
        m_changed.notify_all();

        // After a failure the files taken later are dropped: the run they
        // belong to ends as soon as it hears of it.
        QString failure;
        if (!failed) {
            try {
                const QByteArray bytes = job.bytes();
                if (bytes.isEmpty())
                    throw VelliskError(QStringLiteral("Cannot create file ") + job.target.fileName);
                SafeFile(job.target).commit(bytes.constData(), std::size_t(bytes.size()));
            } catch (const VelliskError &e) {
                failure = e.message();
            } catch (const std::exception &) { // out of memory for the picture
                failure = QStringLiteral("Cannot create file ") + job.target.fileName;
            }
        }
        // Frees whatever the job's function holds before finish() can see the writer idle, and
        // outside the lock.
        job = Job{};

        lock.lock();
        m_busy = false;
        if (!failure.isNull() && m_failure.isNull())
            m_failure = failure;
        m_changed.notify_all();
    }
}
