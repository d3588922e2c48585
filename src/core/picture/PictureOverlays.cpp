/*
 * Lays out the title, time label, colour bar or legend, box lines and inset outlines, and paints
 * them over a picture. Setting a scale, entries, box lines, inset frame or categories reruns
 * placeKeys(), which rebuilds the key, drops it when it has no room and refreshes the flag that
 * lets painting return early. Keys are built at the origin and then shifted to their corner, while
 * the margin texts are laid out anew at every paint, as the time changes with the step. Painting
 * runs from box lines through inset outlines and margin texts to the keys, so later layers cover
 * earlier ones. area() has to cover whatever paint() touches, because overPart() skips painting
 * where the two do not meet.
 */
#include "PictureOverlays.h"

#include "AxisTicks.h"
#include "PictureLayout.h"
#include "PlotFrame.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The keys' and texts' lengths, as designed and scaled with the picture.
struct Lengths
{
    // A picture of 1620 x 1366 has the factor 2, so keyLeft becomes 100 and barHeight 256.
    explicit Lengths(QSize picture)
        : layout(picture), keyPadding(layout.scaled(4)), keyMargin(layout.scaled(4)), keyLeft(layout.scaled(50)),
          barWidth(layout.scaled(12)), barHeight(layout.scaled(128)), tickLength(layout.scaled(3)),
          swatchSide(layout.scaled(9)), gap(layout.scaled(2))
    {
    }
    // Has to stay the first member: members are initialised in the order declared, and the lengths
    // below are computed from it.
    PictureLayout layout;
    // The white rim between a key's box and its content.
    int keyPadding;
    int keyMargin; // between a key and the picture's edge or the inset
    int keyLeft;   // left keys keep clear of the y axis's labels
    int barWidth;
    int barHeight;
    int tickLength;
    int swatchSide;
    int gap;       // around texts
};
constexpr QRgb OverlayInk = 0xFF000000;
constexpr QRgb OverlayPaper = 0xFFFFFFFF;

