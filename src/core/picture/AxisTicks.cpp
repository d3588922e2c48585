#include "AxisTicks.h"

#include "FieldConversion.h"
#include "PanelTexts.h"
#include "PictureLayout.h"
#include "PixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using PixelMath::Extended;
using PixelMath::truncate;

namespace {

constexpr int SpecifiedCount = 11;
constexpr int FewestStepped = 4;
constexpr int MostStepped = 11;

// Where the glyphs of a text drawn with its top-left corner at `corner` fall:
// a painter puts the baseline the font's ascent below the corner.
QRect inkOf(const QString &text, QPoint corner, const QFontMetrics &metrics)
{
    return metrics.tightBoundingRect(text).translated(corner.x(), corner.y() + metrics.ascent());
}

bool touchesAny(const QRect &ink, const std::vector<QRect> &others, int gap)
{
    const QRect grown = ink.adjusted(-gap, -gap, gap, gap);
    return std::any_of(others.begin(), others.end(), [&](const QRect &o) { return grown.intersects(o); });
}

bool apart(const std::vector<AxisTicks::Label> &labels, const std::vector<QRect> &keepClear, int gap)
{
    std::vector<QRect> inks;
    for (const AxisTicks::Label &l : labels) {
        if (touchesAny(l.ink, inks, gap) || touchesAny(l.ink, keepClear, gap))
            return false;
        inks.push_back(l.ink);
    }
    return true;
}

// The stretch of the axis line, in the pixels along it, on which a label's
// value may stand.
struct Stretch
{
    long double first, last;
    bool holds(long double tick) const { return tick >= first && tick <= last; }
};

Stretch stretchOf(AxisTicks::Axis axis, QSize picture)
{
    const int offset = AxisTicks::axisOffset(picture);
    if (axis == AxisTicks::Axis::X)
        return {Extended(offset), Extended(picture.width())};
    return {Extended(offset), Extended(picture.height() - offset)};
}

// The frame's own eleven labels, or none when one of them lies beyond the
// 32-bit range (far off the picture, so not readable either).
std::vector<AxisTicks::Label> specifiedLabels(AxisTicks::Axis axis, float start, float scale, QSize picture,
                                              const QFontMetrics &metrics)
{
    std::vector<AxisTicks::Label> labels;
    const float height = float(picture.height());
    const PictureLayout layout(picture);
    const int indent = layout.scaled(AxisTicks::LabelIndent);
    for (int i = 1; i <= SpecifiedCount; ++i) {
        const Extended offset = Extended(i * 0.1) * scale;
        const auto corner = axis == AxisTicks::Axis::X
                                ? AxisTicks::specifiedXCorner(i, scale, height, AxisTicks::axisOffset(picture), indent)
                                : AxisTicks::specifiedYCorner(i, scale, height, indent);
        if (!corner)
            return {};
        const Extended value = Extended(start) + i * 0.1;
        const QString text = AxisTicks::specifiedText(value);
        labels.push_back({value, axis == AxisTicks::Axis::X ? offset : Extended(height) - offset, text, *corner,
                          inkOf(text, *corner, metrics)});
    }
    return labels;
}

// The range the frame is laid out for (the fields' initial texts): its own
// labels stand as designed, the last one cut by the picture's edge.
bool designedRange(AxisTicks::Axis axis, float start, float end)
{
    const PanelTexts initial;
    const bool x = axis == AxisTicks::Axis::X;
    return start == FieldConversion::toDecimal(x ? initial.XSLEdit : initial.YSLEdit) &&
           end == FieldConversion::toDecimal(x ? initial.XELEdit : initial.YELEdit);
}

// How much of the axis line lies beyond the outermost labels' values.
long double unlabelled(const std::vector<AxisTicks::Label> &labels, const Stretch &stretch)
{
    long double low = stretch.last, high = stretch.first;
    for (const AxisTicks::Label &l : labels) {
        low = std::min(low, l.tick);
        high = std::max(high, l.tick);
    }
    return std::max(0.0L, low - stretch.first) + std::max(0.0L, stretch.last - high);
}

bool readable(const std::vector<AxisTicks::Label> &labels, AxisTicks::Axis axis, QSize picture,
              const std::vector<QRect> &keepClear, bool designed)
{
    if (labels.size() != SpecifiedCount || !apart(labels, keepClear, 0))
        return false;
    const QRect whole(QPoint(0, 0), picture);
    const Stretch stretch = stretchOf(axis, picture);
    int onAxis = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Cut by the picture's edge only where the frame is laid out so.
        if (designed ? !labels[i].ink.intersects(whole) : !whole.contains(labels[i].ink))
            return false;
        // Neighbours written alike ("1.00e+03" eleven times) cannot be told apart.
        if (i > 0 && labels[i].text == labels[i - 1].text)
            return false;
        onAxis += stretch.holds(labels[i].tick);
    }
    // Eleven tenths leave most of a wider range without a number.
    if (!designed && unlabelled(labels, stretch) > (stretch.last - stretch.first) / 5)
        return false;
    return onAxis >= 3;
}

