/*
 * Lets QImage callers use the plane enlarger of the header, passing raw rows and strides along.
 */
#include "PixelScale.h"

#include <QtGlobal>


namespace PixelScale {

void scaleInto(const QImage &source, int factor, QImage &target)
{
    Q_ASSERT(source.depth() == 32 && target.format() == source.format());
    Q_ASSERT(target.width() >= source.width() * factor && target.height() >= source.height() * factor);
    scalePlane<QRgb>(source.constBits(), source.bytesPerLine(), source.width(), source.height(), factor, target.bits(),
                     target.bytesPerLine());
}

QImage scaled(const QImage &source, int factor)
{
    // No pixels are copied: the result shares the source's data until one of the two is written
    // to.
    if (factor == 1)
        return source;
    QImage target(source.width() * factor, source.height() * factor, source.format());
    scaleInto(source, factor, target);
    return target;
}

} // namespace PixelScale
