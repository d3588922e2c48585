#include "PictureLayout.h"

#include <algorithm>
#include <cmath>

PictureLayout::PictureLayout(QSize picture)
    : m_picture(picture),
      m_factor(std::max({1.0, double(picture.width()) / DesignedWidth, double(picture.height()) / DesignedHeight}))
{
}

int PictureLayout::scaled(int designed) const
{
    if (m_factor == 1.0)
        return designed;
    return int(std::lround(designed * m_factor));
}

QFont PictureLayout::labelFont() const
{
    // The system's default face follows the language (a CJK face under a
    // Chinese or Japanese locale, with other digits set lower).
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(scaled(DesignedTextPixels));
    return font;
}
