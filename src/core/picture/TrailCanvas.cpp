#include "TrailCanvas.h"

#include "PictureSurface.h"
#include "PixelBatch.h"

#include <algorithm>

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
    BgrColour out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::int64_t c = (colour >> shift) & 0xFFu;
        const std::int64_t b = (background >> shift) & 0xFFu;
        const double n = double(c * (length - age) + b * age + length / 2);
        out |= BgrColour(n * inverse + Nudge) << shift;
    }
    return out;
}

} // namespace

TrailCanvas::TrailCanvas(const QImage &background, TrailStyle style, int steps)
    : m_background(background.convertToFormat(QImage::Format_RGB32)), m_style(style),
      m_kept(style.stepsKept(steps)), m_fadeSteps(style.fadeSteps(steps)), m_width(background.width()),
      m_height(background.height()),
      m_step(std::size_t(m_width) * std::size_t(m_height), -1), m_colour(m_step.size(), 0)
{
    // backgroundAt() reads the pixels as one array.
    if (m_background.bytesPerLine() != qsizetype(m_width) * 4)
        m_background = m_background.copy();
    if (!style.fade)
        m_byStep.resize(std::size_t(m_kept));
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
    const std::uint32_t pixel = std::uint32_t(p.y()) * std::uint32_t(m_width) + std::uint32_t(p.x());
    if (m_style.fade && m_step[pixel] < 0)
        m_live.push_back(pixel);
    m_step[pixel] = step;
    m_colour[pixel] = colour;
    m_thisStep.push_back({pixel, colour});
    if (m_style.head)
        m_dotsThisStep.push_back({p, colour});
}

bool TrailCanvas::dotReaches(QPoint p, QSize picture)
{
    return p.x() >= -1 && p.x() <= picture.width() && p.y() >= -1 && p.y() <= picture.height();
}

void TrailCanvas::beside(QPoint p, BgrColour colour)
{
    if (m_style.head && dotReaches(p, QSize(m_width, m_height)))
        m_dotsThisStep.push_back({p, colour});
}

void TrailCanvas::pass(int step)
{
    if (!m_style.fade) {
        std::vector<std::uint32_t> &slot = m_byStep[std::size_t(step % m_kept)];
        slot.clear();
        for (const Written &w : m_thisStep)
            slot.push_back(w.pixel);
    }
    m_dotsPassed.swap(m_dotsThisStep);
    m_passedStep = step;
    m_thisStep.clear();
    m_dotsThisStep.clear();
}

TrailCanvas::Record TrailCanvas::record() const
{
    Record r{std::vector<std::int16_t>(m_step.begin(), m_step.end()), m_colour};
    return r;
}

void TrailCanvas::resume(const Record &record, int at, PictureSurface &surface)
{
    if (record.step.size() != m_step.size())
        return;
    const int oldest = at - m_kept + 1;
    PixelBatch pixels(surface);
    for (std::uint32_t pixel = 0; pixel < std::uint32_t(m_step.size()); ++pixel) {
        const int step = record.step[pixel];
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
    const auto point = [this](std::uint32_t pixel) {
        return QPoint(int(pixel % std::uint32_t(m_width)), int(pixel / std::uint32_t(m_width)));
    };
    const double inverse = 1.0 / double(m_fadeSteps);
    // What the pixel shows in this step's frame, dots aside.
    const auto look = [&](std::uint32_t pixel) {
        const int age = step - m_step[pixel];
        if (m_step[pixel] < 0 || age >= m_kept)
            return backgroundAt(pixel);
        if (!m_style.fade || age == 0)
            return m_colour[pixel];
        return age < m_fadeSteps ? mixed(m_colour[pixel], backgroundAt(pixel), age, m_fadeSteps, inverse)
                                 : faded(m_colour[pixel], backgroundAt(pixel), age, m_fadeSteps);
    };
    {
        PixelBatch pixels(surface);
        // Last frame's dots go first: what lies under them may have changed.
        // With fading, a pixel in the trail is set below anyway, or was
        // written this step over the dot; only the others need it.
        for (const std::uint32_t pixel : m_heads) {
            if (!m_style.fade || m_step[pixel] < 0)
                pixels.set(point(pixel), look(pixel));
        }
        m_heads.clear();
        if (m_style.fade) {
            // In the picture's order, the pixels that entered the trail since
            // the last frame merged in: the per-pixel records and the picture
            // are then read and written in order, not at random.
            mergeAdded();
            std::size_t kept = 0;
            for (const std::uint32_t pixel : m_live) {
                if (step - m_step[pixel] >= m_kept) {
                    m_step[pixel] = -1;
                    pixels.set(point(pixel), backgroundAt(pixel));
                    continue;
                }
                if (m_step[pixel] != step)
                    pixels.set(point(pixel), look(pixel));
                m_live[kept++] = pixel;
            }
            m_live.resize(kept);
            m_liveInOrder = kept;
        } else if (step >= m_kept) {
            // The points of step - kept leave the trail now, unless a later
            // point has been written on their pixel since.
            const int leaving = step - m_kept;
            for (const std::uint32_t pixel : m_byStep[std::size_t(step % m_kept)]) {
                if (m_step[pixel] == leaving) {
                    m_step[pixel] = -1;
                    pixels.set(point(pixel), backgroundAt(pixel));
                }
            }
        }
        if (m_style.head) {
            // A step settled after it was passed has its dots put aside.
            const std::vector<Dot> &dots =
                m_dotsThisStep.empty() && m_passedStep == step ? m_dotsPassed : m_dotsThisStep;
            for (const Dot &d : dots) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint p(d.centre.x() + dx, d.centre.y() + dy);
                        if (pixels.set(p, d.colour))
                            m_heads.push_back(std::uint32_t(p.y()) * std::uint32_t(m_width) + std::uint32_t(p.x()));
                    }
                }
            }
        }
    }
    pass(step);
}
