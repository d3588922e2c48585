/*
 * Turns a quantity into one of 256 colours. The constructor copies the chosen map's table into the
 * object; a value then goes through place, which gives its fraction of the range, and indexAt,
 * which gives the entry for that fraction.
 */
#include "ColourMap.h"

#include "ColourMapTables.h"

#include <algorithm>
#include <cmath>

namespace {

struct Named
{
    ColourMap::Name name;
    const char *text;
};
// Parsing, naming and listing share this table, and names() keeps its order. A new map needs a row
// here as well as a case in the constructor.
constexpr Named namesInOrder[] = {
    {ColourMap::Name::Viridis, "viridis"}, {ColourMap::Name::Plasma, "plasma"},
    {ColourMap::Name::Turbo, "turbo"},     {ColourMap::Name::Cividis, "cividis"},
    {ColourMap::Name::CoolWarm, "coolwarm"}, {ColourMap::Name::Grey, "grey"},
};

} // namespace

ColourMap::ColourMap(Name name) : m_name(name)
{
    switch (name) {
    case Name::Viridis:
        m_table = ColourMapTables::viridis;
        break;
    case Name::Plasma:
        m_table = ColourMapTables::plasma;
        break;
    case Name::Turbo:
        m_table = ColourMapTables::turbo;
        break;
    case Name::Cividis:
        m_table = ColourMapTables::cividis;
        break;
    case Name::CoolWarm:
        m_table = ColourMapTables::coolWarm;
        break;
    case Name::Grey:
        m_table = ColourMapTables::grey;
        break;
    }
}

std::optional<ColourMap::Name> ColourMap::named(const QString &text)
{
    const QString lower = text.trimmed().toLower();
    // An accepted second spelling, kept out of the table so that names() lists the map once.
    if (lower == QLatin1String("gray"))
        return Name::Grey;
    for (const Named &n : namesInOrder) {
        if (lower == QLatin1String(n.text))
            return n.name;
    }
    return std::nullopt;
}

QString ColourMap::nameOf(Name name)
{
    for (const Named &n : namesInOrder) {
        if (n.name == name)
            return QString::fromLatin1(n.text);
    }
    return {};
}

QStringList ColourMap::names()
{
    QStringList all;
    for (const Named &n : namesInOrder)
        all << QString::fromLatin1(n.text);
    return all;
}

int ColourMap::indexAt(double t)
{
    if (!(t > 0)) // NaN included
        return 0;
    // Caught before the conversion to int, which a huge or infinite t would overflow. Below 1, t =
    // 0.5 gives entry 128 and t = 0.999 entry 255.
    if (t >= 1)
        return 255;
    // 256 equal bins over [0, 1]: both ends and the middle land where a
    // reader of the colour bar expects them.
    return std::min(255, int(t * 256.0));
}

double ColourMap::place(double v, double low, double high)
{
    if (std::isnan(v))
        return 0;
    // Negated so that a NaN end takes this way too, along with equal and reversed ends.
    if (!(high > low))
        return 0.5;
    // Not clamped: 15 in the range 0 to 10 gives 1.5, which indexAt turns into the last entry.
    return (v - low) / (high - low);
}
