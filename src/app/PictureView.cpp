/*
 * Shows the picture surface in a widget. followPicture() takes the surface's changed region and
 * asks for a repaint of that part; paintEvent() copies pixels one to one when the sizes match and
 * stretches the image otherwise.
 */
#include "PictureView.h"

#include <QPaintEvent>
#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PictureView::followPicture()
{
    const QRegion changed = m_surface.takeChanged();
    if (changed.isEmpty() || !isVisible())
        return;
    if (size() == m_surface.image().size()) {
        update(changed);
        return;
    }
    // Stretched: each changed picture rectangle covers a scaled widget area.
    const qreal sx = qreal(width()) / m_surface.width();
    const qreal sy = qreal(height()) / m_surface.height();
    const QRect box = changed.boundingRect();
    // At twice the size, a box at 10 with width 5 covers 20 to 30; the extra pixel on each side
    // allows for rounding.
    update(QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &image = m_surface.image();
    if (size() == image.size()) {
        for (const QRect &r : event->region())
            painter.drawImage(r, image, r);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image);
}
