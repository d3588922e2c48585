#include "FilmJob.h"

#include "FilmedDrawing.h"
#include "OrbitFilm.h"
#include "VelliskError.h"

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

void FilmJob::filmDrawing(HeadlessHost &host)
{
    FilmedDrawing film(host, m_input.film);
    const std::int64_t total = film.plannedFrames();
    publish(0, total);
    host.onStep = [&](long long) {
        if (m_cancelled)
            host.StopFlag = 1;
        publish(film.framesTaken(), total);
    };
    host.draw();
    if (!m_cancelled) {
        film.finish();
        publish(total, total);
    }
}

void FilmJob::filmOrbit(HeadlessHost &host)
{
    OrbitFilm orbit(host, m_input.film);
    const std::int64_t total = orbit.plannedFrames();
    publish(0, total);
    host.onStep = [&](long long) {
        if (m_cancelled)
            host.StopFlag = 1;
    };
    const bool drawn = orbit.draw([&] {
        publish(orbit.framesTaken(), total);
        return !m_cancelled;
    });
    if (drawn && !m_cancelled) {
        orbit.finish();
        publish(total, total);
    }
}

void FilmJob::run()
{
    QString error;
    try {
        HeadlessHost host(m_input.settings, m_input.files);
        host.Run.FileStride = m_input.fileStride;
        host.lastStep = m_input.lastStep;
        host.resetPicture();
        if (m_input.film.orbitDegrees != 0)
            filmOrbit(host);
        else
            filmDrawing(host);
    } catch (...) {
        error = VelliskError::currentMessage();
        if (error.isEmpty())
            error = QStringLiteral("Cannot write file ") + m_input.film.fileName;
    }
    const std::lock_guard lock(m_mutex);
    m_progress.error = error;
    m_progress.finished = true;
}
