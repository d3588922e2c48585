#include "EndPicture.h"

#include "FileGroups.h"
#include "LargeBuffer.h"
#include "PictureSurface.h"
#include "PixelBatch.h"
#include "SelectedPoints.h"
#include "TrajectoryTables.h"
#include "TrailCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// A write's place in the run's order, counted from 1: 0 is "never written".
using Key = std::uint32_t;

// The latest write each pixel got from one thread, and the span of pixels
// written at all.
class LatestWrites
{
public:
    // Zeroed by the system as the pages are first touched, not cleared in
    // advance, and on huge pages where it grants them: every write reads
    // its slot first, so each page faults twice, and the second fault (the
    // zero page mapped out) interrupts every other core the process runs on.
    // On 4 KiB pages those faults cost a few per cent of drawing 10,000 files.
    LatestWrites(int width, int height)
        : m_width(unsigned(width)), m_height(unsigned(height)),
          m_buffer(std::size_t(m_width) * std::size_t(m_height) * sizeof(Key))
    {
    }

    [[gnu::always_inline]] void write(const std::optional<QPoint> &p, Key key)
    {
        if (!p || unsigned(p->x()) >= m_width || unsigned(p->y()) >= m_height)
            return;
        const std::size_t pixel = std::size_t(p->y()) * m_width + std::size_t(p->x());
        Key &slot = keys()[pixel];
        slot = std::max(slot, key);
        m_first = std::min(m_first, pixel);
        m_end = std::max(m_end, pixel + 1);
    }
    // One trail's plot points, steps [0, steps) of their columns and rows
    // (PixelGrid::pixels), keyed from `key` by `keyStep` a step; only
    // [firstKept, steps) are written. The same writes as write() of each, in
    // one loop that keeps its bounds in registers. Returns whether any point
    // has a pixel.
    bool writeTrail(const int *columns, const int *rows, int steps, int firstKept, Key key, Key keyStep)
    {
        bool any = false;
        for (int k = 0; k < firstKept && !any; ++k)
            any = columns[k] >= 0 && rows[k] >= 0;
        key += Key(std::max(firstKept, 0)) * keyStep;
        Key *const written = keys();
        std::size_t first = m_first;
        std::size_t end = m_end;
        for (int k = std::max(firstKept, 0); k < steps; ++k, key += keyStep) {
            if (columns[k] < 0 || rows[k] < 0)
                continue;
            any = true;
            if (unsigned(columns[k]) >= m_width || unsigned(rows[k]) >= m_height)
                continue;
            const std::size_t pixel = std::size_t(rows[k]) * m_width + std::size_t(columns[k]);
            written[pixel] = std::max(written[pixel], key);
            first = std::min(first, pixel);
            end = std::max(end, pixel + 1);
        }
        m_first = first;
        m_end = end;
        return any;
    }
    Key at(std::size_t pixel) const { return keys()[pixel]; }
    std::size_t first() const { return m_first; }
    std::size_t end() const { return m_end; }

private:
    Key *keys() const { return static_cast<Key *>(m_buffer.data()); }

    unsigned m_width;
    unsigned m_height;
    LargeBuffer m_buffer;
    std::size_t m_first = SIZE_MAX;
    std::size_t m_end = 0;
};

// What one thread keeps: its latest writes, and in a beam the file it is
// drawing (a file drawn after the others is drawn as it is read).
struct ThreadWork
{
    ThreadWork(int width, int height, int steps)
        : writes(width, height), x(std::size_t(steps)), y(std::size_t(steps)), columns(std::size_t(steps)),
          rows(std::size_t(steps))
    {
    }
    LatestWrites writes;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<int> columns;
    std::vector<int> rows;
    // The last step's points just off the picture whose heads' dots reach
    // it, with their keys.
    std::vector<std::pair<Key, QPoint>> besideHeads;
};

} // namespace

bool EndPicture::fits(Order order, int positions, int steps)
{
    if (positions < 0 || steps < 0)
        return false;
    // A beam orders two writes (plot, inset) per position and step, one file
    // after another only the files; 0 is for none.
    const std::uint64_t writes = order == Order::Lockstep ? 2 * std::uint64_t(positions) * std::uint64_t(steps)
                                                          : std::uint64_t(positions);
    return writes < std::numeric_limits<Key>::max();
}

bool EndPicture::draws(Order order, const TrailStyle &trail)
{
    return order == Order::Lockstep || (!trail.fade && !trail.head);
}

