#include "TrailOptions.h"

#include "OptionValues.h"

#include <QCommandLineParser>

#include <cmath>

namespace TrailOptions {

namespace {

// "A:B", two numbers with A below B.
std::pair<double, double> rangeOf(const QString &text)
{
    const auto fail = [&] {
        return OptionValues::UsageError{
            QStringLiteral("--color-range: '%1' is not two numbers A:B with A below B").arg(text)};
    };
    const QStringList ends = text.split(QLatin1Char(':'));
    if (ends.size() != 2)
        throw fail();
    bool lowOk = false;
    bool highOk = false;
    const double low = ends[0].trimmed().toDouble(&lowOk);
    const double high = ends[1].trimmed().toDouble(&highOk);
    if (!lowOk || !highOk || !std::isfinite(low) || !std::isfinite(high) || !(low < high))
        throw fail();
    return {low, high};
}

} // namespace

void add(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("trail"),
                      QStringLiteral("Keep each point for the last N steps only (0, the default: the whole path)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("fade"),
                      QStringLiteral("Fade each point toward the background as it ages within its trail.")});
    parser.addOption({QStringLiteral("head"),
                      QStringLiteral("Mark each trajectory's current point with a 3 x 3 dot.")});
    parser.addOption({QStringLiteral("color-by"),
                      QStringLiteral("What colour shows: file (default, the file colours), step, speed (distance to "
                                     "the previous point per step), z (the plane's third coordinate), or a quantity "
                                     "the data carries."),
                      QStringLiteral("file|step|speed|z|NAME")});
    parser.addOption({QStringLiteral("colormap"),
                      QStringLiteral("Colour map of a quantity: %1 (default viridis).")
                          .arg(ColourMap::names().join(QStringLiteral(", "))),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("color-range"),
                      QStringLiteral("The quantity's values at the ends of the map (default: the drawing's minimum "
                                     "and maximum)."),
                      QStringLiteral("A:B")});
}

TrailColourSettings settings(const QCommandLineParser &parser)
{
    TrailColourSettings s;
    if (parser.isSet(QStringLiteral("trail")))
        s.trail.length = OptionValues::integer(parser, QStringLiteral("trail"), 0);
    s.trail.fade = parser.isSet(QStringLiteral("fade"));
    s.trail.head = parser.isSet(QStringLiteral("head"));
    if (parser.isSet(QStringLiteral("color-by"))) {
        s.colourBy = parser.value(QStringLiteral("color-by")).trimmed();
        if (s.colourBy.isEmpty())
            throw OptionValues::UsageError{QStringLiteral("--color-by: no quantity named")};
    }
    if (parser.isSet(QStringLiteral("colormap"))) {
        const QString name = parser.value(QStringLiteral("colormap"));
        const auto map = ColourMap::named(name);
        if (!map)
            throw OptionValues::UsageError{QStringLiteral("--colormap: '%1' is not one of %2")
                                               .arg(name, ColourMap::names().join(QStringLiteral(", ")))};
        s.colourMap = *map;
    }
    if (parser.isSet(QStringLiteral("color-range")))
        s.range = rangeOf(parser.value(QStringLiteral("color-range")));
    return s;
}

} // namespace TrailOptions
