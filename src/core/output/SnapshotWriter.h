#pragma once

#include "SafeFile.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ThreadWait;

// Makes and writes snapshot files in the background, in the order they were
// taken, so that an animation does not wait for the disk: one thread makes
// each file's bytes, another writes the files. Every series of a program goes
// through the same writer, so that files of one name land in the order they
// were taken; each series' failures are its own (see Series).
class SnapshotWriter
{
    struct SeriesRecord;

public:
    // Makes a file's bytes on the writer's thread, into the buffer given when
    // that is big enough: the buffer of a file already written, handed back
    // under the writer's lock. The bytes returned are the file's alone; none
    // means the file cannot be made.
    using Bytes = std::function<QByteArray(QByteArray buffer)>;

    // Writes a file's bytes under its name, on the writer's storing thread;
    // throws VelliskError when it cannot.
    using Store = std::function<void(const SafeFile::Target &target, const QByteArray &bytes)>;

    // With a callerWait, the series wait through it for room in the queue and
    // for their files (the windows keep handling events meanwhile); without,
    // they block. The wait must outlive the writer.
    explicit SnapshotWriter(ThreadWait *callerWait = nullptr);
    // Waits for the files still pending; a failure among them is dropped.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter &) = delete;
    SnapshotWriter &operator=(const SnapshotWriter &) = delete;

    // The files of one series. A name that cannot be written (no such
    // folder, no right to write there, a folder of that name) is found before
    // write returns and reported at the snapshot that names it; a failure
    // while a file is written (a full disk) is reported to this series alone,
    // by its next prepare or by its finish, never to a series started inside
    // it or around it. The files this series took after the one that failed,
    // up to that report, are dropped: a series never has a gap followed by
    // more files.
    class Series
    {
    public:
        explicit Series(SnapshotWriter &writer);
        // Waits for the series' files; a failure among them is dropped.
        ~Series();
        Series(const Series &) = delete;
        Series &operator=(const Series &) = delete;

        // Throws VelliskError "Cannot create file <name>" for an earlier file
        // of the series that failed, or for this name when it cannot be written;
        // else tells where the file goes.
        SafeFile::Target prepare(const QString &fileName);
        // The bytes are made on the writer's own thread, one file after the
        // other in the order given, even for files dropped after a failure (a
        // series' next file builds on this one).
        void write(SafeFile::Target target, Bytes bytes);
        // Waits until every file of the series is in place; throws its first failure.
        void finish();

    private:
        // Blocks, or waits through the writer's callerWait, until ready()
        // holds with the writer's lock held; returns with it held.
        void waitUntil(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready);

        SnapshotWriter &m_writer;
        std::shared_ptr<SeriesRecord> m_record;
    };

    // Where the files go from now on: by default each is written through
    // SafeFile; a test may put a slow or failing disk in its place.
    void setStore(Store store);

private:
    // A series' state, shared by the series and its files on their way; guarded
    // by the writer's mutex.
    struct SeriesRecord
    {
        std::size_t inFlight = 0; // files written but not yet stored or dropped
        std::uint64_t epoch = 0;  // goes up with each failure reported
        // The epoch of the last failure: its later files are dropped.
        std::uint64_t failedEpoch = UINT64_MAX;
        QString failure;          // the report text of the first failure not yet thrown
    };
    struct Job
    {
        std::shared_ptr<SeriesRecord> series;
        std::uint64_t epoch;
        SafeFile::Target target;
        Bytes bytes;
    };
    struct File
    {
        std::shared_ptr<SeriesRecord> series;
        std::uint64_t epoch;
        SafeFile::Target target;
        QByteArray bytes; // none: it could not be made
    };
    void make();
    void store();
    void throwFailure(SeriesRecord &series);
    // Wakes whoever waits for room or for a series' files.
    void wakeCallers();

    ThreadWait *const m_callerWait;
    std::mutex m_mutex;
    Store m_store;
    // Each party waits on its own, so that a change wakes only whom it concerns.
    std::condition_variable m_forCaller; // room for a job, or a series' files all done
    std::condition_variable m_forMaker;  // a job, and room for its file
    std::condition_variable m_forStorer; // a file
    std::deque<Job> m_jobs;    // waiting for their bytes
    std::deque<File> m_files;  // waiting to be written
    std::vector<QByteArray> m_spare; // buffers of files written, for files to come
    bool m_making = false;     // the maker works on a job taken off the queue
    bool m_storing = false;    // the storer works on a file taken off the queue
    bool m_stopping = false;
    std::thread m_maker;       // last: they start once everything above exists
    std::thread m_storer;
};