long double powerOfTen(int exponent)
{
    return exponent >= 0 ? std::pow(10.0L, exponent) : 1.0L / std::pow(10.0L, -exponent);
}

// The labels at the multiples of one step that stand on the axis, wholly
// inside the picture and clear of the labels to keep clear of; none when the
// step would give far too many.
std::vector<AxisTicks::Label> steppedLabels(AxisTicks::Axis axis, float start, float scale, Extended low, Extended high,
                                            int mantissa, int exponent, bool scientific, QSize picture,
                                            const QFontMetrics &metrics, const std::vector<QRect> &keepClear, int gap)
{
    const Extended step = mantissa * powerOfTen(exponent);
    // One more multiple at each end: whether a value near an end stands on
    // the axis is the pixels' to say, not the single-precision ends'.
    const Extended first = std::ceil(low / step) - 1;
    const Extended last = std::floor(high / step) + 1;
    if (!(last - first <= MostStepped + 4) || std::fabs(first) > 1e15L || std::fabs(last) > 1e15L)
        return {};

    const Stretch stretch = stretchOf(axis, picture);
    const QRect whole(QPoint(0, 0), picture);
    std::vector<AxisTicks::Label> labels;
    for (auto n = static_cast<long long>(first); n <= static_cast<long long>(last); ++n) {
        const Extended value = Extended(n * mantissa) * powerOfTen(exponent);
        const Extended offset = (value - Extended(start)) * scale;
        const Extended tick = axis == AxisTicks::Axis::X ? offset : Extended(picture.height()) - offset;
        if (!stretch.holds(tick))
            continue;
        const QString text = AxisTicks::steppedText(n, mantissa, exponent, scientific);
        const QRect glyphs = metrics.tightBoundingRect(text);
        // The ink centred on the value's pixel: across it for x, beside it for y.
        QPoint corner;
        if (axis == AxisTicks::Axis::X) {
            const int left = int(std::lround(double(tick) - glyphs.width() / 2.0));
            corner = QPoint(left - glyphs.x(), picture.height() - AxisTicks::axisOffset(picture));
        } else {
            const int top = int(std::lround(double(tick) - glyphs.height() / 2.0));
            corner = QPoint(PictureLayout(picture).scaled(AxisTicks::LabelIndent), top - metrics.ascent() - glyphs.y());
        }
        const QRect ink = glyphs.translated(corner.x(), corner.y() + metrics.ascent());
        if (whole.contains(ink) && !touchesAny(ink, keepClear, gap))
            labels.push_back({value, tick, text, corner, ink});
    }
    return labels;
}

} // namespace

