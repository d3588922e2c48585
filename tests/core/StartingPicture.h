#pragma once

// The picture the JPEG series tests start from: a white field with the
// frame's kind of lines, a circle and text, and with noise every colour value
// in every place.

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

inline QImage startingPicture(QSize size, bool noise = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Every colour value in every place: the transform's rounding at its limits.
    if (noise) {
        QRandomGenerator random(11);
        for (int y = 0; y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = random.bounded(4) == 0 ? qRgb(255 * (x & 1), 255 * (y & 1), 255 * ((x + y) & 1))
                                                 : 0xFF000000u | random.generate();
        }
    }
    QPainter p(&image);
    p.drawLine(10, 10, 10, size.height() - 10);
    p.drawLine(10, size.height() - 10, size.width(), size.height() - 10);
    p.drawEllipse(QPoint(size.width() / 2, size.height() / 2), 30, 25);
    p.drawText(20, 30, QStringLiteral("0.3 0.4 0.5"));
    return image;
}
