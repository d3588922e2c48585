/*
 * Makes a film on a worker thread with a drawing host of its own, while other threads poll the
 * progress or ask it to stop. The two sides share only the progress, kept under a mutex, and an
 * atomic cancel flag that the worker looks at between steps or frames.
 */
#include "FilmJob.h"

#include "FilmedDrawing.h"
#include "OrbitFilm.h"
#include "VelliskError.h"

#include <functional>

FilmJob::FilmJob(Input input) : m_input(std::move(input)), m_thread([this] { run(); }) {}

FilmJob::~FilmJob()
{
    m_cancelled = true;
    m_thread.join();
}

FilmJob::Progress FilmJob::progress() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

void FilmJob::publish(std::int64_t done, std::int64_t total)
{
    const std::lock_guard lock(m_mutex);
    m_progress.done = done;
    m_progress.total = total;
}

void FilmJob::run()
{
    QString error;
    try {
        HeadlessHost host(m_input.settings, m_input.files);
        host.Run.FileStride = m_input.fileStride;
        host.lastStep = m_input.lastStep;
        host.resetPicture();
        // Either film: its frames published as they are taken, finished
        // unless cancelled.
        const auto make = [&](auto &film, const std::function<bool()> &draw) {
            const std::int64_t total = film.plannedFrames();
            publish(0, total);
            host.onStep = [&](long long) {
                if (m_cancelled)
                    host.StopFlag = 1;
                publish(film.framesTaken(), total);
            };
            // A plain drawing reports true even when it was stopped, so the flag is tested too; a
            // cancelled film is never finished.
            if (draw() && !m_cancelled) {
                film.finish();
                publish(total, total);
            }
        };
        if (m_input.film.orbitDegrees != 0) {
            OrbitFilm orbit(host, m_input.film);
            make(orbit, [&] {
                return orbit.draw([&] {
                    publish(orbit.framesTaken(), orbit.plannedFrames());
                    return !m_cancelled;
                });
            });
        } else {
            FilmedDrawing film(host, m_input.film);
            make(film, [&] {
                host.draw();
                return true;
            });
        }
    } catch (...) {
        // Nothing may escape the thread's function, as that would end the process; the failure
        // becomes text instead.
        error = VelliskError::currentMessage();
        if (error.isEmpty())
            error = QStringLiteral("Cannot write file ") + m_input.film.fileName;
    }
    const std::lock_guard lock(m_mutex);
    // Set under one lock with the finished mark, so whoever sees the job finished also sees its
    // error.
    m_progress.error = error;
    m_progress.finished = true;
}