// The frame labels' face, unsmoothed: the same pixels everywhere, and no
// in-between colours (a GIF's palette holds only the drawing's).
QFont overlayFont(QSize picture)
{
    QFont font = PlotFrame::labelFont(picture);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A text whose top-left corner is at `corner`.
PictureOverlays::Text textAt(const QFontMetrics &metrics, const QString &text, QPoint corner)
{
    // The tight rectangle is relative to the start of the baseline, so its y is usually negative;
    // adding the ascent counts it from the corner. With corner y 1, ascent 11 and glyph y -8 the
    // ink starts at row 4.
    const QRect glyphs = metrics.tightBoundingRect(text);
    return {text, corner, glyphs.translated(corner.x(), corner.y() + metrics.ascent())};
}

// A text whose ink is centred on row `row`, starting at column `left`.
PictureOverlays::Text textCentredOn(const QFontMetrics &metrics, const QString &text, int left, double row)
{
    const QRect glyphs = metrics.tightBoundingRect(text);
    const int top = int(std::lround(row - glyphs.height() / 2.0));
    // Takes off beforehand what textAt() will add, so that the ink starts exactly at `top`. For
    // row 100 and ink 8 high, top is 96; with ascent 11 and glyph y -8 the corner is 93, and 93 +
    // 11 - 8 is 96 again.
    return textAt(metrics, text, QPoint(left, top - metrics.ascent() - glyphs.y()));
}

// The colour bar's labels: the multiples of a step of 1, 2 or 5 times a
// power of ten within the range, the finest step that gives three to five;
// else the range's ends and middle.
// A logarithmic bar's labels: its ends and the powers of ten between them,
// none closer than a third of a decade to another.
std::vector<std::pair<double, QString>> logBarLabels(double low, double high)
{
    // The low end goes in first, so the list is never empty and back() below is valid. Both ends
    // must be positive for the logarithms.
    std::vector<std::pair<double, QString>> labels{{low, QString::number(low, 'g', 6)}};
    const auto farFromLast = [&](double v) { return std::log10(v / labels.back().first) > 1.0 / 3; };
    // Starts at the first power at or above low; a low that is itself a power is passed over as
    // too near. From 3 to 500 the labels are 3, 10, 100 and 500.
    for (double power = std::pow(10.0, std::ceil(std::log10(low))); power < high; power *= 10) {
        if (farFromLast(power))
            labels.emplace_back(power, QString::number(power, 'g', 6));
    }
    if (high > low) {
        // The high end takes the place of a power too near to it: 3 to 150 gives 3, 10 and 150.
        // The low end is never removed, so 5 to 6 keeps both.
        if (!farFromLast(high) && labels.size() > 1)
            labels.pop_back();
        labels.emplace_back(high, QString::number(high, 'g', 6));
    }
    return labels;
}

std::vector<std::pair<double, QString>> barLabels(double low, double high)
{
    // Written as a negation so that a NaN end also stops here, before the logarithm of the range
    // is taken.
    if (!(high > low))
        return {{low, QString::number(low, 'g', 6)}};
    const double range = high - low;
    const double biggest = std::max(std::fabs(low), std::fabs(high));
    // Decided once from the larger end, so that all labels of a bar are written in the same
    // notation.
    const bool scientific = biggest >= 1e5 || biggest < 1e-4;
    const int top = int(std::floor(std::log10(range)));
    // Steps are tried from fine to coarse, so the first that gives at most five labels is the
    // finest. For 0 to 7 the step 0.5 gives 15 and 1 gives 8, then 2 gives the four labels 0, 2, 4
    // and 6.
    for (int exponent = top - 2; exponent <= top + 1; ++exponent) {
        for (const int mantissa : {1, 2, 5}) {
            const double step = mantissa * std::pow(10.0, exponent);
            // Ends that sit on a multiple count, whatever the rounding.
            const auto first = (long long)std::ceil(low / step - 1e-9);
            // 0.3 / 0.1 comes out just below 3 in floating point; without the slack the label at
            // 0.3 would be lost.
            const auto last = (long long)std::floor(high / step + 1e-9);
            const long long count = last - first + 1;
            if (count > 5)
                continue;
            // Ends only the loop over mantissas, but the coarser steps that follow give no more
            // labels, so the search runs out. From 4 to 14 the step 2 gives six labels and 5 gives
            // two, which leaves the ends and the middle: 4, 9 and 14.
            if (count < 3)
                break;
            std::vector<std::pair<double, QString>> labels;
            // The slack above may admit a multiple a hair outside the range; the clamp keeps its
            // place on the bar.
            for (long long n = first; n <= last; ++n)
                labels.emplace_back(std::clamp(double(n) * step, low, high),
                                    AxisTicks::steppedText(n, mantissa, exponent, scientific));
            return labels;
        }
    }
    const double middle = low + range / 2;
    // Adds digits until neighbouring labels differ. For 1004 to 1014, three digits write 1009 and
    // 1014 alike, and four tell them apart. Seventeen digits distinguish any two doubles, so more
    // would not help and the loop ends there.
    for (int digits = 3;; ++digits) {
        const QString a = QString::number(low, 'g', digits);
        const QString b = QString::number(middle, 'g', digits);
        const QString c = QString::number(high, 'g', digits);
        if ((a != b && b != c) || digits >= 17)
            return {{low, a}, {middle, b}, {high, c}};
    }
}

// The white a margin text is written on, so that it reads over whatever
// was drawn there.
QRect backingOf(const QFontMetrics &metrics, const PictureOverlays::Text &t, int gap)
{
    // Uses the advance and the full line height, not the ink, so the backing is equally high
    // whatever letters the text has.
    return QRect(t.corner, QSize(metrics.horizontalAdvance(t.text), metrics.height())).adjusted(-gap, 0, gap, 0);
}

QString withoutFolder(const QString &name) { return name.section(QLatin1Char('/'), -1); }

} // namespace