AxisTicks::AxisTicks(Axis axis, float start, float end, float scale, QSize picture, const QFontMetrics &metrics,
                     const std::vector<QRect> &keepClear)
{
    std::vector<Label> own = specifiedLabels(axis, start, scale, picture, metrics);
    if (readable(own, axis, picture, keepClear, designedRange(axis, start, end))) {
        m_labels = std::move(own);
        m_specified = true;
        return;
    }

    const Extended low = std::min(Extended(start), Extended(end));
    const Extended high = std::max(Extended(start), Extended(end));
    const Extended span = high - low;
    if (!(span > 0) || !std::isfinite(scale) || scale == 0)
        return;
    const Extended largest = std::max(std::fabs(low), std::fabs(high));
    const bool scientific = largest >= 1e5L || largest < 1e-4L;
    const int gap = metrics.height() / 2;

    // From the finest step that could give eleven labels upward, the first
    // whose labels are enough and stand apart; failing that (a picture too
    // small for four), the finest whose labels stand apart at all.
    const auto search = [&](bool inScientific) {
        std::vector<Label> fallback;
        const int mantissas[] = {1, 2, 5};
        for (int exponent = int(std::floor(std::log10(span / MostStepped)));; ++exponent) {
            for (int mantissa : mantissas) {
                if (mantissa * powerOfTen(exponent) > 10 * span)
                    return fallback;
                std::vector<Label> labels = steppedLabels(axis, start, scale, low, high, mantissa, exponent,
                                                          inScientific, picture, metrics, keepClear, gap);
                if (labels.empty() || labels.size() > MostStepped || !apart(labels, {}, gap))
                    continue;
                if (labels.size() >= FewestStepped)
                    return labels;
                if (fallback.empty())
                    fallback = std::move(labels);
            }
        }
    };
    m_labels = search(scientific);
    // Far from zero on a narrow range ("1.67772162e+07" where floats are 2
    // apart) the notation's own digits can be too long for four labels; the
    // other notation may be shorter.
    if (m_labels.size() < FewestStepped) {
        std::vector<Label> other = search(!scientific);
        if (other.size() > m_labels.size())
            m_labels = std::move(other);
    }
}

int AxisTicks::axisOffset(QSize picture) { return PictureLayout(picture).scaled(AxisOffset); }

std::optional<QPoint> AxisTicks::specifiedXCorner(int i, float kx, float height, int offset, int indent)
{
    const auto column = truncate(Extended(i * 0.1) * kx - indent);
    const auto row = truncate(Extended(height) - offset);
    if (!column || !row)
        return std::nullopt;
    return QPoint(*column, *row);
}

std::optional<QPoint> AxisTicks::specifiedYCorner(int i, float ky, float height, int indent)
{
    const auto row = truncate(Extended(height) - Extended(i * 0.1) * ky - indent);
    if (!row)
        return std::nullopt;
    return QPoint(indent, *row);
}

QString AxisTicks::specifiedText(long double value)
{
    // Three significant digits, at most one of them after the point.
    const long double magnitude = std::fabs(value);
    if (magnitude >= 999.5L)
        return QString::number(double(value), 'e', 2);
    const int decimals = magnitude >= 99.95L ? 0 : 1;
    const long double factor = decimals ? 10.0L : 1.0L;
    long double rounded = std::round(value * factor) / factor; // halves away from zero
    if (rounded == 0)
        rounded = 0; // no "-0.0"
    QString text = QString::number(double(rounded), 'f', decimals);
    if (!decimals)
        text += QStringLiteral(".0");
    return text;
}

QString AxisTicks::steppedText(long long n, int mantissa, int exponent, bool scientific)
{
    // Written from the integer n × mantissa, so that no binary fraction shows.
    const long long whole = n * mantissa;
    if (whole == 0)
        return QStringLiteral("0");
    const QString sign = whole < 0 ? QStringLiteral("-") : QString();
    QString digits = QString::number(std::llabs(whole));
    if (scientific) {
        // One digit before the point, the rest after it, down to the step's
        // digit: just enough to tell neighbours apart.
        const int power = exponent + int(digits.size()) - 1;
        if (digits.size() > 1)
            digits.insert(1, QLatin1Char('.'));
        const QString powerText = QStringLiteral("%1").arg(std::abs(power), 2, 10, QLatin1Char('0'));
        return sign + digits + QLatin1Char('e') + QLatin1Char(power < 0 ? '-' : '+') + powerText;
    }
    if (exponent >= 0)
        return sign + digits + QString(exponent, QLatin1Char('0'));
    const int decimals = -exponent;
    if (digits.size() <= decimals)
        digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return sign + digits;
}
