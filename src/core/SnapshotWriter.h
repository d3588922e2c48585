#pragma once

#include "SafeFile.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Writes snapshot files on a thread of its own, in the order they were
// taken, so that an animation does not wait for the disk. A name that cannot
// be written (no such folder, no right to write there, a folder of that
// name) is found before write returns and reported at the snapshot that
// names it; a failure while the file is written (a full disk) is reported by
// the next write or by finish. Every run of a program goes through the same
// writer, so that files of one name land in the order they were taken.
class SnapshotWriter
{
public:
    SnapshotWriter();
    // Waits for the files still pending; a failure among them is dropped.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter &) = delete;
    SnapshotWriter &operator=(const SnapshotWriter &) = delete;

    // Throws VelliskError "Cannot create file <name>", for this name or for
    // an earlier one that failed. The bytes are made on the writer's thread,
    // just before they are written; none means the file cannot be made.
    void write(const QString &fileName, std::function<QByteArray()> bytes);
    // Waits until every file is in place; throws the first failure.
    void finish();

private:
    struct Job
    {
        SafeFile::Target target;
        std::function<QByteArray()> bytes;
    };
    void run();
    void throwFailure();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;       // the thread is writing a job taken off the queue
    bool m_stopping = false;
    QString m_failure;         // the report text of the first failure not yet thrown
    std::thread m_thread;      // last: starts once everything above exists
};
