/*
 * Translates between the corner values and their names through one table, whose order is also that
 * of cornerNames(). A new corner needs an entry here, or nameOf() returns an empty string for it.
 */
#include "OverlaySettings.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

const std::array<std::pair<OverlaySettings::Corner, const char *>, 5> cornerTable = {{
    {OverlaySettings::Corner::TopRight, "top-right"},
    {OverlaySettings::Corner::TopLeft, "top-left"},
    {OverlaySettings::Corner::BottomRight, "bottom-right"},
    {OverlaySettings::Corner::BottomLeft, "bottom-left"},
    {OverlaySettings::Corner::None, "none"},
}};

} // namespace

QString OverlaySettings::nameOf(Corner corner)
{
    for (const auto &[c, name] : cornerTable) {
        if (c == corner)
            return QString::fromLatin1(name);
    }
    return {};
}

// The name must match exactly, case included. On failure `corner` keeps its value, so a caller can
// preset a default.
bool OverlaySettings::cornerNamed(const QString &name, Corner &corner)
{
    for (const auto &[c, text] : cornerTable) {
        if (name == QLatin1String(text)) {
            corner = c;
            return true;
        }
    }
    return false;
}

QStringList OverlaySettings::cornerNames()
{
    QStringList names;
    for (const auto &entry : cornerTable)
        names << QString::fromLatin1(entry.second);
    return names;
}