PictureOverlays::PictureOverlays(const OverlaySettings &settings, QSize picture, std::int64_t firstStep,
                                 std::int64_t stride, const std::optional<QRect> &inset)
    : m_settings(settings), m_picture(picture), m_firstStep(firstStep), m_stride(stride), m_inset(inset)
{
    if (settings.hasTimeLabel())
        m_time.emplace(settings.timeFormat, settings.dt);
    // There can be no key before a scale or entries are set, so the texts alone decide here.
    m_active = !settings.title.isEmpty() || m_time;
}

// A scale outranks entries: while one is set, placeKeys() makes no legend.
void PictureOverlays::setScale(const Scale &scale)
{
    m_scale = scale;
    placeKeys();
}

void PictureOverlays::setEntries(const std::vector<Entry> &entries)
{
    m_entries = entries;
    placeKeys();
}

void PictureOverlays::setBoxLines(std::vector<std::vector<QLine>> linesByStep)
{
    m_boxLines = std::move(linesByStep);
    // The lines do not move the keys; this call is needed to refresh m_active.
    placeKeys();
}

void PictureOverlays::setInsetFrame(const std::optional<QRect> &region)
{
    // Without an inset neither outline is drawn, even when a region is given; paint() and area()
    // rely on this when they dereference m_inset.
    m_insetFrame = m_inset.has_value();
    // Cut to a picture's breadth around the picture: its edges beyond stay
    // off the picture, and its sides within the integers.
    const QRect around(-m_picture.width(), -m_picture.height(), 3 * m_picture.width(), 3 * m_picture.height());
    // On a picture 810 wide the region is cut to columns -810 to 1619. A cut side therefore lies
    // well outside and never shows as a false line along the picture's edge.
    m_insetRegion = region ? std::optional(*region & around) : std::nullopt;
    placeKeys();
}

void PictureOverlays::setCategories(const std::vector<Entry> &categories)
{
    // Categories share the entries' storage; the flag makes placeKeys() go by the corner instead
    // of the legend setting, and legendKey() keep names whole.
    m_entries = categories;
    m_categories = true;
    placeKeys();
}

bool PictureOverlays::drawsAnything() const { return m_active; }

QString PictureOverlays::leftOutText() const
{
    if (m_leftOut == LeftOut::Nothing)
        return {};
    return QStringLiteral("The %1 is left out: it has no room on the picture%2")
        .arg(m_leftOut == LeftOut::ColourBar ? QStringLiteral("colour bar") : QStringLiteral("legend"),
             m_inset ? QStringLiteral(" beside the inset") : QString());
}

QString PictureOverlays::timeText(int step) const
{
    if (!m_time || step < 0)
        return {};
    // A step past the end of the list, or one whose value is NaN, falls through to the counted
    // number below.
    if (std::size_t(step) < m_fileSteps.size() && !std::isnan(m_fileSteps[std::size_t(step)].value)) {
        const FileStep &own = m_fileSteps[std::size_t(step)];
        return own.isTime ? m_time->textOf(own.value) : m_time->textOfStep(own.value);
    }
    // With a first step of 100 and a stride of 10, drawing step 3 is point 130. The widening comes
    // before the product, so it is computed in 64 bits.
    return m_time->text(m_firstStep + std::int64_t(step) * m_stride);
}

