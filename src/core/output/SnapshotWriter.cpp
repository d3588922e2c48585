#include "SnapshotWriter.h"

#include "SafeFile.h"
#include "VelliskError.h"

#include <exception>

namespace {

// Enough to cover the disk's hiccups; beyond it the animation waits rather
// than piling up pictures in memory. Made files hold a whole picture's
// bytes each, so few of them wait: their buffers are used again.
constexpr std::size_t MaxPending = 8;
constexpr std::size_t MaxMade = 2;

} // namespace

SnapshotWriter::SnapshotWriter() : m_maker([this] { make(); }), m_storer([this] { store(); }) {}

SnapshotWriter::~SnapshotWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_forMaker.notify_one();
    m_maker.join();
    m_storer.join();
}

SafeFile::Target SnapshotWriter::prepare(const QString &fileName)
{
    if (onSnapshotStarting)
        onSnapshotStarting();
    throwFailure();
    return SafeFile::check(fileName);
}

void SnapshotWriter::write(SafeFile::Target target, std::function<QByteArray()> bytes)
{
    std::unique_lock lock(m_mutex);
    // A full queue is let drain by half, so that the caller is not woken
    // for every single job made.
    if (m_jobs.size() >= MaxPending)
        m_forCaller.wait(lock, [this] { return m_jobs.size() <= MaxPending / 2; });
    m_jobs.push_back(Job{std::move(target), std::move(bytes)});
    lock.unlock();
    m_forMaker.notify_one();
}

void SnapshotWriter::finish()
{
    {
        std::unique_lock lock(m_mutex);
        m_forCaller.wait(lock, [this] { return m_jobs.empty() && m_files.empty() && !m_making && !m_storing; });
    }
    throwFailure();
}

void SnapshotWriter::throwFailure()
{
    std::unique_lock lock(m_mutex);
    if (m_failure.isNull())
        return;
    const QString text = std::exchange(m_failure, QString());
    lock.unlock();
    throw VelliskError(text);
}

void SnapshotWriter::make()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_forMaker.wait(lock, [this] {
            return (!m_jobs.empty() && m_files.size() < MaxMade) || (m_stopping && m_jobs.empty());
        });
        if (m_jobs.empty())
            break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_making = true;
        const bool drained = m_jobs.size() == MaxPending / 2;
        lock.unlock();
        if (drained)
            m_forCaller.notify_one();

        File file{std::move(job.target), {}};
        try {
            file.bytes = job.bytes();
        } catch (const std::exception &) { // out of memory for the picture
        }
        job = Job{};

        lock.lock();
        m_files.push_back(std::move(file));
        m_making = false;
        m_forStorer.notify_one();
    }
    lock.unlock();
    m_forStorer.notify_one();
}

void SnapshotWriter::store()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_forStorer.wait(lock, [this] { return !m_files.empty() || (m_stopping && m_jobs.empty() && !m_making); });
        if (m_files.empty())
            return;
        File file = std::move(m_files.front());
        m_files.pop_front();
        m_storing = true;
        // After a failure the files taken later are dropped: the run they
        // belong to ends as soon as it hears of it.
        const bool failed = !m_failure.isNull();
        lock.unlock();
        m_forMaker.notify_one();

        QString failure;
        if (!failed) {
            try {
                if (file.bytes.isEmpty())
                    throw VelliskError(QStringLiteral("Cannot create file ") + file.target.fileName);
                SafeFile(file.target).commit(file.bytes.constData(), std::size_t(file.bytes.size()));
            } catch (const VelliskError &e) {
                failure = e.message();
            }
        }
        file = File{};

        lock.lock();
        m_storing = false;
        if (!failure.isNull() && m_failure.isNull())
            m_failure = failure;
        if (m_files.empty() && m_jobs.empty() && !m_making)
            m_forCaller.notify_one(); // all done, for finish()
    }
}
