/*
 * Registers the picture's trail, colour and overlay options on a parser and turns what was typed
 * into one settings value. add() has to run before the command line is parsed and settings() after
 * it, since settings() looks the options up by the same name strings that add() registers.
 * settings() reads the trail and colour options itself, passing the A:B text to rangeOf() and the
 * overlays to overlaysOf(). Nothing is kept between calls, and the first mistake found leaves as
 * an exception, so a caller gets a complete value or none.
 */
#include "TrailOptions.h"

#include "ColourRange.h"
#include "OptionValues.h"
#include "TimeLabel.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QCommandLineParser>

#include <cmath>

namespace TrailOptions {

namespace {

// "A:B", two numbers with A below B, read as the windows' 范围 fields are.
std::pair<double, double> rangeOf(const QString &text)
{
    // Builds the error without throwing it, so that both ways of failing below give the same
    // message with the whole text as typed.
    const auto fail = [&] {
        return UsageError(QStringLiteral("--color-range: '%1' is not two numbers A:B with A below B").arg(text));
    };
    const QStringList ends = text.split(QLatin1Char(':'));
    // "0:5" splits into two parts, "5" and an empty text into one, "1:2:3" into three. "1:" also
    // gives two, the second empty, so the ends themselves are left to fromEnds() to judge.
    if (ends.size() != 2)
        throw fail();
    try {
        return ColourRange::fromEnds(ends[0], ends[1]);
    } catch (const VelliskError &) {
        // The error of fromEnds() is replaced by one that names the option, since the user typed
        // one text and not two fields.
        throw fail();
    }
}

// The overlays' options: --title, --time-label, --dt, --colorbar, --legend, --box.
OverlaySettings overlaysOf(const QCommandLineParser &parser)
{
    // Fields read under isSet() keep their defaults when the option is absent. The title needs no
    // such test: value() gives an empty string for an option that was not given and has no
    // default.
    OverlaySettings o;
    o.title = parser.value(QStringLiteral("title"));
    if (parser.isSet(QStringLiteral("time-label"))) {
        o.timeFormat = parser.value(QStringLiteral("time-label"));
        // problemWith() returns the fault as text rather than throwing, and the option's name is
        // put before it here.
        if (const auto problem = TimeLabel::problemWith(o.timeFormat))
            throw UsageError(QStringLiteral("--time-label: %1").arg(*problem));
    }
    if (parser.isSet(QStringLiteral("dt"))) {
        const QString text = parser.value(QStringLiteral("dt")).trimmed();
        bool ok = false;
        o.dt = text.toDouble(&ok);
        if (!ok || !std::isfinite(o.dt) || !(o.dt > 0))
            throw UsageError(QStringLiteral("--dt: '%1' is not a positive number of seconds").arg(text));
    }
    if (parser.isSet(QStringLiteral("colorbar"))) {
        const QString corner = parser.value(QStringLiteral("colorbar"));
        // The corner is written straight into the settings through the second argument; the result
        // only tells whether the name was known.
        if (!OverlaySettings::cornerNamed(corner, o.corner))
            throw UsageError(QStringLiteral("--colorbar: '%1' is not one of %2")
                                 .arg(corner, OverlaySettings::cornerNames().join(QStringLiteral(", "))));
    }
    o.legend = parser.isSet(QStringLiteral("legend"));
    o.box = parser.isSet(QStringLiteral("box"));
    return o;
}

} // namespace

// An option given a third text here takes a value, which that text names in the help; one without
// it is a plain switch, for which only isSet() has meaning. A name changed here must be changed
// where it is read too.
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
                                     "the previous point per step), z (the data's z, in every plane), or a quantity "
                                     "the data carries."),
                      QStringLiteral("file|step|speed|z|NAME")});
    // The names come from the same list that the error message in settings() prints, so a new map
    // appears in both.
    parser.addOption({QStringLiteral("colormap"),
                      QStringLiteral("Colour map of a quantity: %1 (default viridis). On the white field "
                                     "turbo shows every value; grey ends in white, where the highest values vanish.")
                          .arg(ColourMap::names().join(QStringLiteral(", "))),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("color-range"),
                      QStringLiteral("The quantity's values at the ends of the map (default: the drawing's minimum "
                                     "and maximum)."),
                      QStringLiteral("A:B")});
    parser.addOption({QStringLiteral("colorbar"),
                      QStringLiteral("Where the colour bar of a quantity (or the legend) stands: %1 (default "
                                     "top-right); never over the inset.")
                          .arg(OverlaySettings::cornerNames().join(QStringLiteral(", "))),
                      QStringLiteral("corner")});
    parser.addOption({QStringLiteral("legend"),
                      QStringLiteral("Colouring by file: a legend of the files' colours and names (up to 16).")});
    parser.addOption({QStringLiteral("box"),
                      QStringLiteral("The periodic box of the first listed file that has one (a dump's, Lattice=, "
                                     "H5MD's box/edges), as it is at the step shown.")});
    parser.addOption({QStringLiteral("title"), QStringLiteral("A title in the picture's top margin."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("time-label"),
                      QStringLiteral("The time in the top margin, e.g. \"t = %.3f s\": one of %f, %.Nf, %g, %.Ng, "
                                     "%e, %.Ne for the number (the file's own time where it tells one, else its own step "
                                     "number or the point times --dt), %% for a percent sign."),
                      QStringLiteral("format")});
    parser.addOption({QStringLiteral("dt"), QStringLiteral("Seconds between two points of the files, or per step number of a "
                                                    "file that numbers its steps without times (default 1)."),
                      QStringLiteral("seconds")});
}

// Options are checked in the order read below, overlays last: given both an unknown --colormap and
// a --dt of 0, the user is told of the colour map only.
TrailColourSettings settings(const QCommandLineParser &parser)
{
    TrailColourSettings s;
    if (parser.isSet(QStringLiteral("trail")))
        s.trail.length = OptionValues::integer(parser, QStringLiteral("trail"), 0);
    s.trail.fade = parser.isSet(QStringLiteral("fade"));
    s.trail.head = parser.isSet(QStringLiteral("head"));
    if (parser.isSet(QStringLiteral("color-by"))) {
        s.colourBy = parser.value(QStringLiteral("color-by")).trimmed();
        // Only an empty or blank name is refused. Any other is passed on as typed, less the spaces
        // around it, because it may be a quantity the data carries and no file is looked at here.
        if (s.colourBy.isEmpty())
            throw UsageError(QStringLiteral("--color-by: no quantity named"));
    }
    if (parser.isSet(QStringLiteral("colormap"))) {
        const QString name = parser.value(QStringLiteral("colormap"));
        // The name is looked up exactly as typed, without the trimming that --color-by gets.
        const auto map = ColourMap::named(name);
        if (!map)
            throw UsageError(QStringLiteral("--colormap: '%1' is not one of %2")
                                 .arg(name, ColourMap::names().join(QStringLiteral(", "))));
        s.colourMap = *map;
    }
    if (parser.isSet(QStringLiteral("color-range")))
        s.range = rangeOf(parser.value(QStringLiteral("color-range")));
    s.overlays = overlaysOf(parser);
    return s;
}

} // namespace TrailOptions