std::vector<PictureOverlays::Text> PictureOverlays::marginTexts(int step) const
{
    const Lengths l(m_picture);
    const QFontMetrics metrics(overlayFont(m_picture));
    const int row = l.layout.scaled(1);
    // The columns of the row the inset covers, with a gap each side.
    std::optional<std::pair<int, int>> inset;
    // An inset lower down does not meet the text row, and then there is nothing to avoid.
    if (m_inset && m_inset->intersects(QRect(0, row, m_picture.width(), metrics.height())))
        inset = {m_inset->left() - l.gap, m_inset->right() + l.gap};
    // Comparing columns is enough, since `inset` is set only when the rows overlap.
    const auto free = [&](const Text &t) {
        const QRect b = backingOf(metrics, t, l.gap);
        return !inset || b.right() < inset->first || b.left() > inset->second;
    };

    std::vector<Text> texts;
    std::optional<Text> time;
    // The time is placed before the title because the title is the one that gives way.
    if (const QString text = timeText(step); !text.isEmpty()) {
        time = textAt(metrics, text, QPoint(l.keyLeft, row));
        // Moved just right of the inset: the extra gap makes the white backing, not the text,
        // start at the first free column.
        if (!free(*time))
            time = textAt(metrics, text, QPoint(inset->second + 1 + l.gap, row));
    }
    if (!m_settings.title.isEmpty()) {
        const int width = metrics.horizontalAdvance(m_settings.title);
        Text title = textAt(metrics, m_settings.title, QPoint((m_picture.width() - width) / 2, row));
        // The first column the title's backing may use.
        const int after = time ? backingOf(metrics, *time, l.gap).right() + 1 : 0;
        // A title wider than the picture also ends up here, as centring gives it a negative left.
        if (backingOf(metrics, title, l.gap).left() < after || !free(title)) {
            // It would run into the time label or the inset: centred in the
            // widest stretch of the row left free, cut short where that
            // cannot hold it.
            std::vector<std::pair<int, int>> stretches = {{after, m_picture.width()}};
            if (inset) {
                // Ranges run from the first free column to one past the last. With a time label
                // ending before column 120 and an inset taking 300 to 500, they are 120 to 300 and
                // 501 to 810, and the second wins with 309 columns. With a gap of 2, a title 200
                // wide then starts at 501 + 2 + 52 = 555.
                stretches = {{after, std::min(inset->first, m_picture.width())},
                             {std::max(after, inset->second + 1), m_picture.width()}};
            }
            const auto widest = *std::max_element(stretches.begin(), stretches.end(), [](auto a, auto b) {
                return a.second - a.first < b.second - b.first;
            });
            // May be negative where the time label and inset leave no space, hence the clamps
            // below.
            const int room = widest.second - widest.first - 2 * l.gap;
            const QString text = metrics.elidedText(m_settings.title, Qt::ElideRight, std::max(room, 0));
            const int left = widest.first + l.gap + std::max(0, room - metrics.horizontalAdvance(text)) / 2;
            title = textAt(metrics, text, QPoint(left, row));
        }
        if (!title.text.isEmpty())
            texts.push_back(title);
    }
    if (time)
        texts.push_back(*time);
    return texts;
}

// The result depends only on the size and on state fixed at construction. It may still not fit;
// placeKeys() checks that.
QRect PictureOverlays::placed(QSize size) const
{
    const Lengths l(m_picture);
    const QFontMetrics metrics(overlayFont(m_picture));
    const int topMost = (m_settings.title.isEmpty() && !m_time ? 0 : metrics.height() + l.gap) + l.keyMargin;
    const int bottomMost = m_picture.height() - AxisTicks::axisOffset(m_picture) - l.keyMargin;
    const OverlaySettings::Corner corner = m_settings.corner;
    // No corner counts as top right, because a legend of files is asked for by its own setting and
    // can come here without one.
    const bool right = corner == OverlaySettings::Corner::TopRight || corner == OverlaySettings::Corner::BottomRight ||
                       corner == OverlaySettings::Corner::None;
    const bool top = corner != OverlaySettings::Corner::BottomRight && corner != OverlaySettings::Corner::BottomLeft;
    const int x = right ? m_picture.width() - l.keyMargin - size.width() : l.keyLeft;
    const int y = top ? topMost : bottomMost - size.height();
    QRect box(QPoint(x, y), size);
    if (m_inset && box.intersects(*m_inset)) {
        // Off the inset: below (or above) it, else beside it.
        QRect moved = box;
        // For an inset ending at row 219 and a margin of 4, a top key moves to row 224.
        moved.moveTop(top ? m_inset->bottom() + 1 + l.keyMargin : m_inset->top() - l.keyMargin - size.height());
        // Outside the band between title row and bottom axis the key returns to its first row and
        // moves sideways instead.
        if (moved.top() < topMost || moved.bottom() >= bottomMost) {
            moved = box;
            if (right)
                moved.moveRight(m_inset->left() - 1 - l.keyMargin);
            else
                moved.moveLeft(m_inset->right() + 1 + l.keyMargin);
        }
        box = moved;
    }
    return box;
}

