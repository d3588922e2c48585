#include "PixelScale.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace PixelScale {

void scaleInto(const QImage &source, int factor, QImage &target)
{
    Q_ASSERT(source.depth() == 32 && target.format() == source.format());
    Q_ASSERT(target.width() >= source.width() * factor && target.height() >= source.height() * factor);
    const int width = source.width();
    const std::size_t rowBytes = std::size_t(width) * std::size_t(factor) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *first = reinterpret_cast<QRgb *>(target.scanLine(y * factor));
        if (factor == 1) {
            std::memcpy(first, in, rowBytes);
            continue;
        }
        QRgb *out = first;
        for (int x = 0; x < width; ++x, out += factor)
            std::fill_n(out, factor, in[x]);
        // The other rows of the square are copies of the first.
        for (int r = 1; r < factor; ++r)
            std::memcpy(target.scanLine(y * factor + r), first, rowBytes);
    }
}

QImage scaled(const QImage &source, int factor)
{
    if (factor == 1)
        return source;
    QImage target(source.width() * factor, source.height() * factor, source.format());
    scaleInto(source, factor, target);
    return target;
}

} // namespace PixelScale
