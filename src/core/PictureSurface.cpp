#include "PictureSurface.h"

PictureSurface::PictureSurface(QSize size) : m_image(size, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}
