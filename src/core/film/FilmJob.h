#pragma once

#include "HeadlessHost.h"
#include "FilmSettings.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// A film of what "全绘" would draw, made on a thread of its own from a copy
// of everything the drawing reads, so that nothing the windows do meanwhile
// reaches it and it reaches nothing of theirs. It ignores the speed and
// writes no snapshots.
class FilmJob
{
public:
    struct Input
    {
        HeadlessHost::Settings settings;
        QStringList files;
        std::int32_t fileStride = 0;
        FilmSettings film;
        // The film ends at this step of the drawing (a beam's); -1 for its end.
        int lastStep = -1;
    };
    struct Progress
    {
        std::int64_t done = 0;
        std::int64_t total = 0;
        bool finished = false;
        QString error; // the report text's message when it failed
    };

    // Starts at once.
    explicit FilmJob(Input input);
    // Stops the drawing at its next step, removes the unfinished film and
    // waits for the thread.
    ~FilmJob();
    FilmJob(const FilmJob &) = delete;
    FilmJob &operator=(const FilmJob &) = delete;

    // Read from any thread.
    Progress progress() const;

    // Asks the drawing to stop at its next step and returns at once; the
    // thread then drops the unfinished film and ends on its own, once the
    // frame being encoded is done.
    void cancel() { m_cancelled = true; }
    // Whether the thread has ended (completed, failed or cancelled): the
    // film is then complete or gone, and destroying the job waits for
    // nothing.
    bool ended() const { return progress().finished; }

private:
    void run();
    void publish(std::int64_t done, std::int64_t total);

    const Input m_input;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    Progress m_progress;
    std::thread m_thread; // last: it starts once everything above exists
};
