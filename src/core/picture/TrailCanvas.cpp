#include "TrailCanvas.h"

#include "PictureSurface.h"
#include "PixelBatch.h"

#include <algorithm>
#include <climits>

namespace {

BgrColour fromRgb(QRgb rgb)
{
    return BgrColour(qRed(rgb)) | (BgrColour(qGreen(rgb)) << 8) | (BgrColour(qBlue(rgb)) << 16);
}

// Each channel (c (L - a) + b a + L / 2) / L, rounded down, for 0 < a < L:
// the numerator is below 2^40 and so exact as a double, and its quotient
// through the reciprocal is within 2^-43 of the true one, whose fraction,
// when not 0, is at least 1 / L > 2^-31; the nudge of 2^-40 then brings
// every quotient to the right side of its whole number. Three integer
// divisions cost a faded pixel several times as much.
[[gnu::always_inline]] inline BgrColour mixed(BgrColour colour, BgrColour background, std::int64_t age,
                                              std::int64_t length, double inverse)
{
    constexpr double Nudge = 0x1p-40;
    // The three channels written out, not looped over: independent of each
    // other, they then overlap.
    const auto channel = [&](int shift) {
        const std::int64_t c = (colour >> shift) & 0xFFu;
        const std::int64_t b = (background >> shift) & 0xFFu;
        const double n = double(c * (length - age) + b * age + length / 2);
        return BgrColour(n * inverse + Nudge) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The same channels for a fading of at most 2^16 steps, each divided by a
// multiplication and a shift: the numerator is then below 2^24, and with
// S = 24 + ceil(log2 L) and M = floor(2^S / L) + 1, floor(n M / 2^S) is
// floor(n / L) for every n below 2^24 (M L - 2^S <= L <= 2^(S - 24)).
struct ShortFade
{
    static constexpr std::int64_t MaxLength = std::int64_t(1) << 16;
    explicit ShortFade(std::int64_t length) : length(length)
    {
        int bits = 0;
        while ((std::int64_t(1) << bits) < length)
            ++bits;
        shift = 24 + bits;
        factor = (std::uint64_t(1) << shift) / std::uint64_t(length) + 1;
    }
    [[gnu::always_inline]] BgrColour operator()(BgrColour colour, BgrColour background, std::int64_t age) const
    {
        const auto channel = [&](int at) {
            const std::uint64_t c = (colour >> at) & 0xFFu;
            const std::uint64_t b = (background >> at) & 0xFFu;
            const std::uint64_t n =
                c * std::uint64_t(length - age) + b * std::uint64_t(age) + std::uint64_t(length / 2);
            return BgrColour((n * factor) >> shift) << at;
        };
        return channel(0) | channel(8) | channel(16);
    }
    std::int64_t length;
    int shift;
    std::uint64_t factor;
};

// A loop made for the vector units, in a copy for processors with AVX2
// beside the one for any; GCC at -O2 vectorises only the cheapest loops.
// ThreadSanitizer's runtime is not yet set up when the loader runs the
// copies' resolver, which then crashes the program: one copy there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELLISK_ONE_COPY 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(VELLISK_ONE_COPY)
#define VECTORISED_WHERE_ABLE
#elif defined(__clang__)
#define VECTORISED_WHERE_ABLE [[gnu::target_clones("avx2", "default")]]
#else
#define VECTORISED_WHERE_ABLE                                                                                          \
    [[gnu::target_clones("avx2", "default"), gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]]
#endif

// A fading frame's walk over the whole picture, for fadings of at most
// 4096 steps. Each channel's (c (L - a) + b a + L / 2) / L, rounded down, in
// single precision: the numerator n is below 2^20 and exact as a float;
// n * fl(1 / L) is within 2^-15 of n / L (below 256, each rounding at most
// 2^-24 of it), the sum with 2^-13 within 2^-17 more; as the fraction of
// n / L is 0 or between 1 / L >= 2^-12 and 1 - 1 / L, the sum lies on the
// same side of every whole number as n / L + 2^-13. Written without
// branches for the vector units.
struct DenseFade
{
    static constexpr int MaxLength = 4096;
    std::int32_t *steps;
    const BgrColour *colours;
    const QRgb *under;
    QRgb *out;
    std::uint64_t *stamps;
    std::size_t tileColumns;
    std::uint64_t stamp;
    int width;
    int height;
    int step;
    int kept;
    int length;
    // What the walk set: its box, and the pixels left in the trail.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    std::size_t remaining = 0;

    void run(std::vector<std::uint8_t> &flags)
    {
        flags.resize(std::size_t(width));
        const float inverse = 1.0f / float(length);
        for (int y = 0; y < height; ++y) {
            const std::size_t first = std::size_t(y) * std::size_t(width);
            int lo = INT_MAX;
            int hi = INT_MIN;
            remaining += line(first, inverse, flags.data(), lo, hi);
            if (lo > hi)
                continue;
            left = std::min(left, lo);
            right = std::max(right, hi);
            top = std::min(top, y);
            bottom = y;
            std::uint64_t *tiles = stamps + std::size_t(y / PictureSurface::TileSide) * tileColumns;
            for (int x0 = lo - lo % PictureSurface::TileSide; x0 <= hi; x0 += PictureSurface::TileSide) {
                const int x1 = std::min(x0 + PictureSurface::TileSide, width);
                std::uint8_t any = 0;
                for (int x = x0; x < x1; ++x)
                    any |= flags[std::size_t(x)];
                if (any)
                    tiles[x0 / PictureSurface::TileSide] = stamp;
            }
        }
    }

    // One line: sets its pixels, flags those set, and gives their first and
    // last x and the pixels left in the trail.
    VECTORISED_WHERE_ABLE std::size_t line(std::size_t first, float inverse,
                                                               std::uint8_t *flags, int &lo, int &hi) const
    {
        constexpr float Nudge = 0x1p-13f;
        // Locals, which the stores below cannot alias.
        const int w = width;
        const int now = step;
        const int keptSteps = kept;
        const int fadeSteps = length;
        const int half = length / 2;
        std::int32_t *lineSteps = steps + first;
        const BgrColour *lineColours = colours + first;
        const QRgb *lineUnder = under + first;
        QRgb *lineOut = out + first;
        int low = INT_MAX;
        int high = INT_MIN;
        int stay = 0;
        for (int x = 0; x < w; ++x) {
            const std::int32_t s = lineSteps[x];
            const int age = now - s;
            // All ones where true: selections by masks, no branch.
            const std::uint32_t inTrail = ~std::uint32_t(s >> 31);
            const std::uint32_t leaving = inTrail & (0u - std::uint32_t(age >= keptSteps));
            const std::uint32_t fading = inTrail & ~leaving & (0u - std::uint32_t(age != 0));
            const std::uint32_t set = leaving | fading;
            const int c = int(lineColours[x]);
            const int u = int(lineUnder[x]);
            const auto channel = [&](int colour, int background) {
                const int n = colour * (fadeSteps - age) + background * age + half;
                return std::uint32_t(int(float(n) * inverse + Nudge));
            };
            const std::uint32_t look = 0xFF000000u | (channel(c & 0xFF, (u >> 16) & 0xFF) << 16) |
                                       (channel((c >> 8) & 0xFF, (u >> 8) & 0xFF) << 8) |
                                       channel((c >> 16) & 0xFF, u & 0xFF);
            lineOut[x] = ((QRgb(u) | 0xFF000000u) & leaving) | (look & fading) | (lineOut[x] & ~set);
            lineSteps[x] = s | std::int32_t(leaving);
            flags[x] = std::uint8_t(set);
            low = std::min(low, int(std::uint32_t(x) | (~set & 0x7FFFFFFFu)));
            high = std::max(high, int(std::uint32_t(x) & set) | int(~set));
            stay += int(inTrail & ~leaving & 1u);
        }
        lo = low;
        hi = high;
        return std::size_t(stay);
    }
};

} // namespace

TrailCanvas::TrailCanvas(const QImage &background, TrailStyle style, int steps)
    : m_background(background.convertToFormat(QImage::Format_RGB32)), m_style(style), m_steps(steps),
      m_kept(style.stepsKept(steps)), m_fadeSteps(style.fadeSteps(steps)), m_width(background.width()),
      m_height(background.height()), m_place(std::uint32_t(m_width)),
      m_step(std::size_t(m_width) * std::size_t(m_height), -1), m_colour(m_step.size(), 0)
{
    // backgroundAt() reads the pixels as one array.
    if (m_background.bytesPerLine() != qsizetype(m_width) * 4)
        m_background = m_background.copy();
    if (!style.fade && m_kept < m_steps)
        m_byStep.resize(std::size_t(m_kept));
}

bool TrailCanvas::restart(const QImage &background, TrailStyle style, int steps)
{
    if (background.size() != QSize(m_width, m_height) || style != m_style || style.stepsKept(steps) != m_kept ||
        style.fadeSteps(steps) != m_fadeSteps || (m_kept < steps) != (m_kept < m_steps) ||
        Record::wide(steps) != Record::wide(m_steps))
        return false;
    m_steps = steps;
    m_background = background.convertToFormat(QImage::Format_RGB32);
    if (m_background.bytesPerLine() != qsizetype(m_width) * 4)
        m_background = m_background.copy();
    std::fill(m_step.begin(), m_step.end(), -1);
    std::fill(m_colour.begin(), m_colour.end(), 0);
    m_thisStep.clear();
    m_dotsThisStep.clear();
    m_dotsPassed.clear();
    m_noteHeads = true;
    m_passedStep = -1;
    for (std::vector<std::uint32_t> &slot : m_byStep)
        slot.clear();
    m_live.clear();
    m_liveInOrder = 0;
    m_liveCount = 0;
    m_liveListed = true;
    m_writtenThisStep = 0;
    m_headCount = 0;
    return true;
}

BgrColour TrailCanvas::faded(BgrColour colour, BgrColour background, int age, int length)
{
    if (age <= 0)
        return colour;
    if (age < length)
        return mixed(colour, background, age, length, 1.0 / double(length));
    // Past the fading's end (no trail shows a point so old): the same
    // formula in integers.
    BgrColour out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::int64_t c = (colour >> shift) & 0xFFu;
        const std::int64_t b = (background >> shift) & 0xFFu;
        out |= BgrColour((c * (length - age) + b * age + length / 2) / length) << shift;
    }
    return out;
}

BgrColour TrailCanvas::backgroundAt(std::uint32_t pixel) const
{
    // Lines of 32-bit pixels follow each other without a gap.
    return fromRgb(reinterpret_cast<const QRgb *>(m_background.constBits())[pixel]);
}

void TrailCanvas::written(QPoint p, BgrColour colour, int step)
{
    writtenAt(std::uint32_t(p.y()) * std::uint32_t(m_width) + std::uint32_t(p.x()), colour, step);
}

void TrailCanvas::writtenAt(std::uint32_t pixel, BgrColour colour, int step)
{
    // Fading walks every pixel in the trail at each frame, and needs no list
    // of a step's writes.
    if (!m_style.fade)
        m_thisStep.push_back({pixel, colour});
    else {
        ++m_writtenThisStep;
        if (m_step[pixel] < 0) {
            ++m_liveCount;
            if (m_liveListed)
                m_live.push_back(pixel);
        }
    }
    m_step[pixel] = step;
    m_colour[pixel] = colour;
    if (m_style.head && m_noteHeads)
        m_dotsThisStep.push_back({m_place.point(pixel), colour});
}

bool TrailCanvas::dotReaches(QPoint p, QSize picture)
{
    return p.x() >= -1 && p.x() <= picture.width() && p.y() >= -1 && p.y() <= picture.height();
}

void TrailCanvas::beside(QPoint p, BgrColour colour)
{
    if (m_style.head && m_noteHeads && dotReaches(p, QSize(m_width, m_height)))
        m_dotsThisStep.push_back({p, colour});
}

void TrailCanvas::pass(int step)
{
    if (!m_byStep.empty()) {
        std::vector<std::uint32_t> &slot = m_byStep[std::size_t(step % m_kept)];
        slot.clear();
        for (const Written &w : m_thisStep)
            slot.push_back(w.pixel);
    }
    m_dotsPassed.swap(m_dotsThisStep);
    m_passedStep = step;
    m_writtenThisStep = 0;
    m_thisStep.clear();
    m_dotsThisStep.clear();
}

TrailCanvas::Record TrailCanvas::record() const
{
    Record r;
    if (Record::wide(m_steps))
        r.wideStep = m_step;
    else
        r.step.assign(m_step.begin(), m_step.end());
    r.colour = m_colour;
    return r;
}

void TrailCanvas::resume(const Record &record, int at, PictureSurface &surface)
{
    if (record.pixels() != m_step.size())
        return;
    const int oldest = at - m_kept + 1;
    if (m_style.fade)
        m_live.reserve(m_step.size());
    PixelBatch pixels(surface);
    for (std::uint32_t pixel = 0; pixel < std::uint32_t(m_step.size()); ++pixel) {
        const int step = record.stepAt(pixel);
        if (step < 0 || step < oldest)
            continue;
        m_step[pixel] = step;
        m_colour[pixel] = record.colour[pixel];
        if (m_style.fade)
            m_live.push_back(pixel); // settle() gives it its faded colour
        else
            pixels.set(QPoint(int(pixel % std::uint32_t(m_width)), int(pixel / std::uint32_t(m_width))),
                       record.colour[pixel]);
    }
    m_liveInOrder = m_live.size(); // taken in the picture's order
    m_liveCount = m_live.size();
}

void TrailCanvas::mergeAdded()
{
    if (m_liveInOrder == m_live.size())
        return;
    // The few added go aside, sorted, and the merge runs from the end, so
    // that only the pixels after the first added one move.
    m_added.assign(m_live.begin() + std::ptrdiff_t(m_liveInOrder), m_live.end());
    std::sort(m_added.begin(), m_added.end());
    std::size_t head = m_liveInOrder;
    std::size_t added = m_added.size();
    std::size_t out = m_live.size();
    while (added > 0) {
        if (head > 0 && m_live[head - 1] > m_added[added - 1])
            m_live[--out] = m_live[--head];
        else
            m_live[--out] = m_added[--added];
    }
    m_liveInOrder = m_live.size();
}

void TrailCanvas::settle(PictureSurface &surface, int step)
{
    const auto point = [this](std::uint32_t pixel) { return m_place.point(pixel); };
    {
        PixelBatch pixels(surface);
        if (m_style.fade)
            settleFading(pixels, step);
        else
            settleCut(pixels, step, point);
        if (m_style.head) {
            // A step settled after it was passed has its dots put aside.
            const std::vector<Dot> &dots =
                m_dotsThisStep.empty() && m_passedStep == step ? m_dotsPassed : m_dotsThisStep;
            // Room for every pixel of every dot, filled by index: a push at
            // each of nine pixels a dot was most of the dots' cost. Each
            // pixel goes in once however many dots cover it (heads crowd
            // where trajectories run together); a marked pixel is already in.
            m_heads.resize(std::max(m_heads.size(), dots.size() * 9));
            // A byte a pixel; cleared when the frame's count comes round.
            if (m_headMark.empty() || ++m_headFrame == 0) {
                m_headMark.assign(m_step.size(), 0);
                m_centreMark.assign(m_step.size(), 0);
                m_headFrame = 1;
            }
            const std::uint8_t frame = m_headFrame;
            const std::vector<std::uint32_t> &shown = lastAtEachCentre(dots, frame);
            std::uint32_t *heads = m_heads.data();
            std::uint8_t *mark = m_headMark.data();
            std::size_t n = 0;
            // Without a branch, which the crowding makes unforeseeable.
            const auto note = [&](std::uint32_t pixel) {
                heads[n] = pixel;
                n += mark[pixel] != frame;
                mark[pixel] = frame;
            };
            const std::uint32_t width = std::uint32_t(m_width);
            PixelBatch::Inside inside(pixels);
            for (auto at = shown.rbegin(); at != shown.rend(); ++at) {
                const Dot &d = dots[*at];
                const QRgb rgb = toRgb(d.colour);
                const int cx = d.centre.x();
                const int cy = d.centre.y();
                if (unsigned(cx - 1) < width - 2 && unsigned(cy - 1) < std::uint32_t(m_height) - 2) {
                    // The whole dot on the picture.
                    inside.setSquare<3>(cx - 1, cy - 1, rgb);
                    for (int y = cy - 1; y <= cy + 1; ++y) {
                        for (int x = cx - 1; x <= cx + 1; ++x)
                            note(std::uint32_t(y) * width + std::uint32_t(x));
                    }
                    continue;
                }
                for (int y = cy - 1; y <= cy + 1; ++y) {
                    for (int x = cx - 1; x <= cx + 1; ++x) {
                        if (inside.setIfInside(x, y, rgb))
                            note(std::uint32_t(y) * width + std::uint32_t(x));
                    }
                }
            }
            m_headCount = n;
        }
    }
    pass(step);
}

const std::vector<std::uint32_t> &TrailCanvas::lastAtEachCentre(const std::vector<Dot> &dots, std::uint8_t frame)
{
    // A dot covers what any earlier one at its centre covered, and so hides
    // it whole: of the dots at one centre only the last is drawn (heads crowd
    // where trajectories run together). From the last dot back, the first
    // seen at each centre; a dot just off the picture is always kept.
    m_shownDots.clear();
    std::uint8_t *seen = m_centreMark.data();
    const unsigned width = unsigned(m_width);
    const unsigned height = unsigned(m_height);
    for (std::size_t i = dots.size(); i-- > 0;) {
        const QPoint c = dots[i].centre;
        if (unsigned(c.x()) < width && unsigned(c.y()) < height) {
            std::uint8_t &s = seen[std::size_t(c.y()) * width + std::size_t(c.x())];
            if (s == frame)
                continue;
            s = frame;
        }
        m_shownDots.push_back(std::uint32_t(i));
    }
    return m_shownDots;
}

template <typename Point>
void TrailCanvas::settleCut(PixelBatch &pixels, int step, const Point &point)
{
    // Last frame's dots go first: what lies under them may have changed.
    for (std::size_t i = 0; i < m_headCount; ++i) {
        const std::uint32_t pixel = m_heads[i];
        const int age = step - m_step[pixel];
        pixels.set(point(pixel), m_step[pixel] < 0 || age >= m_kept ? backgroundAt(pixel) : m_colour[pixel]);
    }
    m_headCount = 0;
    if (m_byStep.empty() || step < m_kept)
        return;
    // The points of step - kept leave the trail now, unless a later point
    // has been written on their pixel since.
    const int leaving = step - m_kept;
    for (const std::uint32_t pixel : m_byStep[std::size_t(step % m_kept)]) {
        if (m_step[pixel] == leaving) {
            m_step[pixel] = -1;
            pixels.set(point(pixel), backgroundAt(pixel));
        }
    }
}

void TrailCanvas::settleFading(PixelBatch &pixels, int step)
{
    const QRgb *under = reinterpret_cast<const QRgb *>(m_background.constBits());
    std::int32_t *steps = m_step.data();
    const BgrColour *colours = m_colour.data();
    const std::uint32_t width = std::uint32_t(m_width);
    const int keptSteps = m_kept;
    const int fadeSteps = m_fadeSteps;
    const double inverse = 1.0 / double(fadeSteps);
    const bool shortFading = fadeSteps <= ShortFade::MaxLength;
    const ShortFade shortFade(shortFading ? fadeSteps : 1);
    PixelBatch::Inside inside(pixels);
    // Last frame's dots go first: what lies under them may have changed. A
    // pixel in the trail is set below anyway, or was written this step over
    // the dot; only the others need it.
    for (std::size_t i = 0; i < m_headCount; ++i) {
        const std::uint32_t pixel = m_heads[i];
        if (steps[pixel] < 0) {
            const QPoint p = m_place.point(pixel);
            inside.set(p.x(), p.y(), under[pixel] | 0xFF000000u);
        }
    }
    m_headCount = 0;
    // A trail over a quarter of the picture or more is walked whole, line
    // by line, in a loop the processor's vector units take eight pixels at a
    // time; it leaves more pixels set than the batch lists (MaxListed),
    // which is the case whenever more pixels remain in the trail than this
    // step wrote beyond that.
    const std::size_t pixelCount = m_step.size();
    if (m_liveCount * 4 >= pixelCount && m_liveCount > m_writtenThisStep + PixelBatch::MaxListed + 1 &&
        fadeSteps <= DenseFade::MaxLength && inside.contiguous()) {
        DenseFade walk{steps, colours, under, inside.pixels(), inside.tileStamps(), inside.tileColumns(),
                       inside.stamp(), m_width, m_height, step, keptSteps, fadeSteps};
        walk.run(m_rowFlags);
        if (walk.left <= walk.right)
            inside.setMany(walk.left, walk.top, walk.right, walk.bottom);
        m_liveCount = walk.remaining;
        m_liveListed = false;
        return;
    }
    if (!m_liveListed) {
        // Back to the list after walks of the whole picture.
        m_live.clear();
        for (std::uint32_t pixel = 0; pixel < std::uint32_t(pixelCount); ++pixel) {
            if (steps[pixel] >= 0)
                m_live.push_back(pixel);
        }
        m_liveInOrder = m_live.size();
        m_liveListed = true;
    }
    // In the picture's order, the pixels that entered the trail since the
    // last frame merged in: the per-pixel records and the picture are then
    // read and written in order, not at random. The line is found once for
    // each along the ascending pixels, not divided out of every one.
    mergeAdded();
    std::uint32_t *live = m_live.data();
    const std::size_t count = m_live.size();
    std::size_t kept = 0;
    std::uint32_t rowStart = 0;
    int y = 0;
    inside.line(0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = live[i];
        if (pixel - rowStart >= width) {
            y = int(pixel / width);
            rowStart = std::uint32_t(y) * width;
            inside.line(y);
        }
        const int x = int(pixel - rowStart);
        const int age = step - steps[pixel];
        if (age >= keptSteps) {
            steps[pixel] = -1;
            inside.setOnLine(x, under[pixel] | 0xFF000000u);
            continue;
        }
        live[kept++] = pixel;
        if (age == 0)
            continue; // written this step, in full colour
        // The channels mix alike in either order: the picture's own.
        const BgrColour colour = toRgb(colours[pixel]) & 0xFFFFFFu;
        const BgrColour background = under[pixel] & 0xFFFFFFu;
        const BgrColour look = age >= fadeSteps ? faded(colour, background, age, fadeSteps)
                               : shortFading    ? shortFade(colour, background, age)
                                                : mixed(colour, background, age, fadeSteps, inverse);
        inside.setOnLine(x, look | 0xFF000000u);
    }
    m_live.resize(kept);
    m_liveInOrder = kept;
    m_liveCount = kept;
}
