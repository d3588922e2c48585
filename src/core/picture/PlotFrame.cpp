#include "PlotFrame.h"

#include "AxisTicks.h"
#include "BackgroundImage.h"
#include "FieldConversion.h"
#include "InsetMap.h"
#include "PictureLayout.h"
#include "PictureSurface.h"
#include "PixelMath.h"
#include "PlotMap.h"
#include "ViewProjection.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using FieldConversion::toDecimal;
using PixelMath::Extended;
using PixelMath::roundOnce;
using PixelMath::truncate;

namespace PlotFrame {

namespace {

constexpr QRgb Blue = 0xFF0000FF;

// An ellipse outline inside the box from (l, t) to (r, b), right and bottom
// edges excluded: Qt's outline covers x to x + width, both included.
void ellipse(QPainter &p, const std::optional<Box> &b, int width)
{
    if (!b)
        return;
    p.setPen(QPen(QColor::fromRgb(Blue), width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(b->left, b->top, b->right - b->left - 1, b->bottom - b->top - 1));
}

std::optional<Box> box(Extended left, Extended top, Extended right, Extended bottom)
{
    const auto l = truncate(left), t = truncate(top), r = truncate(right), b = truncate(bottom);
    if (!l || !t || !r || !b)
        return std::nullopt;
    return Box{*l, *t, *r, *b};
}

// A line from one point toward another, the end point itself left out.
void lineTo(QPainter &p, QPoint from, QPoint to)
{
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    if (from == to)
        return;
    p.drawLine(from, to - step);
}

// The data's axes as the view turns them, from a point above the frame's
// corner: where the view has no tick labels, they tell its direction.
void axisTriad(QPainter &p, QPoint corner, const ViewProjection &view, const PictureLayout &layout)
{
    const int reach = layout.scaled(24), margin = layout.scaled(12), gap = layout.scaled(8);
    const QPointF origin(corner.x() + reach + margin, corner.y() - reach - margin);
    const QFontMetrics metrics = p.fontMetrics();
    const char names[] = {'x', 'y', 'z'};
    for (int axis = 0; axis < 3; ++axis) {
        const QPointF d = view.axisDirection(axis);
        const QPointF tip(origin.x() + reach * d.x(), origin.y() - reach * d.y());
        p.drawLine(origin.toPoint(), tip.toPoint());
        // The name just beyond the tip, or beside the origin for an axis seen end on.
        const double along = std::hypot(d.x(), d.y());
        const QPointF out = along > 0.2 ? QPointF(d.x() / along, -d.y() / along) : QPointF(0.7, 0.7);
        const QString name = QString(QLatin1Char(names[axis]));
        const QRect ink = metrics.boundingRect(name);
        const QPointF centre = tip + out * double(gap);
        // At a whole pixel, so that a name's ink is the same wherever it
        // stands (a GIF's palette holds the first frame's colours).
        p.drawText(QPointF(centre.x() - ink.width() / 2.0, centre.y() + metrics.ascent() / 2.0 - 1).toPoint(), name);
    }
}

} // namespace

std::optional<Box> sphereBox(const PlotMap &plot, float xs, float ys, float sx, float sy, float sr)
{
    const float r = roundOnce(Extended(sr) * plot.kx());
    const float cl = roundOnce((Extended(sx) - xs) * plot.kx() - r);
    const float ct = roundOnce(Extended(plot.height()) - (Extended(sy) - ys) * plot.ky() - r);
    return box(cl, ct, Extended(cl) + 2 * Extended(r), Extended(ct) + 2 * Extended(r));
}

std::optional<Box> insetCircleBox(const InsetMap &inset, float sx, float sy, float sr)
{
    const InsetParameters &p = inset.parameters();
    const float il = roundOnce(Extended(inset.left()) + (Extended(sx) - p.lxs - sr) * inset.ikx());
    const float it = roundOnce(Extended(inset.bottom()) - (Extended(sy) - p.lys + sr) * inset.iky());
    return box(il, it, Extended(il) + 2 * Extended(sr) * inset.ikx(), Extended(it) + 2 * Extended(sr) * inset.iky());
}

QFont labelFont() { return labelFont(QSize(PictureSurface::DefaultWidth, PictureSurface::DefaultHeight)); }

QFont labelFont(QSize picture) { return PictureLayout(picture).labelFont(); }

Ticks ticks(const QFontMetrics &metrics, QSize picture, const PlotMap &plot, float xs, float xe, float ys, float ye)
{
    AxisTicks y(AxisTicks::Axis::Y, ys, ye, plot.ky(), picture, metrics);
    std::vector<QRect> yInk;
    for (const AxisTicks::Label &l : y.labels())
        yInk.push_back(l.ink);
    AxisTicks x(AxisTicks::Axis::X, xs, xe, plot.kx(), picture, metrics, yInk);
    return {std::move(y), std::move(x)};
}

void paint(QPainter &painter, QSize size, const PanelTexts &texts, bool insetOn, Strokes strokes)
{
    const float w = float(size.width());
    const float h = float(size.height());
    const FieldLook &look = texts.Field;
    painter.fillRect(QRect(0, 0, size.width(), size.height()), QColor::fromRgb(look.background()));
    const QColor ink = QColor::fromRgb(look.ink());

    // The inset's placement fields are checked first, inset shown or not.
    toDecimal(texts.LYEdit);
    toDecimal(texts.SLEdit);
    toDecimal(texts.LXEdit);

    const float xs = toDecimal(texts.XSLEdit);
    const float xe = toDecimal(texts.XELEdit);
    const float ys = toDecimal(texts.YSLEdit);
    const float ye = toDecimal(texts.YELEdit);
    const PlotMap plot(w, h, xs, xe, ys, ye);
    float sr = toDecimal(texts.SREdit);
    float sx = toDecimal(texts.SXEdit);
    float sy = toDecimal(texts.SYEdit);
    if (!texts.BackgroundImage.isEmpty())
        BackgroundImage(texts.BackgroundImage, texts.ImageExtent).paint(painter, plot, xs, ys);
    // In a view the sphere is the circle it is seen as.
    const ViewProjection view = ViewProjection::fromTexts(texts);
    if (view.isView()) {
        const ViewProjection::Circle seen = view.sphereCircle();
        sx = seen.x, sy = seen.y, sr = seen.radius;
    }

    // A pixel's outline on the image covers the pixel right of and below
    // its coordinates; a vector stroke is centred on them, so it is moved
    // to the pixels' middles to cover the same pixels.
    const PictureLayout layout(size);
    const int line = layout.scaled(1);
    painter.save();
    if (strokes == Strokes::Centred)
        painter.translate(0.5, 0.5);
    if (look.sphere)
        ellipse(painter, sphereBox(plot, xs, ys, sx, sy, sr), line);

    if (insetOn && look.sphere)
        ellipse(painter, insetCircleBox(InsetMap(w, texts.insetParameters()), sx, sy, sr), line);

    painter.setPen(QPen(ink, line));
    const int offset = AxisTicks::axisOffset(size);
    const int axisRow = size.height() - offset;
    lineTo(painter, QPoint(offset, offset), QPoint(offset, axisRow));
    lineTo(painter, QPoint(offset, axisRow), QPoint(size.width(), axisRow));
    painter.restore();

    painter.setPen(QPen(ink, 1));
    painter.setFont(layout.labelFont());
    if (view.isView() && !view.isAxisView()) {
        axisTriad(painter, QPoint(offset, axisRow), view, layout);
        return;
    }
    const Ticks frameTicks = ticks(painter.fontMetrics(), size, plot, xs, xe, ys, ye);
    const QRect textBox(0, 0, layout.scaled(200), layout.scaled(40));
    for (const AxisTicks *axis : {&frameTicks.y, &frameTicks.x})
        for (const AxisTicks::Label &l : axis->labels())
            painter.drawText(textBox.translated(l.corner), Qt::AlignLeft | Qt::AlignTop, l.text);
    for (const AxisTitle &t : axisTitles(painter.fontMetrics(), size, look, frameTicks))
        painter.drawText(t.box, Qt::AlignLeft | Qt::AlignTop, t.text);
}

std::vector<AxisTitle> axisTitles(const QFontMetrics &metrics, QSize picture, const FieldLook &look,
                                  const Ticks &frameTicks)
{
    // Inside the field at the far end of each axis, as on a physicist's
    // sketch: the frame's margins hold the tick labels alone.
    std::vector<AxisTitle> titles;
    const int offset = AxisTicks::axisOffset(picture);
    const int gap = PictureLayout(picture).scaled(3);
    if (!look.xTitle.isEmpty()) {
        const QSize s = metrics.size(Qt::TextSingleLine, look.xTitle);
        titles.push_back({look.xTitle, QRect(QPoint(picture.width() - gap - s.width(),
                                                     picture.height() - offset - gap - s.height()), s)});
    }
    if (!look.yTitle.isEmpty()) {
        const QSize s = metrics.size(Qt::TextSingleLine, look.yTitle);
        // Right of the y labels, which stand across the axis.
        int left = offset + gap;
        for (const AxisTicks::Label &l : frameTicks.y.labels())
            left = std::max(left, l.ink.right() + 1 + gap);
        titles.push_back({look.yTitle, QRect(QPoint(left, gap), s)});
    }
    return titles;
}

void draw(PictureSurface &picture, const PanelTexts &texts, bool insetOn)
{
    picture.edit(picture.rect(), [&](QImage &image) {
        QPainter painter(&image);
        paint(painter, image.size(), texts, insetOn, Strokes::OnPixels);
    });
}

} // namespace PlotFrame
