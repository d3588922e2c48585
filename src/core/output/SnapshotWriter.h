#pragma once

#include "SafeFile.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Makes and writes snapshot files in the background, in the order they were
// taken, so that an animation does not wait for the disk: one thread makes
// each file's bytes, another writes the files. A name that cannot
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

    // Throws VelliskError "Cannot create file <name>" for an earlier file
    // that failed, or for this name when it cannot be written; else tells
    // where the file goes.
    SafeFile::Target prepare(const QString &fileName);
    // The bytes are made on the writer's own thread, one file after the
    // other in the order given, even for files dropped after a failure (a
    // series' next file builds on this one); none means the file cannot be
    // made.
    void write(SafeFile::Target target, std::function<QByteArray()> bytes);
    // Waits until every file is in place; throws the first failure.
    void finish();

    // Called on the caller's thread as each snapshot starts, before its name
    // is checked: a window keeps its save dialog's default extension with
    // the last picture written.
    std::function<void()> onSnapshotStarting;

private:
    struct Job
    {
        SafeFile::Target target;
        std::function<QByteArray()> bytes;
    };
    struct File
    {
        SafeFile::Target target;
        QByteArray bytes; // none: it could not be made
    };
    void make();
    void store();
    void throwFailure();

    std::mutex m_mutex;
    // Each party waits on its own, so that a change wakes only whom it concerns.
    std::condition_variable m_forCaller; // room for a job, or all done
    std::condition_variable m_forMaker;  // a job, and room for its file
    std::condition_variable m_forStorer; // a file
    std::deque<Job> m_jobs;    // waiting for their bytes
    std::deque<File> m_files;  // waiting to be written
    bool m_making = false;     // the maker works on a job taken off the queue
    bool m_storing = false;    // the storer works on a file taken off the queue
    bool m_stopping = false;
    QString m_failure;         // the report text of the first failure not yet thrown
    std::thread m_maker;       // last: they start once everything above exists
    std::thread m_storer;
};
