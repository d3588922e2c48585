/*
 * Picks the drawing steps that become frames and queues their pictures in the FilmWriter, which
 * encodes them on its own thread. Callers report each step with stepDrawn(), close each drawing
 * with drawingEnded() and call finish() once at the end. The static counting functions apply the
 * same rule to step numbers alone.
 */
#include "FilmRecorder.h"

#include "VelliskError.h"

#include <algorithm>
#include <unordered_set>

namespace {

// A name with no film extension gives an empty palette here; the writer's constructor then throws
// for it.
std::vector<QRgb> paletteIfNeeded(const FilmSettings &settings, const QImage &start, const std::vector<QRgb> &extra)
{
    const auto format = FilmFormat::fromFileName(settings.fileName);
    if (format && format->paletted())
        return FilmRecorder::palette(settings.fileName, start, extra);
    return {};
}

} // namespace

FilmRecorder::FilmRecorder(const FilmSettings &settings, const QImage &start, const std::vector<QRgb> &drawColours)
    : m_settings(settings), m_writer(settings, start.size(), paletteIfNeeded(settings, start, drawColours))
{
}

std::vector<QRgb> FilmRecorder::palette(const QString &fileName, const QImage &start, const std::vector<QRgb> &extra)
{
    std::vector<QRgb> colours;
    std::unordered_set<QRgb> seen;
    auto note = [&](QRgb c) {
        // Alpha is forced opaque, so colours that differ only there take one entry.
        c |= 0xFF000000u;
        if (seen.insert(c).second)
            colours.push_back(c);
    };
    const QImage picture = start.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            note(row[x]);
    }
    for (const QRgb c : extra)
        note(c);
    if (colours.size() > std::size_t(FilmFormat::MaxPaletteColours))
        throw VelliskError(QStringLiteral("Cannot create file %1: a GIF holds at most %2 colours, the pictures have %3")
                               .arg(fileName)
                               .arg(FilmFormat::MaxPaletteColours)
                               .arg(colours.size()));
    return colours;
}

int FilmRecorder::framesPerDrawing(int steps, int every)
{
    if (steps <= 0)
        return 0;
    const int last = steps - 1;
    // `every` must not be 0. With every = 3, 10 steps end at step 9 and give 9 / 3 + 1 = 4 frames;
    // 11 steps end at step 10, which adds a fifth.
    return last / every + 1 + (last % every != 0 ? 1 : 0);
}

std::int64_t FilmRecorder::framesOfFilm(const std::vector<int> &drawings, int lastStep, const FilmSettings &settings)
{
    std::int64_t frames = settings.holdFrames();
    // lastStep is inclusive: 4 means five steps, or fewer in a shorter drawing.
    for (const int steps : drawings)
        frames += framesPerDrawing(lastStep >= 0 ? std::min(lastStep + 1, steps) : steps, settings.every);
    return frames;
}

void FilmRecorder::stepDrawn(int step, const QImage &picture)
{
    m_stepsSinceStart = true;
    m_lastStepTaken = step % m_settings.every == 0;
    if (m_lastStepTaken) {
        m_writer.add(picture);
        ++m_taken;
    }
}

void FilmRecorder::drawingEnded(const QImage &picture)
{
    // With every = 3, a drawing that ends at step 10 gets that picture here; one ending at step 9
    // already has it.
    if (m_stepsSinceStart && !m_lastStepTaken) {
        m_writer.add(picture);
        ++m_taken;
    }
    m_stepsSinceStart = false;
    m_lastStepTaken = false;
}

void FilmRecorder::finish()
{
    if (m_taken == 0)
        throw VelliskError(QStringLiteral("Cannot write file %1: nothing was drawn").arg(m_settings.fileName));
    // Queued before the writer's finish(), which completes the file once its queue is empty.
    m_writer.repeatLast(m_settings.holdFrames());
    m_taken += m_settings.holdFrames();
    m_writer.finish();
}
