/*
 * Splits the text at x and takes two whole numbers within the limits, or gives nothing.
 */
#include "FrameSizeText.h"

#include <QStringList>

namespace FrameSizeText {

std::optional<QSize> parse(const QString &text)
{
    // Kept empty parts make "800xx600" three sides, which is refused.
    const QStringList sides = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (sides.size() != 2)
        return std::nullopt;
    bool wOk = false;
    bool hOk = false;
    const QSize size(sides[0].toInt(&wOk), sides[1].toInt(&hOk));
    if (!wOk || !hOk || size.width() < 1 || size.height() < 1 || size.width() > MaxSide || size.height() > MaxSide)
        return std::nullopt;
    return size;
}

} // namespace FrameSizeText