EndPicture::EndPicture(Order order, const PlotMap &plot, const InsetMap &inset, bool insetOn, QSize picture,
                       int positions, int steps, const PointSelection &selection, const TrailStyle &trail)
    : m_order(order), m_plotMap(plot), m_plot(plot.grid(picture)), m_inset(inset),
      m_insetGrid(insetOn ? std::optional(inset.grid(picture)) : std::nullopt), m_positions(positions), m_steps(steps),
      m_selection(selection), m_trail(trail)
{
}

std::optional<float> EndPicture::draw(PictureSurface &picture, const std::vector<Entry> &entries, int threads,
                                      const std::function<void(std::size_t done)> &progress,
                                      std::vector<std::uint8_t> *drewInside,
                                      std::vector<NothingDrawnReason::Seen> *seen) const
{
    const int threadCount = FileGroups::threadsFor(entries.size(), threads);
    std::vector<std::unique_ptr<ThreadWork>> work(static_cast<std::size_t>(threadCount));
    std::vector<std::optional<float>> lastZ(entries.size());
    // One byte per entry, each written by the thread that draws the entry.
    std::vector<std::uint8_t> inside(entries.size(), 0);
    // What the pass saw of an entry none of whose points landed.
    std::vector<NothingDrawnReason::Seen> passes(entries.size());
    // Each entry is found once, not at each of its readings.
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        names.append(entry.fileName);
    const EntrySources sources(names, m_selection);
    const Key positions = Key(m_positions);
    // Only the last `kept` steps stay on the picture.
    const int firstKept = m_steps - m_trail.stepsKept(m_steps);

    // A beam's file: its points as the beam's tables read them, each write
    // keyed by its step and list position.
    const auto drawInLockstep = [&](const Entry &entry, const EntrySources::Source &source, ThreadWork &mine,
                                    std::uint8_t &drew, NothingDrawnReason::Seen &seen) {
        float *const x = mine.x.data();
        float *const y = mine.y.data();
        const std::optional<float> z =
            TrajectoryTables::readRow(entry.fileName, source, m_steps, x, y, nullptr, 1, m_selection);
        Key key = Key(entry.position) * 2 + 1;
        bool any = false;
        if (!m_insetGrid && !m_trail.head) {
            // The plot alone: most drawings, in a loop of their own.
            m_plot.pixels(x, y, m_steps, mine.columns.data(), mine.rows.data());
            any = mine.writes.writeTrail(mine.columns.data(), mine.rows.data(), m_steps, firstKept, key,
                                         2 * positions);
            drew = std::uint8_t(any);
            if (!any)
                seen = NothingDrawnReason::Seen::over(x, y, m_steps);
            return z;
        }
        for (int k = 0; k < m_steps; ++k, key += 2 * positions) {
            // Every step counts for whether the file drew anything; only the
            // steps still in the trail stay on the picture.
            const std::optional<QPoint> pixel = m_plot.pixel(x[k], y[k]);
            any |= pixel.has_value();
            const bool inInset = m_insetGrid && m_inset.contains(x[k], y[k]);
            const std::optional<QPoint> insetPixel = inInset ? m_insetGrid->pixel(x[k], y[k]) : std::nullopt;
            any |= insetPixel.has_value();
            if (k < firstKept)
                continue;
            mine.writes.write(pixel, key);
            if (inInset)
                mine.writes.write(insetPixel, key + 1);
            if (m_trail.head && k == m_steps - 1) {
                const QSize size(picture.width(), picture.height());
                const auto beside = [&](const std::optional<QPoint> &exact, Key of) {
                    if (exact && TrailCanvas::dotReaches(*exact, size))
                        mine.besideHeads.emplace_back(of, *exact);
                };
                if (!pixel)
                    beside(m_plotMap.map(x[k], y[k]), key);
                if (inInset && !insetPixel)
                    beside(m_inset.map(x[k], y[k]), key + 1);
            }
        }
        drew = std::uint8_t(any);
        if (!any)
            seen = NothingDrawnReason::Seen::over(x, y, m_steps);
        return z;
    };
    // A file drawn after the ones before it: its points as a single file's
    // drawing reads them, every write keyed by the list position alone.
    const auto drawAfterTheOthers = [&](const Entry &entry, const EntrySources::Source &source, ThreadWork &mine,
                                        std::uint8_t &drew, NothingDrawnReason::Seen &seen) -> std::optional<float> {
        const Key key = Key(entry.position) + 1;
        SelectedPoints reader(entry.fileName, source, m_selection);
        float x = UnreadCoordinate;
        float y = UnreadCoordinate;
        float z = UnreadCoordinate; // the reader never stores NaN
        bool any = false;
        for (int k = 0; k < m_steps; ++k) {
            if (reader.plottedRead(reader.nextCounted(x, y, z)))
                seen.add(x, y);
            // Once reading has stopped, every further step draws this same
            // point again, up to the last step: it stays in the trail.
            const bool last = reader.state() != TrajectoryReader::State::Good;
            const std::optional<QPoint> pixel = m_plot.pixel(x, y);
            any |= pixel.has_value();
            const bool inInset = m_insetGrid && m_inset.contains(x, y);
            const std::optional<QPoint> insetPixel = inInset ? m_insetGrid->pixel(x, y) : std::nullopt;
            any |= insetPixel.has_value();
            if (k >= firstKept || last) {
                mine.writes.write(pixel, key);
                if (inInset)
                    mine.writes.write(insetPixel, key);
            }
            if (last)
                break;
        }
        drew = std::uint8_t(any);
        if (std::isnan(z))
            return std::nullopt;
        return z;
    };

    FileGroups::run(
        entries.size(), threadCount,
        [&](int thread, std::size_t e) {
            // Made by the thread that uses it, read once all have ended.
            std::unique_ptr<ThreadWork> &mine = work[std::size_t(thread)];
            if (!mine)
                mine = std::make_unique<ThreadWork>(picture.width(), picture.height(),
                                                    m_order == Order::Lockstep ? m_steps : 0);
            lastZ[e] = m_order == Order::Lockstep
                           ? drawInLockstep(entries[e], sources.at(e), *mine, inside[e], passes[e])
                           : drawAfterTheOthers(entries[e], sources.at(e), *mine, inside[e], passes[e]);
        },
        progress);

    // Each pixel takes the colour of its latest write of all.
    std::vector<BgrColour> colourAt(std::size_t(m_positions), 0);
    for (const Entry &entry : entries)
        colourAt[std::size_t(entry.position)] = entry.colour;
    const QImage background = m_trail.fade ? picture.image().copy() : QImage();
    // The heads: the last step's writes, in the run's order.
    std::vector<std::pair<Key, QPoint>> heads;
    PixelBatch pixels(picture);
    const int width = picture.width();
    std::size_t first = SIZE_MAX;
    std::size_t end = 0;
    for (const auto &thread : work) {
        if (thread) {
            first = std::min(first, thread->writes.first());
            end = std::max(end, thread->writes.end());
        }
    }
    for (std::size_t pixel = first; pixel < end; ++pixel) {
        Key key = 0;
        for (const auto &thread : work) {
            if (thread)
                key = std::max(key, thread->writes.at(pixel));
        }
        if (key == 0)
            continue;
        const Key position = m_order == Order::FileAfterFile ? key - 1 : ((key - 1) / 2) % positions;
        const QPoint at(int(pixel % std::size_t(width)), int(pixel / std::size_t(width)));
        BgrColour colour = colourAt[position];
        if (m_order == Order::Lockstep && (m_trail.fade || m_trail.head)) {
            const int age = m_steps - 1 - int((key - 1) / (2 * positions));
            if (m_trail.fade) {
                const QRgb under = background.pixel(at);
                colour = TrailCanvas::faded(colour, BgrColour(qRed(under)) | (BgrColour(qGreen(under)) << 8) |
                                                        (BgrColour(qBlue(under)) << 16),
                                            age, m_trail.fadeSteps(m_steps));
            }
            if (m_trail.head && age == 0)
                heads.emplace_back(key, at);
        }
        pixels.set(at, colour);
    }
    for (const auto &thread : work) {
        if (thread)
            heads.insert(heads.end(), thread->besideHeads.begin(), thread->besideHeads.end());
    }
    // Each head's 3 x 3 dot over the trails, later writes over earlier ones.
    std::sort(heads.begin(), heads.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[key, centre] : heads) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                pixels.set(centre + QPoint(dx, dy), colourAt[((key - 1) / 2) % positions]);
        }
    }

    if (drewInside)
        *drewInside = std::move(inside);
    if (seen)
        *seen = std::move(passes);
    return TrajectoryTables::lastZOf(lastZ);
}
