#include "FilmWriter.h"

#include "FilmEncoding.h"
#include "VelliskError.h"

#include <cstring>

namespace {

// Guards the hook shared by the whole process; each writer copies it at construction, so a later
// change does not reach a running thread.
std::mutex frameHookLock;
FilmWriter::FrameHook frameHook;

FilmWriter::FrameHook currentFrameHook()
{
    const std::lock_guard lock(frameHookLock);
    return frameHook;
}

// A name without a film's extension is reported before its folder is looked at.
SafeFile::Target checkedTarget(const QString &fileName)
{
    FilmFormat::of(fileName);
    return SafeFile::check(fileName);
}

// What the encoder's thread hands its caller for any exception: its message,
// or the film's failure when it carries none.
QString failureOf(const QString &fileName)
{
    const QString message = VelliskError::currentMessage();
    return message.isEmpty() ? QStringLiteral("Cannot write file ") + fileName : message;
}

} // namespace

// The members are initialised in the order they are declared: the file is opened first because the
// encoder needs its writing path, and the frame size is then asked of the encoder.
FilmWriter::FilmWriter(const FilmSettings &settings, QSize pictureSize, const std::vector<QRgb> &palette)
    : m_file(checkedTarget(settings.fileName)),
      m_encoder(FilmEncoding::open(settings, pictureSize, palette, m_file.writingPath())),
      m_pictureSize(pictureSize),
      m_frameSize(m_encoder->frameSize()), m_frameHook(currentFrameHook())
{
    for (int i = 0; i < Buffers; ++i) {
        m_free.emplace_back(pictureSize, QImage::Format_RGB32);
        // QImage reports a failed allocation as a null image. The thread has not started yet, so a
        // throw here leaves nothing to join.
        if (m_free.back().isNull())
            throw VelliskError(QStringLiteral("Cannot write file %1: out of memory").arg(settings.fileName));
    }
    m_thread = std::thread([this] { run(); });
}

FilmWriter::~FilmWriter()
{
    {
        // The flag changes under the mutex, so that run() cannot test it just before the change
        // and then sleep through the notification.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_forEncoder.notify_one();
    m_thread.join();
    // The encoder, if it never finished, removes its temporary file.
    m_encoder.reset();
}

void FilmWriter::setFrameHook(FrameHook hook)
{
    const std::lock_guard lock(frameHookLock);
    frameHook = std::move(hook);
}

std::int64_t FilmWriter::framesEncoded() const
{
    const std::lock_guard lock(m_mutex);
    return m_encoded;
}

void FilmWriter::throwFailure()
{
    // Stays set: every later call fails the same way.
    throw VelliskError(m_failure);
}

void FilmWriter::add(const QImage &picture)
{
    QImage buffer;
    {
        std::unique_lock lock(m_mutex);
        // Its lines are copied whole: a picture of another size would be
        // read past its end, or cut. The film would miss a frame, so it fails.
        if (picture.size() != m_pictureSize && m_failure.isEmpty())
            m_failure = QStringLiteral("Cannot write file %1: a picture of %2x%3 pixels, the film's are %4x%5")
                            .arg(m_file.fileName())
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(m_pictureSize.width())
                            .arg(m_pictureSize.height());
        // A failure must end the wait too: a thread that has stopped gives no more buffers back.
        m_forCaller.wait(lock, [this] { return !m_free.empty() || !m_failure.isEmpty(); });
        if (!m_failure.isEmpty())
            throwFailure();
        buffer = std::move(m_free.back());
        m_free.pop_back();
    }
    // The buffer belongs to this thread until it is queued.
    const QImage source = picture.format() == buffer.format() ? picture : picture.convertToFormat(buffer.format());
    for (int y = 0; y < buffer.height(); ++y)
        std::memcpy(buffer.scanLine(y), source.constScanLine(y), std::size_t(buffer.bytesPerLine()));
    push({std::move(buffer), 0});
}

void FilmWriter::repeatLast(int count)
{
    if (count <= 0)
        return;
    std::unique_lock lock(m_mutex);
    if (!m_failure.isEmpty())
        throwFailure();
    // push() locks the same mutex, which is not recursive, so it must be free by then.
    lock.unlock();
    push({QImage(), count});
}

void FilmWriter::push(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_forEncoder.notify_one();
}

void FilmWriter::finish()
{
    std::unique_lock lock(m_mutex);
    // Jobs still queued are encoded first, since run() completes the file only when it finds the
    // queue empty.
    m_draining = true;
    m_forEncoder.notify_one();
    m_forCaller.wait(lock, [this] { return m_done || !m_failure.isEmpty(); });
    if (!m_failure.isEmpty())
        throwFailure();
}

void FilmWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_forEncoder.wait(lock, [this] { return !m_jobs.empty() || m_draining || m_stopping; });
        // A film that failed at add() is never completed.
        if (m_stopping || !m_failure.isEmpty())
            return;
        if (m_jobs.empty()) {
            // Draining, and every frame is in.
            lock.unlock();
            QString failure;
            try {
                m_encoder->finish();
                m_file.commit();
            } catch (...) {
                failure = failureOf(m_file.fileName());
            }
            lock.lock();
            m_done = failure.isEmpty();
            m_failure = failure;
            m_forCaller.notify_all();
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        QString failure;
        int frames = 0;
        try {
            if (m_frameHook)
                m_frameHook();
            if (!job.picture.isNull()) {
                m_encoder->encode(job.picture);
                ++frames;
            }
            for (; frames < job.repeats + (job.picture.isNull() ? 0 : 1); ++frames)
                m_encoder->repeat();
        } catch (...) {
            failure = failureOf(m_file.fileName());
        }
        lock.lock();
        m_encoded += frames;
        if (!job.picture.isNull())
            m_free.push_back(std::move(job.picture));
        m_forCaller.notify_all();
        if (!failure.isEmpty()) {
            m_failure = failure;
            return;
        }
    }
}
