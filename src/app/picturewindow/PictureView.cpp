#include "PictureView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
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

void PictureView::followPicture()
{
    QRegion changed = m_surface.takeChanged();
    // A new step shows a new time over the picture.
    if (m_overlays->drawsAnything() && shownStep() != m_paintedStep)
        changed |= m_overlays->area();
    if (changed.isEmpty() || !isVisible())
        return;
    if (size() == m_surface.image().size()) {
        update(repaintRegion(changed));
        return;
    }
    // Stretched: each changed picture rectangle covers a scaled widget area.
    const qreal sx = qreal(width()) / m_surface.width();
    const qreal sy = qreal(height()) / m_surface.height();
    const QRect box = changed.boundingRect();
    update(QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_paintedStep = shownStep();
    const QImage image = m_overlays->over(m_surface.image(), m_paintedStep);
    if (size() == image.size()) {
        for (const QRect &r : event->region())
            painter.drawImage(r, image, r);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image);
}