PictureOverlays::Key PictureOverlays::colourBarKey(const Scale &scale) const
{
    const Lengths l(m_picture);
    const QFontMetrics metrics(overlayFont(m_picture));
    const int lineHeight = metrics.height();
    Key key;
    // Leaves a line for the name and half a line more, since the top label is centred on the bar's
    // first row and reaches above it.
    key.bar = QRect(l.keyPadding, l.keyPadding + lineHeight + l.gap + lineHeight / 2, l.barWidth, l.barHeight);
    // The name must stay the first text: paint() draws ticks for the texts from index 1 on.
    key.texts.push_back(textAt(metrics, scale.name, QPoint(l.keyPadding, l.keyPadding)));
    int width = metrics.horizontalAdvance(scale.name);
    const int labelLeft = key.bar.right() + 1 + l.tickLength + l.gap;
    const double span = scale.logarithmic ? std::log(scale.high / scale.low) : scale.high - scale.low;
    for (const auto &[value, text] : scale.logarithmic ? logBarLabels(scale.low, scale.high)
                                                       : barLabels(scale.low, scale.high)) {
        // The highest value at the top row, the lowest at the bottom row.
        const double fromTop = scale.logarithmic ? std::log(scale.high / value) : scale.high - value;
        // A range without extent has a single label, put at the middle of the bar.
        const double place = span > 0 ? fromTop / span : 0.5;
        // One less than the height, so that the lowest value falls on the last row and not below
        // it. On a bar of 128 rows from 0 to 10, the value 2.5 lies 95.25 rows below the top.
        const double row = key.bar.top() + place * (l.barHeight - 1);
        key.texts.push_back(textCentredOn(metrics, text, labelLeft, row));
        width = std::max(width, labelLeft - l.keyPadding + metrics.horizontalAdvance(text));
    }
    // The half line below the bar holds the lower half of the lowest label.
    key.box = QRect(0, 0, l.keyPadding + width + l.keyPadding, key.bar.bottom() + 1 + lineHeight / 2 + l.keyPadding);
    return key;
}

PictureOverlays::Key PictureOverlays::legendKey(const std::vector<Entry> &entries) const
{
    const Lengths l(m_picture);
    const QFontMetrics metrics(overlayFont(m_picture));
    const int lineHeight = metrics.height();
    const int shown = std::min(int(entries.size()), MaxLegendEntries);
    const int textLeft = l.keyPadding + l.swatchSide + l.layout.scaled(4);
    const int widest = m_picture.width() / 3;
    Key key;
    int width = 0;
    for (int i = 0; i < shown; ++i) {
        const int top = l.keyPadding + i * lineHeight;
        // Swatch i belongs to entry i; paint() takes its colour by that index.
        key.swatches.push_back(QRect(l.keyPadding, top + (lineHeight - l.swatchSide) / 2, l.swatchSide, l.swatchSide));
        const QString &full = entries[std::size_t(i)].name;
        // Category names may contain slashes of their own, so only file names lose their folder.
        // Cutting in the middle keeps both the start and the end of a long name.
        const QString name = metrics.elidedText(m_categories ? full : withoutFolder(full), Qt::ElideMiddle, widest);
        key.texts.push_back(textAt(metrics, name, QPoint(textLeft, top)));
        width = std::max(width, textLeft + metrics.horizontalAdvance(name));
    }
    int lines = shown;
    // Twenty entries give sixteen names and a seventeenth line that tells of 4 more.
    if (int(entries.size()) > shown) {
        const QString more = QString::fromUtf8("\u2026 and %1 more").arg(entries.size() - std::size_t(shown));
        key.texts.push_back(textAt(metrics, more, QPoint(l.keyPadding, l.keyPadding + shown * lineHeight)));
        width = std::max(width, l.keyPadding + metrics.horizontalAdvance(more));
        ++lines;
    }
    key.box = QRect(0, 0, width + l.keyPadding, l.keyPadding + lines * lineHeight + l.keyPadding);
    return key;
}

