#include "SnapshotWriter.h"

#include "SafeFile.h"
#include "ThreadWait.h"
#include "VelliskError.h"

#include <exception>

namespace {

// Enough to cover the disk's hiccups; beyond it the animation waits rather
// than piling up pictures in memory. Made files hold a whole picture's
// bytes each, so few of them wait: their buffers are used again.
constexpr std::size_t MaxPending = 8;
constexpr std::size_t MaxMade = 2;
constexpr std::size_t MaxSpare = MaxMade + 1;

} // namespace

namespace {

void storeSafely(const SafeFile::Target &target, const QByteArray &bytes)
{
    SafeFile(target).commit(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

SnapshotWriter::SnapshotWriter(ThreadWait *callerWait)
    : m_callerWait(callerWait), m_store(storeSafely), m_maker([this] { make(); }), m_storer([this] { store(); })
{
}

void SnapshotWriter::setStore(Store store)
{
    const std::lock_guard lock(m_mutex);
    m_store = store ? std::move(store) : Store(storeSafely);
}

void SnapshotWriter::wakeCallers()
{
    m_forCaller.notify_all();
    if (m_callerWait)
        m_callerWait->wake();
}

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

SnapshotWriter::Series::Series(SnapshotWriter &writer) : m_writer(writer), m_record(std::make_shared<SeriesRecord>()) {}

SnapshotWriter::Series::~Series()
{
    try {
        finish();
    } catch (...) { // dropped, as its documentation says
    }
}

SafeFile::Target SnapshotWriter::Series::prepare(const QString &fileName)
{
    m_writer.throwFailure(*m_record);
    return SafeFile::check(fileName);
}

void SnapshotWriter::Series::waitUntil(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready)
{
    if (!m_writer.m_callerWait) {
        m_writer.m_forCaller.wait(lock, ready);
        return;
    }
    // The waiter may run other handlers meanwhile, a series of this same
    // writer among them: the lock is taken only to look. Taken again, the
    // condition may have ceased to hold if another waiter's handler queued
    // more in between.
    while (!ready()) {
        lock.unlock();
        m_writer.m_callerWait->until([&] {
            const std::lock_guard look(m_writer.m_mutex);
            return ready();
        });
        lock.lock();
    }
}

void SnapshotWriter::Series::write(SafeFile::Target target, Bytes bytes)
{
    std::unique_lock lock(m_writer.m_mutex);
    // A full queue is let drain by half, so that the caller is not woken
    // for every single job made.
    if (m_writer.m_jobs.size() >= MaxPending)
        waitUntil(lock, [this] { return m_writer.m_jobs.size() <= MaxPending / 2; });
    ++m_record->inFlight;
    m_writer.m_jobs.push_back(Job{m_record, m_record->epoch, std::move(target), std::move(bytes)});
    lock.unlock();
    m_writer.m_forMaker.notify_one();
}

void SnapshotWriter::Series::finish()
{
    {
        std::unique_lock lock(m_writer.m_mutex);
        waitUntil(lock, [this] { return m_record->inFlight == 0; });
    }
    m_writer.throwFailure(*m_record);
}

void SnapshotWriter::throwFailure(SeriesRecord &series)
{
    std::unique_lock lock(m_mutex);
    if (series.failure.isNull())
        return;
    const QString text = std::exchange(series.failure, QString());
    ++series.epoch; // the series heard of it: what it takes from now on is written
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
        QByteArray buffer;
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
        m_making = true;
        const bool drained = m_jobs.size() == MaxPending / 2;
        lock.unlock();
        if (drained)
            wakeCallers();

        File file{std::move(job.series), job.epoch, std::move(job.target), {}};
        try {
            file.bytes = job.bytes(std::move(buffer));
        } catch (...) { // reported as a file that could not be made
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
        // A file its series took after one that failed is dropped, until the
        // series hears of the failure (and ends, in an animation).
        const bool dropped = file.series->failedEpoch == file.epoch;
        const Store storeFile = m_store;
        lock.unlock();
        m_forMaker.notify_one();

        QString failure;
        if (!dropped) {
            try {
                if (file.bytes.isEmpty())
                    throw VelliskError(QStringLiteral("Cannot create file ") + file.target.fileName);
                storeFile(file.target, file.bytes);
            } catch (...) {
                failure = VelliskError::currentMessage();
                if (failure.isEmpty())
                    failure = QStringLiteral("Cannot create file ") + file.target.fileName;
            }
        }

        lock.lock();
        m_storing = false;
        SeriesRecord &series = *file.series;
        if (!failure.isNull()) {
            series.failedEpoch = file.epoch;
            if (series.failure.isNull())
                series.failure = failure;
        }
        // The buffer goes back for a file to come, under the lock that the
        // maker takes it under.
        if (m_spare.size() < MaxSpare && !file.bytes.isEmpty())
            m_spare.push_back(std::move(file.bytes));
        file.bytes = QByteArray();
        if (--series.inFlight == 0)
            wakeCallers(); // the series' files are all done, for finish()
        file.series.reset();
    }
}
