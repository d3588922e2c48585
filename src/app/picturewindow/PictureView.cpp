#include "PictureView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Repainting one rectangle costs about as much as copying this many pixels,
// whatever its size: Qt's paint and flush path has a fixed cost per
// rectangle that dwarfs copying a few pixels (measured with Qt 6.4).
constexpr qint64 RectCost = 4096;
constexpr int BandRows = 16;

qint64 area(const QRect &r) { return qint64(r.width()) * r.height(); }

// The changed pixels of one step are repainted in groups: within each band of
// rows, neighbours along x share one box as long as the pixels the box adds
// cost less than another rectangle. A beam's step, hundreds of pixels down a
// narrow column, becomes a few boxes instead of hundreds of single pixels,
// while two far-apart pixels stay two pixels.
QRegion repaintRegion(const QRegion &changed)
{
    if (changed.rectCount() <= 1)
        return changed;
    std::vector<QRect> rects(changed.begin(), changed.end());
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        const int bandA = a.top() / BandRows, bandB = b.top() / BandRows;
        return bandA != bandB ? bandA < bandB : a.left() < b.left();
    });
    QRegion region;
    QRect box = rects.front();
    for (auto r = rects.begin() + 1; r != rects.end(); ++r) {
        if (r->top() / BandRows == box.top() / BandRows) {
            const QRect merged = box | *r;
            if (area(merged) - area(box) - area(*r) < RectCost) {
                box = merged;
                continue;
            }
        }
        region += box;
        box = *r;
    }
    region += box;
    return region;
}

} // namespace

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureView::setOverlays(std::shared_ptr<const PictureOverlays> overlays)
{
    const bool before = m_overlays->drawsAnything();
    m_overlays = overlays ? std::move(overlays) : std::make_shared<const PictureOverlays>();
    if (before || m_overlays->drawsAnything())
        update();
}

QImage PictureView::shownPicture() const { return m_overlays->over(m_surface.image(), shownStep()); }

QSize PictureView::minimumSizeHint() const
{
    const qreal ratio = devicePixelRatioF();
    const QSize picture = m_surface.image().size();
    return QSize(int(std::ceil(picture.width() / ratio)), int(std::ceil(picture.height() / ratio)));
}

ScreenFit PictureView::fit() const
{
    const qreal ratio = devicePixelRatioF();
    return ScreenFit(m_surface.image().size(),
                     QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio))));
}

std::optional<QPoint> PictureView::pixelAt(QPointF widgetPos) const
{
    if (widgetPos.x() < 0 || widgetPos.y() < 0 || widgetPos.x() >= width() || widgetPos.y() >= height())
        return std::nullopt;
    const qreal ratio = devicePixelRatioF();
    const QPoint device(int(std::floor(widgetPos.x() * ratio)), int(std::floor(widgetPos.y() * ratio)));
    return fit().pixelAt(device);
}

namespace {

// A rectangle of device pixels in the widget's own coordinates.
QRectF logical(const QRect &device, qreal ratio)
{
    return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio);
}

} // namespace

void PictureView::followPicture()
{
    QRegion changed = m_surface.takeChanged();
    // A new step shows a new time over the picture.
    if (m_overlays->drawsAnything() && shownStep() != m_paintedStep)
        changed |= m_overlays->area();
    if (changed.isEmpty() || !isVisible())
        return;
    const qreal ratio = devicePixelRatioF();
    if (size() == m_surface.image().size() && ratio == 1) {
        update(repaintRegion(changed));
        return;
    }
    // Zoomed: each changed picture rectangle covers a larger area of the widget.
    const ScreenFit zoom = fit();
    if (!zoom.fits()) {
        update();
        return;
    }
    QRegion area;
    for (const QRect &r : repaintRegion(changed))
        area += logical(zoom.placed(r), ratio).toAlignedRect();
    update(area);
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_paintedStep = shownStep();
    const QImage &image = m_surface.image();
    // A step repaints a few small rectangles: only those the overlays reach
    // are copied to have them painted over.
    const QRegion overlaid = m_overlays->drawsAnything() ? m_overlays->area() : QRegion();
    auto drawPart = [&](const QRectF &target, const QRect &source) {
        if (overlaid.intersects(source))
            painter.drawImage(target, m_overlays->overPart(image, m_paintedStep, source));
        else
            painter.drawImage(target, image, source);
    };
    const qreal ratio = devicePixelRatioF();
    if (size() == image.size() && ratio == 1) {
        for (const QRect &r : event->region())
            drawPart(r, r & image.rect());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const ScreenFit zoom = fit();
    const QColor margin = QColor::fromRgb(ScreenFit::background(m_overlays->overPart(image, m_paintedStep, QRect(0, 0, 1, 1))));
    if (!zoom.fits()) {
        // Smaller than the picture (only while a window manager forces it):
        // the picture's top-left part, one screen pixel a picture pixel.
        painter.fillRect(rect(), margin);
        drawPart(logical(image.rect(), ratio), image.rect());
        return;
    }
    const QRect placed = zoom.placed();
    const int k = zoom.factor();
    for (const QRect &r : event->region()) {
        painter.fillRect(r, margin);
        // The picture pixels the rectangle's device pixels show, whole.
        const QRectF device(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        const int left = int(std::floor((device.left() - placed.left()) / k));
        const int top = int(std::floor((device.top() - placed.top()) / k));
        const int right = int(std::ceil((device.right() - placed.left()) / k));
        const int bottom = int(std::ceil((device.bottom() - placed.top()) / k));
        const QRect source = QRect(QPoint(left, top), QPoint(right, bottom)) & image.rect();
        if (!source.isEmpty())
            drawPart(logical(zoom.placed(source), ratio), source);
    }
}