void PictureOverlays::placeKeys()
{
    // Cleared first, so a key or a left-out notice from earlier settings cannot outlive them.
    m_colourBar.reset();
    m_legend.reset();
    m_leftOut = LeftOut::Nothing;
    std::optional<Key> key;
    if (m_scale && m_settings.corner != OverlaySettings::Corner::None)
        key = colourBarKey(*m_scale);
    else if (!m_scale && !m_entries.empty()
             && (m_categories ? m_settings.corner != OverlaySettings::Corner::None : m_settings.legend))
        key = legendKey(m_entries);
    if (key) {
        const QRect box = placed(key->box.size());
        if (!QRect(QPoint(0, 0), m_picture).contains(box) || (m_inset && box.intersects(*m_inset))) {
            // Cut by the edge or over the inset it would mislead: none.
            m_leftOut = m_scale ? LeftOut::ColourBar : LeftOut::Legend;
            key.reset();
        }
    }
    if (key) {
        // placed() gives the same spot as in the check above, since the size has not changed.
        const QPoint shift = placed(key->box.size()).topLeft();
        key->box.translate(shift);
        key->bar.translate(shift);
        for (Text &t : key->texts) {
            t.corner += shift;
            t.ink.translate(shift);
        }
        for (QRect &s : key->swatches)
            s.translate(shift);
        (m_scale ? m_colourBar : m_legend) = std::move(key);
    }
    // A key left out does not count here, as it paints nothing; leftOut() is what tells of it.
    m_active = !m_settings.title.isEmpty() || m_time || m_colourBar || m_legend || !m_boxLines.empty() ||
               m_insetFrame;
}

void PictureOverlays::paint(QImage &picture, int step) const
{
    if (!m_active)
        return;
    QPainter painter(&picture);
    paint(painter, step);
}

void PictureOverlays::paint(QPainter &painter, int step) const
{
    const Lengths l(m_picture);
    if (!m_active)
        return;
    painter.save();
    // Past the data's last step the box stays as it was there.
    const std::size_t boxStep = std::min(std::size_t(std::max(step, 0)), m_boxLines.size() - 1);
    // With no lines at all the size minus one wraps to a huge number, so the emptiness test must
    // come before the index.
    if (step >= 0 && !m_boxLines.empty() && !m_boxLines[boxStep].empty()) {
        painter.save();
        QRegion room(QRect(QPoint(0, 0), m_picture));
        if (m_inset)
            room -= *m_inset;
        // The clip is set inside its own save and restore; otherwise it would also cut the
        // outlines, texts and keys drawn later.
        painter.setClipRegion(room);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Width 0 is a cosmetic pen, one pixel wide under any scaling of the painter.
        painter.setPen(QPen(QColor::fromRgb(OverlayInk), 0));
        painter.drawLines(m_boxLines[boxStep].data(), int(m_boxLines[boxStep].size()));
        painter.restore();
    }
    if (m_insetFrame) {
        // Outlines inside the boxes they frame, as wide as the frame's lines.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        const int line = l.layout.scaled(1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::NoPen);
        // Four filled strips instead of a stroked rectangle, since a stroke would straddle the
        // edge. For columns 10 to 59 and a line of 2, the right strip covers 58 and 59.
        const auto outline = [&](const QRect &r) {
            for (const QRect &side : {QRect(r.left(), r.top(), r.width(), line),
                                      QRect(r.left(), r.bottom() + 1 - line, r.width(), line),
                                      QRect(r.left(), r.top(), line, r.height()),
                                      QRect(r.right() + 1 - line, r.top(), line, r.height())})
                painter.fillRect(side, QColor::fromRgb(OverlayInk));
        };
        outline(*m_inset);
        if (m_insetRegion)
            outline(*m_insetRegion);
        painter.restore();
    }
    painter.setFont(overlayFont(m_picture));
    const QFontMetrics metrics = painter.fontMetrics();
    // area() reserves the same two lines of height; the two must change together.
    const QSize textRoom(m_picture.width(), metrics.height() * 2);
    auto write = [&](const Text &t) {
        painter.setPen(QColor::fromRgb(OverlayInk));
        painter.drawText(QRect(t.corner, textRoom), Qt::AlignLeft | Qt::AlignTop, t.text);
    };
    for (const Text &t : marginTexts(step)) {
        painter.fillRect(backingOf(metrics, t, l.gap), QColor::fromRgb(OverlayPaper));
        write(t);
    }
    for (const std::optional<Key> *key : {&m_colourBar, &m_legend}) {
        if (!*key)
            continue;
        painter.fillRect((*key)->box, QColor::fromRgb(OverlayPaper));
        painter.setPen(QColor::fromRgb(OverlayInk));
        // A one-pixel drawRect() covers a column and a row more than the rectangle's size, so this
        // keeps the outline inside the box.
        painter.drawRect((*key)->box.adjusted(0, 0, -1, -1));
        for (const Text &t : (*key)->texts)
            write(t);
    }
    if (m_colourBar) {
        const QRect bar = m_colourBar->bar;
        for (int i = 0; i < bar.height(); ++i) {
            // Runs from 1 on the first row to 0 on the last, matching the label rows of
            // colourBarKey(). The bar is never lower than its designed 128 rows, so the divisor is
            // not zero.
            const double place = 1.0 - double(i) / double(bar.height() - 1);
            painter.fillRect(QRect(bar.left(), bar.top() + i, bar.width(), 1), QColor::fromRgb(toRgb(m_scale->map.at(place))));
        }
        painter.setPen(QColor::fromRgb(OverlayInk));
        // The outline lies one pixel outside the bar on each side and hides none of its colours.
        painter.drawRect(bar.adjusted(-1, -1, 0, 0));
        // A tick from the bar to each value's label.
        for (std::size_t i = 1; i < m_colourBar->texts.size(); ++i) {
            // Taken from the label's ink so that tick and text line up.
            const int row = m_colourBar->texts[i].ink.center().y();
            painter.drawLine(bar.right() + 1, row, bar.right() + l.tickLength, row);
        }
    }
    if (m_legend) {
        for (std::size_t i = 0; i < m_legend->swatches.size(); ++i)
            painter.fillRect(m_legend->swatches[i], QColor::fromRgb(toRgb(m_entries[i].colour)));
    }
    painter.restore();
}

