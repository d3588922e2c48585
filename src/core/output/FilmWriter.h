#pragma once

#include "FilmSettings.h"
#include "SafeFile.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FilmEncoding;

// Encodes a film on a thread of its own while the pictures are drawn. A few
// picture buffers go round between the drawing and the encoder, so memory
// stays the same however long the film, and add() waits only when all of
// them are still waiting to be encoded. Errors are those of FilmEncoding: a
// film that cannot be created throws at construction; an encoder or disk
// failure, or a picture of the wrong size, throws from the next add() or
// from finish(). A writer destroyed
// before finish() stops its thread and leaves no file behind.
class FilmWriter
{
public:
    FilmWriter(const FilmSettings &settings, QSize pictureSize, const std::vector<QRgb> &palette);
    ~FilmWriter();
    FilmWriter(const FilmWriter &) = delete;
    FilmWriter &operator=(const FilmWriter &) = delete;

    // Takes a copy of the picture as the next frame; it has the size given
    // at the start, or the film fails.
    void add(const QImage &picture);
    // The last frame added, `count` more times.
    void repeatLast(int count);
    // Waits until every frame is encoded, then completes the file.
    void finish();

    QSize frameSize() const { return m_frameSize; }
    // Frames encoded so far; read from any thread.
    std::int64_t framesEncoded() const;

    // Runs on the encoder's thread before each frame, in every writer made
    // after it is set; empty for none. A test holds the encoder there, as a
    // slow encoder would be held by its work.
    using FrameHook = std::function<void()>;
    static void setFrameHook(FrameHook hook);

private:
    // A frame for the encoder: a picture, or repeats of the previous one.
    struct Job
    {
        QImage picture;
        int repeats = 0;
    };
    void run();
    void push(Job job);
    void throwFailure();

    static constexpr int Buffers = 3;

    SafeFile m_file; // the film, under its name once finished
    std::unique_ptr<FilmEncoding> m_encoder; // used by the thread only, once it runs
    QSize m_pictureSize;
    QSize m_frameSize;
    const FrameHook m_frameHook;
    mutable std::mutex m_mutex;
    std::condition_variable m_forCaller;  // a buffer free, or the queue drained
    std::condition_variable m_forEncoder; // a job, or stop
    std::vector<QImage> m_free;
    std::deque<Job> m_jobs;
    bool m_draining = false; // no more jobs: finish the file
    bool m_stopping = false; // no more jobs: drop the file
    bool m_done = false;     // the file is complete
    std::int64_t m_encoded = 0;
    QString m_failure;
    std::thread m_thread; // last: it starts once everything above exists
};