QRegion PictureOverlays::area() const
{
    QRegion region;
    if (!m_active)
        return region;
    // The lines differ from step to step and may run anywhere, so the whole picture is claimed.
    if (!m_boxLines.empty())
        return QRegion(QRect(QPoint(0, 0), m_picture));
    if (m_insetFrame) {
        region += *m_inset;
        if (m_insetRegion)
            region += *m_insetRegion;
    }
    if (!m_settings.title.isEmpty() || m_time) {
        // The margin's texts on their white backing; a time grows and shrinks.
        const QFontMetrics metrics(overlayFont(m_picture));
        // The full breadth, because the title's place depends on the time label's width.
        region += QRect(0, 0, m_picture.width(), PictureLayout(m_picture).scaled(1) + metrics.height() * 2);
    }
    for (const std::optional<Key> *key : {&m_colourBar, &m_legend}) {
        if (*key)
            region += (*key)->box;
    }
    // The magnified region may reach beyond the picture, so it is trimmed here.
    return region & QRect(QPoint(0, 0), m_picture);
}

QImage PictureOverlays::over(const QImage &picture, int step) const
{
    if (!m_active)
        return picture;
    QImage copy = picture.copy();
    paint(copy, step);
    return copy;
}

QImage PictureOverlays::overPart(const QImage &picture, int step, const QRect &part) const
{
    QImage copy = picture.copy(part);
    // Spares the layout and painting when the part holds no overlay pixel.
    if (m_active && area().intersects(part)) {
        // Whole-pixel offsets: every glyph and rectangle lands on the same
        // pixels as on the whole picture.
        QPainter painter(&copy);
        // For a part starting at (100, 50), picture pixel (120, 60) lands on (20, 10); whatever
        // falls outside the copy is not drawn.
        painter.translate(-part.topLeft());
        paint(painter, step);
    }
    return copy;
}
