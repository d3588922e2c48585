/*
 * Builds a constant table with one OptionRow per option, and the functions its rows point to. A
 * check takes its row and the text as typed and returns the words of the problem, or nothing when
 * the value will do; the shared checks read their limits or names from the row, so one function
 * can serve several options. Lookups go through rows(), by name through find() or row(), or by
 * group through presetRows(), all over the same static vector. everyMost() works out a limit the
 * table cannot hold, since it depends on another option's text.
 */
#include "OptionTable.h"

#include "BackgroundImage.h"
#include "ColourMap.h"
#include "ColourRange.h"
#include "ColumnChoice.h"
#include "FieldConversion.h"
#include "FrameSizeText.h"
#include "MarkStyle.h"
#include "OverlaySettings.h"
#include "PixelScale.h"
#include "PointLimit.h"
#include "PointSelection.h"
#include "TimeLabel.h"
#include "TrailColourSettings.h"
#include "VelliskError.h"
#include "ViewProjection.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace OptionTable {

namespace {

using Type = OptionRow::Type;
using Preset = OptionRow::Preset;
using Problem = std::optional<QString>;

// ---- The problems a value can have, worded as after "--name: " ----

Problem flagProblem(const OptionRow &, const QString &text)
{
    // The empty text is a flag given with no value, as in --inset alone. The comparison is exact
    // and case matters: "true" and "0" pass, while "True", "yes" and " 1" are refused. A word that
    // turns a flag off is a good value too; whether the flag is on is for DrawingSettings to tell.
    static const QStringList words = {QString(), QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                      QStringLiteral("0")};
    if (words.contains(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not true or false").arg(text);
}

// A decimal is kept as its text, so the conversion is run only to learn whether it throws, and its
// number is dropped. The row is not read: `least` or `most` set on a row with this check would
// have no effect.
Problem decimalProblem(const OptionRow &, const QString &text)
{
    try {
        FieldConversion::toDecimal(text);
    } catch (const VelliskError &e) {
        // The conversion's own words become the problem. Exceptions of other types are not caught
        // and go on to the caller.
        return e.message();
    }
    return std::nullopt;
}

// Converts first and compares second, as there is no number to compare until the text converts.
// `most` is not read, so the only upper limit is what the conversion accepts. With `least` at 1,
// as for snapshots, "1" passes and "0" gives "'0' is below 1".
Problem integerProblem(const OptionRow &row, const QString &text)
{
    std::int32_t value = 0;
    try {
        value = FieldConversion::toInteger(text);
    } catch (const VelliskError &e) {
        return e.message();
    }
    // The comparison is made in doubles, which hold every 32-bit integer exactly, so it is exact
    // at the limit. For the message the limit goes back to an integer: formatted as a double, a
    // long one could come out rounded, with an exponent.
    if (value < row.least)
        return QStringLiteral("'%1' is below %2").arg(text).arg(std::int64_t(row.least));
    return std::nullopt;
}

// The pause is a second divided by the speed.
Problem speedProblem(const OptionRow &row, const QString &text)
{
    // The speed row's `least` is the smallest std::int32_t, so integerProblem finds no number too
    // low and passes negative ones; here it refuses only a text that does not convert.
    if (Problem p = integerProblem(row, text))
        return p;
    // The second conversion meets no bad text, since integerProblem has just converted the same
    // one. Zero is refused on its own because it cannot divide the second: 1000 steps per second
    // make a pause of 1 ms, 0 make none that can be computed.
    if (FieldConversion::toInteger(text) == 0)
        return QStringLiteral("0 steps per second");
    return std::nullopt;
}

// For numbers with a limit at both ends, both included. fps has 1 and 120, so "1" and "120" pass,
// while "0" and "121" do not. Unlike integerProblem it reads the text with Qt's conversion, not
// with FieldConversion's, and has one message for every failure. A row that uses it must set
// `most`, whose default of 0 would refuse every number from a `least` of 1 upward.
Problem wholeProblem(const OptionRow &row, const QString &text)
{
    bool ok = false;
    // toInt sets ok to false and returns 0 for an empty text, a fraction such as "2.5" and a
    // number beyond int. The 0 alone does not tell a failure from a typed "0", so ok is tested
    // before the limits.
    const int value = text.toInt(&ok);
    if (!ok || value < row.least || value > row.most)
        return QStringLiteral("'%1' is not a whole number from %2 to %3")
            .arg(text)
            .arg(std::int64_t(row.least))
            .arg(std::int64_t(row.most));
    return std::nullopt;
}

// Both limits belong to the range: the hold row has 0 to 3600, so "0", "2.5" and "3600" pass and
// "3600.5" does not. The message prints the limits as doubles, so a row may have a fractional one.
Problem holdProblem(const OptionRow &row, const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Qt reads "inf" and "nan" as numbers, with ok true. A nan would get past both comparisons,
    // since each is false for it, and so has to be caught by isfinite.
    if (!ok || !std::isfinite(seconds) || seconds < row.least || seconds > row.most)
        return QStringLiteral("'%1' is not a number of seconds from %2 to %3").arg(text).arg(row.least).arg(row.most);
    return std::nullopt;
}

// Above zero, with no upper limit. holdProblem would not do for the dt row: its inclusive range
// would let 0 through and, with `least` and `most` both left at 0 there, nothing else.
Problem positiveSecondsProblem(const OptionRow &, const QString &value)
{
    // Spaces round the number are dropped first, so " 0.5 " passes, and the message quotes the
    // trimmed text. Only this copy is trimmed: a check returns a problem and no corrected value,
    // so the caller still holds the text with its spaces.
    const QString text = value.trimmed();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || !(seconds > 0))
        return QStringLiteral("'%1' is not a positive number of seconds").arg(text);
    return std::nullopt;
}

// stepsNamed gives nothing for a text that names no count, and only that is tested. Its value can
// be the AllSteps marker instead of a number of steps, so it must not be compared with limits
// here. The limit in the message is the same MostDrawingSteps that everyMost() uses.
Problem stepsProblem(const OptionRow &, const QString &text)
{
    if (PointSelection::stepsNamed(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not a step count: a whole number from 1 to %2, or all")
        .arg(text)
        .arg(MostDrawingSteps);
}

// This message and the plane row's help spell the names out, while the row's choices come from
// planes(). A plane added to one has to be added to the others too, or the message would deny a
// plane that is accepted.
Problem planeProblem(const OptionRow &, const QString &text)
{
    if (PointSelection::planeNamed(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not xy, xz or yz").arg(text);
}

// ViewProjection::anglesNamed decides, and the message restates its rule by hand, so the two have
// to be changed together. The message names a range for the elevation and none for the azimuth. A
// good value is "90,0", which the row's help gives as the yz plane.
Problem viewProblem(const OptionRow &, const QString &text)
{
    if (ViewProjection::anglesNamed(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not AZIMUTH,ELEVATION in degrees, the elevation from -90 to 90").arg(text);
}

// Two steps with two messages: a text that does not convert gets the conversion's own words, while
// "0" and "-2" convert and are then refused as not positive. The order matters, as the conversion
// in the second step would throw out of this function for a text decimalProblem had not passed.
Problem distanceProblem(const OptionRow &row, const QString &text)
{
    if (Problem p = decimalProblem(row, text))
        return p;
    if (FieldConversion::toDecimal(text) > 0)
        return std::nullopt;
    return QStringLiteral("'%1' is not a positive distance").arg(text.trimmed());
}

// The shared ending of the checks against a list of names: the caller has looked the name up and
// passes the result as `known`. row.choices is called without a test for null, so a row whose
// check ends here must set `choices`; colormap, colorbar and density-scale do.
Problem oneOf(const OptionRow &row, const QString &text, bool known)
{
    if (known)
        return std::nullopt;
    // Both texts go into one call of arg, which replaces both markers at once, so a %2 within the
    // typed name stays as it is. For density-scale and "cubic" this reads "'cubic' is not one of
    // linear, log".
    return QStringLiteral("'%1' is not one of %2").arg(text, row.choices().join(QStringLiteral(", ")));
}

// ColourMap itself says whether the name is known, and the names in the message come from
// ColourMap::names through the row, so a new map needs no change here.
Problem colourMapProblem(const OptionRow &row, const QString &text)
{
    return oneOf(row, text, ColourMap::named(text).has_value());
}

Problem cornerProblem(const OptionRow &row, const QString &text)
{
    // cornerNamed writes the corner to its second argument and tells by its result whether the
    // name is one. Only the result counts here: `corner` gives the call somewhere to write and is
    // never read.
    OverlaySettings::Corner corner;
    return oneOf(row, text, OverlaySettings::cornerNamed(text, corner));
}

// Any name that is not blank passes, "temperature" as well as "speed", since the quantity may be a
// column of the data and this check sees only the text. Whether the files carry such a column has
// to be found out elsewhere.
Problem colourByProblem(const OptionRow &, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("no quantity named");
    return std::nullopt;
}

// "A:B", two numbers with A below B, read as the windows' 范围 fields are.
Problem colourRangeProblem(const OptionRow &, const QString &text)
{
    // The text has to split into exactly two ends: "5" gives one and "1:2:3" three, and both fail.
    // The count is tested before ends[1] is read, which would be out of bounds for a text without
    // a colon.
    const QStringList ends = text.split(QLatin1Char(':'));
    bool good = ends.size() == 2;
    if (good) {
        try {
            // Called for the exception it throws on ends that make no range; the range itself is
            // dropped.
            ColourRange::fromEnds(ends[0], ends[1]);
        } catch (const VelliskError &) {
            // The exception's own message is not used: the one below covers a wrong number of ends
            // as well as ends that fromEnds refuses.
            good = false;
        }
    }
    if (good)
        return std::nullopt;
    return QStringLiteral("'%1' is not two numbers A:B with A below B").arg(text);
}

// Spaces round the name are ignored for the test, but the message quotes the text as typed. The
// test is wider than the two forms the message mentions: Qt also takes a short "#000", for one.
Problem colourProblem(const OptionRow &, const QString &text)
{
    if (QColor::isValidColorName(text.trimmed()))
        return std::nullopt;
    return QStringLiteral("'%1' is not a colour (a name such as black, or #RRGGBB)").arg(text);
}

// One list for two uses: the density-scale row offers it as its choices and the check below
// compares with it, so the two cannot drift apart. The row's default, "linear", is written there
// on its own and has to remain one of these.
QStringList densityScales() { return {QStringLiteral("linear"), QStringLiteral("log")}; }

Problem densityScaleProblem(const OptionRow &row, const QString &text)
{
    // The comparison is exact: "Log" and " log" are refused.
    return oneOf(row, text, densityScales().contains(text));
}

// Gives TimeLabel's check the two parameters that `problemWith` is called with. The row is left
// unnamed, as in the other checks that need nothing from it.
Problem timeLabelProblem(const OptionRow &, const QString &text) { return TimeLabel::problemWith(text); }

// Serves both picture-size and size. "1920x1080" passes, "8193x10" and "0x600" do not. Odd sides,
// as in "811x683", pass too: whether they must be even depends on the film's format, which this
// text does not tell.
Problem sizeProblem(const OptionRow &, const QString &text)
{
    if (FrameSizeText::parse(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not WIDTHxHEIGHT, each a whole number from 1 to %2")
        .arg(text)
        .arg(FrameSizeText::MaxSide);
}

// Only an empty name is refused. The file is neither looked for nor opened here, so a name that
// leads to no file, or to one that is no image, passes this check.
Problem fileNameProblem(const OptionRow &, const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("no file named");
    return std::nullopt;
}

// parseExtent is asked only whether the text is an extent; the numbers are dropped. The message
// wants the ends apart, not the first below the second as for color-range: Y0 is the image's top
// row and Y1 its bottom one, and which of them is larger depends on the way y grows in the data.
Problem extentProblem(const OptionRow &, const QString &text)
{
    if (BackgroundImage::parseExtent(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not X0,X1,Y0,Y1, four numbers with X0 and X1 apart, Y0 and Y1 apart").arg(text);
}

// ColumnChoice::parse throws with words of its own, and they are kept here, where
// colourRangeProblem drops them. Only the text is checked: whether a table's header has the
// columns named cannot be known from it.
Problem columnsProblem(const OptionRow &, const QString &text)
{
    try {
        ColumnChoice::parse(text);
    } catch (const VelliskError &e) {
        return e.message();
    }
    return std::nullopt;
}

// Builds the list on each call from the names PointSelection gives its planes, so the spelling is
// kept in one place. The planes themselves are written out in the loop, since C++ cannot list an
// enum's members, and their order here is the order of the choices.
QStringList planes()
{
    QStringList names;
    for (auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ})
        names << PointSelection::nameOf(plane);
    return names;
}

// The widest point or line, in pixels.
constexpr int MarkLargest = 32;

// What --help shows after the option of a decimal field.
constexpr const char *Number = "number";
// Render is 1 and Check is 2, so the two together make 3 and one mode can be tested with &. A row
// that says nothing of its modes has Render alone: an option that is to work with --check too, as
// unwrap, columns and lang do, has to name this.
constexpr unsigned BothModes = OptionRow::Render | OptionRow::Check;

// Made at its first use, whatever static of another file asks for it.
const std::vector<OptionRow> &table()
{
    // A row names only the members it sets, in the order the struct declares them, as C++20
    // demands of designated initialisers. The names in `needs` and `conflicts` are plain strings
    // the compiler cannot check: each has to be another row's name without dashes, or a condition
    // such as density, quantity, table or periodic, which no row is called. The order of the rows
    // counts as well, since DrawingSettings keeps one text per row and lists the options given in
    // that order.
    static const std::vector<OptionRow> rows = {
        {.name = "render", .help = "Render the files without a window, then exit.", .drawing = false,
         .problemWith = flagProblem},
        {.name = "one-by-one", .captionZh = "束流", .captionEn = "Joint",
         .tooltipEn = "Beam: draw all listed files together, one point of each per step",
         .help = "Draw the files one after another instead of as a beam (束流 unchecked).", .problemWith = flagProblem},

        // The ranges, the sphere and the inset.
        {.name = "x-start", .captionZh = "X范围", .captionEn = "X range", .type = Type::Decimal,
         .field = &PanelTexts::XSLEdit, .valueName = Number,
         .help = "Left end of the x range (X范围, default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "x-end", .captionZh = "X范围", .captionEn = "X range", .type = Type::Decimal,
         .field = &PanelTexts::XELEdit, .valueName = Number, .help = "Right end of the x range (default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "y-start", .captionZh = "Y范围", .captionEn = "Y range", .type = Type::Decimal,
         .field = &PanelTexts::YSLEdit, .valueName = Number,
         .help = "Lower end of the y range (Y范围, default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "y-end", .captionZh = "Y范围", .captionEn = "Y range", .type = Type::Decimal,
         .field = &PanelTexts::YELEdit, .valueName = Number, .help = "Upper end of the y range (default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "sphere-x", .captionZh = "球心", .captionEn = "Ctr", .tooltipEn = "Sphere centre (x, y)",
         .type = Type::Decimal,
         .field = &PanelTexts::SXEdit, .valueName = Number, .help = "x of the sphere's centre (球心, default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "sphere-y", .captionZh = "球心", .captionEn = "Ctr", .tooltipEn = "Sphere centre (x, y)",
         .type = Type::Decimal,
         .field = &PanelTexts::SYEdit, .valueName = Number, .help = "y of the sphere's centre (default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "sphere-radius", .captionZh = "半径", .captionEn = "Rad.", .tooltipEn = "Sphere radius",
         .type = Type::Decimal,
         .field = &PanelTexts::SREdit, .valueName = Number, .help = "Radius of the sphere (半径, default {default}).",
         .preset = Preset::Panel, .problemWith = decimalProblem},
        {.name = "inset-left", .captionZh = "左上", .captionEn = "Pos",
         .tooltipEn = "Top-left corner of the inset, in picture widths", .type = Type::Decimal,
         .field = &PanelTexts::LXEdit, .unit = "picture widths", .valueName = Number,
         .help = "Inset's left edge, in picture widths (左上, default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-top", .captionZh = "左上", .captionEn = "Pos",
         .tooltipEn = "Top-left corner of the inset, in picture widths", .type = Type::Decimal,
         .field = &PanelTexts::LYEdit, .unit = "picture widths", .valueName = Number,
         .help = "Inset's top edge, in picture widths (default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-side", .captionZh = "边长", .captionEn = "Side",
         .tooltipEn = "Side length of the inset, in picture widths", .type = Type::Decimal,
         .field = &PanelTexts::SLEdit, .unit = "picture widths", .valueName = Number,
         .help = "Inset's side, in picture widths (边长, default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-x-start", .captionZh = "X范围", .captionEn = "X range", .type = Type::Decimal,
         .field = &PanelTexts::LXSLEdit, .valueName = Number,
         .help = "Left end of the inset's x range (default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-x-end", .captionZh = "X范围", .captionEn = "X range", .type = Type::Decimal,
         .field = &PanelTexts::LXELEdit, .valueName = Number,
         .help = "Right end of the inset's x range (default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-y-start", .captionZh = "Y范围", .captionEn = "Y range", .type = Type::Decimal,
         .field = &PanelTexts::LYSLEdit, .valueName = Number,
         .help = "Lower end of the inset's y range (default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset-y-end", .captionZh = "Y范围", .captionEn = "Y range", .type = Type::Decimal,
         .field = &PanelTexts::LYELEdit, .valueName = Number,
         .help = "Upper end of the inset's y range (default {default}).", .preset = Preset::Inset,
         .problemWith = decimalProblem},
        {.name = "inset", .captionZh = "局部图", .captionEn = "Inset", .tooltipEn = "Show a magnified inset",
         .help = "Draw the magnified inset (局部图).",
         .problemWith = flagProblem},
        {.name = "inset-frame", .captionZh = "局部框", .captionEn = "Inset frame",
         .tooltipEn = "Inset frame: an outline round the inset and a rectangle round the region it magnifies",
         .tooltipZh = "局部框：局部图的边框，以及主图上它所放大区域的矩形",
         .help = "Outline the inset and mark the region it magnifies with a rectangle on the main field.",
         .preset = Preset::Groups, .problemWith = flagProblem, .needs = {"inset"},
         .needsMessage = "--%1 frames the magnified inset: give --inset too"},

        // The field itself: its background, the sphere, the axes.
        {.name = "background", .captionZh = "底色", .captionEn = "Background",
         .tooltipEn = "Background: the field's colour; the file colours keep their contrast on it",
         .tooltipZh = "底色：画面的颜色；文件颜色在其上保持对比",
         .type = Type::Text, .defaultText = [] { return QStringLiteral("white"); }, .valueName = "colour",
         .help = "The field's colour, a name (black) or #RRGGBB (default {default}); axes and labels turn white on a "
                 "dark one, and file colours too close to it are moved until they stand out (contrast 3:1).",
         .preset = Preset::Groups, .problemWith = colourProblem},
        {.name = "no-sphere", .captionZh = "无球", .captionEn = "No sphere",
         .tooltipEn = "No sphere: leave the sphere's circle out of the picture",
         .tooltipZh = "无球：图中不画球的圆",
         .help = "Leave the sphere's circle (and its circle in the inset) out.", .preset = Preset::Groups, .problemWith = flagProblem},
        {.name = "x-title", .captionZh = "X标题", .captionEn = "X title",
         .tooltipEn = "X title: the x axis's name and unit, drawn at its right end",
         .tooltipZh = "X标题：x 轴的名称和单位，画在其右端", .type = Type::Text,
         .defaultText = [] { return QString(); }, .valueName = "text",
         .help = "The x axis's title with its unit, e.g. \"x (mm)\", drawn above the axis's right end.", .preset = Preset::Groups},
        {.name = "y-title", .captionZh = "Y标题", .captionEn = "Y title",
         .tooltipEn = "Y title: the y axis's name and unit, drawn at its top end",
         .tooltipZh = "Y标题：y 轴的名称和单位，画在其上端", .type = Type::Text,
         .defaultText = [] { return QString(); }, .valueName = "text",
         .help = "The y axis's title with its unit, e.g. \"y (px)\", drawn beside the axis's top end.", .preset = Preset::Groups},
        {.name = "invert-y", .captionZh = "Y向下", .captionEn = "Y down",
         .tooltipEn = "Y down: image coordinates, the y range's start at the top",
         .tooltipZh = "Y向下：图像坐标，y 范围的起点在上",
         .help = "Image coordinates: y grows downward, the y range's start at the top.", .preset = Preset::Groups, .problemWith = flagProblem,
         .conflicts = {"inset"},
         .conflictsMessage = "--%1 turns the main field over; the inset keeps y upward: it cannot be combined with "
                             "--%2"},

        // Snapshots, strides and speed. The panel's fields have defaults of
        // their own; on the command line an option left out is off.
        {.name = "snapshots", .captionZh = "连存   点间隔", .captionEn = "Save every",
         .tooltipEn = "Save a snapshot every n steps",
         .type = Type::Integer, .least = 1, .defaultText = [] { return QStringLiteral("5"); }, .unit = "steps",
         .valueName = "N", .help = "Write a JPEG snapshot every N steps (连存 点间隔).", .preset = Preset::Panel,
         .problemWith = integerProblem},
        {.name = "stride", .captionZh = "线间隔", .captionEn = "Stride",
         .tooltipEn = "Beam: draw only every n-th listed file",
         .type = Type::Integer, .least = 1, .defaultText = [] { return QStringLiteral("0"); }, .unit = "files",
         .valueName = "N", .help = "Beam: take every N-th file (线间隔).", .problemWith = integerProblem,
         .conflicts = {"one-by-one"},
         .conflictsMessage = "--%1 takes every N-th file of a beam: it cannot be combined with --%2"},
        {.name = "extra-name", .captionZh = "附加名字", .captionEn = "Name tag",
         .tooltipEn = "Extra name for the snapshots of a beam",
         .type = Type::Text, .defaultText = [] { return QString(); }, .valueName = "text",
         .help = "Beam: extra name part of the snapshot names (附加名字).", .needs = {"snapshots"},
         .conflicts = {"one-by-one"},
         .conflictsMessage = "--%1 names a beam's snapshots (one by one each is named after its file): it cannot be "
                             "combined with --%2"},
        {.name = "speed", .captionZh = "速度", .captionEn = "Spd", .tooltipEn = "Speed", .type = Type::Integer,
         .least = std::numeric_limits<std::int32_t>::min(), .defaultText = [] { return QStringLiteral("1000"); },
         .unit = "steps/s", .valueName = "N", .help = "Steps per second (速度); without it there is no pause.",
         .preset = Preset::Panel, .problemWith = speedProblem},

        // Which points are drawn, and in which plane.
        {.name = "plane", .captionZh = "平面", .captionEn = "Plane",
         .tooltipEn = "Plane: the two coordinates plotted; the sphere's centre is given in them",
         .tooltipZh = "平面：画出的两个坐标，横轴为第一个；范围和球心都用这两个坐标",
         .type = Type::Choice, .field = &PanelTexts::PlaneBox,
         .valueName = "xy|xz|yz",
         .help = "The plane drawn: xy (default), xz or yz; the sphere's centre is given in it.",
         .preset = Preset::Groups, .problemWith = planeProblem, .choices = planes},
        {.name = "first-step", .captionZh = "首步", .captionEn = "First step",
         .tooltipEn = "First step: the file's point drawn at step 0",
         .tooltipZh = "首步：第 0 步画文件的第几个点",
         .type = Type::Integer,
         .field = &PanelTexts::FirstStepEdit, .unit = "steps", .unitZh = "步", .valueName = "N",
         .help = "The file's point drawn at step 0 (default {default}).", .preset = Preset::Groups,
         .problemWith = integerProblem},
        {.name = "step-stride", .captionZh = "步距", .captionEn = "Step stride",
         .tooltipEn = "Step stride: step s draws the file's point first step + s × stride",
         .tooltipZh = "步距：第 s 步画文件的第 首步 + s × 步距 个点",
         .type = Type::Integer,
         .least = 1,
         .field = &PanelTexts::StepStrideEdit, .unit = "steps", .unitZh = "步", .valueName = "K",
         .help = "Step s draws the file's point N + s * K (default {default}).", .preset = Preset::Groups,
         .problemWith = integerProblem},
        {.name = "steps", .captionZh = "步数", .captionEn = "Steps",
         .tooltipEn = "Steps: how many steps a drawing takes, 1 to 10000000, or all: every step of the data",
         .tooltipZh = "步数：绘图走的步数，1 到 10000000，或 all（数据的每一步）",
         .type = Type::Text,
         .field = &PanelTexts::StepsEdit, .unit = "steps", .unitZh = "步", .valueName = "N|all",
         .help = "The steps a drawing takes, 1 to 10000000, or all: every step the data has, every point of a .dat "
                 "file (步数, default {default}).",
         .preset = Preset::Groups, .problemWith = stepsProblem},
        {.name = "unwrap", .captionZh = "展开", .captionEn = "Unwrap",
         .tooltipEn = "Unwrap: periodic dumps, extended XYZ and H5MD files without image flags are unwrapped by "
                      "the minimum image from each step's box",
         .tooltipZh = "展开：没有镜像标记的周期性文件（dump、扩展 XYZ、H5MD）按每步的盒子以最小镜像展开",
         .help = "Unwrap periodic many-particle files without image flags (dumps, extended XYZ with Lattice=, "
                 "H5MD with box/edges) by the minimum image from each step's box; image flags always unwrap.",
         .modes = BothModes, .preset = Preset::Groups, .problemWith = flagProblem, .needs = {"periodic"},
         .needsMessage = "--%1 unwraps periodic boxes: it needs a dump, XYZ or H5MD file among the files"},
        {.name = "view", .captionZh = "视图", .captionEn = "View",
         .tooltipEn = "View: the data seen from a direction, azimuth,elevation in degrees (empty: the plane); a drag "
                      "on the picture turns it",
         .tooltipZh = "视图：从一个方向看数据，方位角,仰角（度）（空：平面）；在图上拖动可转动",
         .type = Type::Text, .field = &PanelTexts::ViewEdit, .valueName = "AZIMUTH,ELEVATION",
         .help = "Show the data seen from a direction instead of a plane (视图): the azimuth turns the eye about z "
                 "(0: from -y, 90: from +x), the elevation lifts it (90: from +z); 0,90 is the xy plane, 0,0 xz and "
                 "90,0 yz. The ranges are the picture's; a view that is not a plane shows an axis triad instead of "
                 "tick labels.",
         .problemWith = viewProblem},
        {.name = "perspective", .captionZh = "透视", .captionEn = "Persp.",
         .tooltipEn = "Perspective: the eye's distance from the origin in a view (empty: none); the wheel on the "
                      "picture sets it",
         .tooltipZh = "透视：视图中眼睛到原点的距离（空：无）；图上滚轮可设",
         .type = Type::Decimal, .field = &PanelTexts::PerspectiveEdit, .valueName = Number,
         .help = "In a view, the eye's distance from the origin: nearer points look larger (without it, none).",
         .problemWith = distanceProblem, .needs = {"view"}},
        {.name = "sphere-z", .captionZh = "球心 z", .captionEn = "Ctr z",
         .tooltipEn = "Sphere centre z, which a view shows", .tooltipZh = "球心的 z，视图才显示",
         .type = Type::Decimal, .field = &PanelTexts::SZEdit, .valueName = Number,
         .help = "z of the sphere's centre, which a view shows (default {default}).", .problemWith = decimalProblem,
         .needs = {"view"}},
        {.name = "hide-behind-sphere", .captionZh = "遮挡", .captionEn = "Hide",
         .tooltipEn = "Hide behind sphere: in a view, the sphere hides the points behind it",
         .tooltipZh = "遮挡：在视图中，球挡住它后面的点",
         .help = "In a view, the sphere hides the points behind it (遮挡).", .problemWith = flagProblem,
         .needs = {"view"}},
        {.name = "fit", .captionZh = "适合", .captionEn = "Fit",
         .tooltipEn = "Fit: set the X and Y ranges to the points the listed files draw: a 5% margin, and one data "
                      "unit as long on both axes",
         .tooltipZh = "把 X、Y 范围设成所列文件要画的点：留 5% 边，两轴一个单位一样长",
         .help = "Set the x and y ranges to the points drawn, with a margin, at one scale.", .problemWith = flagProblem,
         .conflicts = {"x-start", "x-end", "y-start", "y-end"},
         .conflictsMessage = "--%1 sets the ranges: it cannot be combined with --%2"},
        {.name = "picture", .captionZh = "存图", .captionEn = "Save picture", .type = Type::File, .valueName = "file",
         .help = "Save the final picture; the format follows the extension: .jpg, .bmp or .png, or a vector figure: "
                 ".svg or .pdf."},
        {.name = "columns", .type = Type::Text, .valueName = "ROLE=NAME,...",
         .help = "Long tables: the columns of the particle, step (or time), x, y and z, where the header's names are "
                 "not recognised: particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME (any of them); particle=none reads the "
                 "table as one trajectory.",
         .modes = BothModes, .problemWith = columnsProblem, .needs = {"table"},
         .needsMessage = "--%1 names a long table's columns: it needs a .csv, .tsv or .txt table among the files"},

        // Trails and colour, and what is drawn over the picture.
        {.name = "trail", .captionZh = "尾迹", .captionEn = "Trail",
         .tooltipEn = "Trail: the steps each point stays; 0, the whole path",
         .tooltipZh = "尾迹：每个点留下的步数；0 为整条路径",
         .type = Type::Integer,
         .defaultText = [] { return QString::number(TrailColourSettings().trail.length); }, .unit = "steps",
         .unitZh = "步", .valueName = "N",
         .help = "Keep each point for the last N steps only ({default}, the default: the whole path).",
         .preset = Preset::Groups, .problemWith = integerProblem, .conflicts = {"density"},
         .conflictsMessage = "--%1 cannot be combined with --color-by density, which counts every point of the "
                             "drawing on its one pixel"},
        {.name = "fade", .captionZh = "渐隐", .captionEn = "Fade",
         .tooltipEn = "Fade: points fade toward the background as they age",
         .tooltipZh = "渐隐：点随着在尾迹中变老而淡向底下的颜色",
         .help = "Fade each point toward the background as it ages within its trail.", .preset = Preset::Groups,
         .problemWith = flagProblem, .conflicts = {"density"},
         .conflictsMessage = "--%1 cannot be combined with --color-by density, which counts every point of the "
                             "drawing on its one pixel"},
        {.name = "head", .captionZh = "标头", .captionEn = "Head",
         .tooltipEn = "Head: each trajectory's current point marked with a dot",
         .tooltipZh = "标头：每条轨迹当前的点画成一个圆点",
         .help = "Mark each trajectory's current point with a 3 x 3 dot.", .preset = Preset::Groups,
         .problemWith = flagProblem, .conflicts = {"density"},
         .conflictsMessage = "--%1 cannot be combined with --color-by density, which counts every point of the "
                             "drawing on its one pixel"},
        {.name = "point-size", .captionZh = "点大小", .captionEn = "Point",
         .tooltipEn = "Point size: each point a square of N x N pixels",
         .tooltipZh = "点大小：每个点画成 N × N 像素的方块", .type = Type::Whole, .least = 1,
         .most = MarkLargest, .defaultText = [] { return QString::number(MarkStyle().pointSize); }, .unit = "pixels", .unitZh = "像素",
         .valueName = "N",
         .help = "Draw each point as a square of N x N pixels, 1 to 32 (default {default}); vector figures too.",
         .preset = Preset::Groups, .problemWith = wholeProblem, .conflicts = {"density"},
         .conflictsMessage = "--%1 cannot be combined with --color-by density, which counts every point of the "
                             "drawing on its one pixel"},
        {.name = "lines", .captionZh = "连线", .captionEn = "Lines",
         .tooltipEn = "Lines: each point joined to the one before it on its trajectory",
         .tooltipZh = "连线：每个点与其轨迹上的前一点相连",
         .help = "Join each point to the one before it on its trajectory (the inset's among themselves): a straight "
                 "line of pixels on pictures, films and snapshots, a smooth line in vector figures.",
         .preset = Preset::Groups, .problemWith = flagProblem, .conflicts = {"density"},
         .conflictsMessage = "--%1 cannot be combined with --color-by density, which counts every point of the "
                             "drawing on its one pixel"},
        {.name = "line-width", .captionZh = "线宽", .captionEn = "Width",
         .tooltipEn = "Line width: the lines' width in pixels",
         .tooltipZh = "线宽：线的宽度（像素）", .type = Type::Whole, .least = 1, .most = MarkLargest,
         .defaultText = [] { return QString::number(MarkStyle().lineWidth); }, .unit = "pixels", .unitZh = "像素", .valueName = "W",
         .help = "The lines' width, 1 to 32 pixels (default {default}).", .preset = Preset::Groups,
         .problemWith = wholeProblem, .needs = {"lines"}},
        {.name = "color-by", .captionZh = "着色", .captionEn = "Colour",
         .tooltipEn = "Colour by: the file, the step, the speed, the data's z coordinate, the points per pixel "
                      "(density), or a column of the data",
         .tooltipZh = "着色：颜色表示文件、步、速度、数据的 z 坐标、每个像素的点数（density），或数据的一列",
         .type = Type::Text,
         .defaultText = [] { return TrailColourSettings().colourBy; }, .valueName = "file|step|speed|z|density|NAME",
         .help = "What colour shows: file (default, the file colours), step, speed (distance to the previous point per "
                 "step), z (the data's z, in every plane), density (how many points of the drawing fell in each "
                 "pixel, the colour bar in counts), or a quantity the data carries.",
         .preset = Preset::Groups, .problemWith = colourByProblem},
        {.name = "density-scale", .captionZh = "密度刻度", .captionEn = "Density",
         .tooltipEn = "Density scale: counts mapped linearly or by their logarithm",
         .tooltipZh = "密度刻度：点数按线性或对数映射", .type = Type::Choice,
         .defaultText = [] { return QStringLiteral("linear"); }, .valueName = "linear|log",
         .help = "Colouring by density: the counts mapped linearly or by their logarithm (default {default}).",
         .problemWith = densityScaleProblem, .choices = densityScales,
         .needs = {"density"}, .needsMessage = "--%1 scales the counts of --color-by density: give that too"},
        {.name = "colormap", .captionZh = "色图", .captionEn = "Map", .tooltipEn = "Colour map of the quantity",
         .tooltipZh = "色图：所着色的量的颜色映射",
         .type = Type::Choice,
         .defaultText = [] { return ColourMap::nameOf(TrailColourSettings().colourMap); }, .valueName = "name",
         .help = "Colour map of a quantity: {choices} (default {default}). On the white field turbo shows every value; "
                 "grey ends in white, where the highest values vanish.",
         .preset = Preset::Groups, .problemWith = colourMapProblem, .choices = ColourMap::names, .needs = {"quantity"},
         .needsMessage = "--%1 maps a quantity's values: it needs --color-by step, speed, z or a data column"},
        {.name = "color-range", .captionZh = "范围", .captionEn = "Range",
         .tooltipEn = "Range: the quantity's values at the map's ends; both empty, the drawing's own",
         .tooltipZh = "范围：色图两端的量值；两格都空时用绘图自己的范围",
         .type = Type::Pair, .valueName = "A:B",
         .help = "The quantity's values at the ends of the map (default: the drawing's minimum and maximum).",
         .preset = Preset::Groups, .problemWith = colourRangeProblem, .needs = {"quantity"},
         .needsMessage = "--%1 spans a quantity's values: it needs --color-by step, speed, z or a data column"},
        {.name = "colorbar", .captionZh = "色标", .captionEn = "Key",
         .tooltipEn = "Key: the corner of the colour bar or the legend",
         .tooltipZh = "色标：色标（或图例）所在的角",
         .type = Type::Choice,
         .defaultText = [] { return OverlaySettings::nameOf(OverlaySettings().corner); }, .valueName = "corner",
         .help = "Where the colour bar of a quantity (or the legend) stands: {choices} (default {default}); never over "
                 "the inset.",
         .preset = Preset::Groups, .problemWith = cornerProblem, .choices = OverlaySettings::cornerNames,
         .needs = {"quantity", "legend"},
         .needsMessage = "--%1 places the colour bar of a quantity or the legend: it needs --color-by with a quantity, "
                         "or --legend"},
        {.name = "legend", .captionZh = "图例", .captionEn = "Legend",
         .tooltipEn = "Legend: the files' colours and names, when colour tells the files apart",
         .tooltipZh = "图例：按文件着色时，画出各文件的颜色和名字",
         .help = "Colouring by file: a legend of the files' colours and names (up to 16).", .preset = Preset::Groups,
         .problemWith = flagProblem, .conflicts = {"quantity"},
         .conflictsMessage = "--%1 names the files' colours; with --color-by colour shows a quantity, on its "
                             "colour bar"},
        {.name = "box", .captionZh = "盒", .captionEn = "Box",
         .tooltipEn = "Box: the periodic box of the first listed file that has one, as it is at the step shown",
         .tooltipZh = "盒：所列第一个有周期盒的文件的盒子，画成所显示那一步的样子",
         .help = "The periodic box of the first listed file that has one (a dump's, Lattice=, H5MD's box/edges), as it "
                 "is at the step shown.",
         .preset = Preset::Groups, .problemWith = flagProblem, .needs = {"periodic"},
         .needsMessage = "--%1 draws a periodic box: it needs a dump, XYZ or H5MD file among the files"},
        {.name = "title", .captionZh = "标题", .captionEn = "Title",
         .tooltipEn = "Title: drawn in the picture's top margin",
         .tooltipZh = "标题：画在图的上边",
         .type = Type::Text,
         .defaultText = [] { return OverlaySettings().title; }, .valueName = "text",
         .help = "A title in the picture's top margin.", .preset = Preset::Groups},
        {.name = "time-label", .captionZh = "时标", .captionEn = "Time",
         .tooltipEn = "Time label: a text with one number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne), %% for "
                      "a percent sign",
         .tooltipZh = "时标：含一个数字占位符（%f、%.Nf、%g、%.Ng、%e、%.Ne）的文字，%% 为百分号；空则不画",
         .type = Type::Text,
         .defaultText = [] { return OverlaySettings().timeFormat; }, .valueName = "format",
         .help = "The time in the top margin, e.g. \"t = %.3f s\": one of %f, %.Nf, %g, %.Ng, %e, %.Ne for the number "
                 "(the file's own time where it tells one, else its own step number or the point times --dt), %% for "
                 "a percent sign.",
         .preset = Preset::Groups, .problemWith = timeLabelProblem},
        {.name = "dt", .captionZh = "时步", .captionEn = "dt",
         .tooltipEn = "Time step: seconds between two points of the files",
         .tooltipZh = "时步：文件相邻两点之间的秒数",
         .type = Type::Seconds,
         .defaultText = [] { return QString::number(OverlaySettings().dt); }, .unit = "s", .unitZh = "秒",
         .valueName = "seconds",
         .help = "Seconds between two points of the files, or per step number of a file that numbers its steps without "
                 "times (default {default}).",
         .preset = Preset::Groups, .problemWith = positiveSecondsProblem, .needs = {"time-label"},
         .needsMessage = "--%1 is the time label's step: give --time-label too"},

        // The film, and the size of the pictures written.
        {.name = "video", .type = Type::File, .valueName = "file",
         .help = "Also make a film of the drawing; the format follows the extension: .mp4 (H.264), .webm (VP9) or .gif "
                 "(lossless)."},
        {.name = "fps", .type = Type::Whole, .least = 1, .most = 120,
         .defaultText = [] { return QStringLiteral("25"); },
         .unit = "frames/s", .valueName = "F",
         .help = "Film: frames per second, 1 to 120, a GIF's up to 50 (default {default}).",
         .problemWith = wholeProblem,
         .needs = {"video"}},
        // At most one step fewer than the drawing takes (everyMost).
        {.name = "every", .type = Type::Whole, .least = 1, .most = PointsPerTrajectory - 1,
         .defaultText = [] { return QStringLiteral("1"); }, .unit = "steps", .valueName = "N",
         .help = "Film: a frame every N steps, and one at the last step (default {default}).",
         .problemWith = wholeProblem, .needs = {"video"}},
        {.name = "scale", .type = Type::Whole, .least = PixelScale::MinFactor, .most = PixelScale::MaxFactor,
         .valueName = "K",
         .help = "Enlarge the film and --picture K times, 1 to 4, every point a K x K square (default: 2 for .mp4 and "
                 ".webm, 1 for .gif and --picture).",
         .problemWith = wholeProblem, .needs = {"video", "picture"}, .conflicts = {"size"},
         .conflictsMessage = "--%1 and --%2 cannot be combined: --size chooses the enlargement"},
        {.name = "background-image", .type = Type::File, .valueName = "file",
         .help = "A still image under the tracks (PNG, JPEG or BMP), laid as --image-extent "
                 "says; every picture, snapshot, film frame and vector figure of the drawing has it, and trails fade "
                 "toward it.",
         .problemWith = fileNameProblem},
        {.name = "image-extent", .type = Type::Text, .valueName = "X0,X1,Y0,Y1",
         .help = "Where the background image lies in data units: its left and right edges at X0 and X1, its top and "
                 "bottom rows at Y0 and Y1 (default: its own pixel coordinates, y down, as trackers write them).",
         .problemWith = extentProblem, .needs = {"background-image"}},
        {.name = "picture-size", .type = Type::Pair, .valueName = "WxH",
         .help = "Draw the picture W x H pixels (default 810x683): the frame, the sphere, the labels and what is "
                 "drawn over the picture laid out for that size, text and keys scaled with it (e.g. 1920x1080 for "
                 "a film). Films and --picture are then not enlarged unless --scale or --size asks.",
         .problemWith = sizeProblem},
        {.name = "size", .type = Type::Pair, .valueName = "WxH",
         .help = "Make the film, --picture and the snapshots W x H pixels, the picture enlarged by the largest whole "
                 "factor that fits and centred (e.g. 1920x1080; even sides for .mp4 and .webm).",
         .problemWith = sizeProblem, .needs = {"video", "picture", "snapshots"}},
        {.name = "orbit", .type = Type::Decimal, .unit = "degrees", .valueName = "DEGREES",
         .help = "Film: turn the view evenly through DEGREES about z, a frame a degree, each the end picture at its "
                 "view, instead of filming the drawing as it grows (--every is then for --orbit-growing).",
         .problemWith = decimalProblem, .needs = {"view"}},
        {.name = "orbit-growing",
         .help = "With --orbit: the beam grows with the steps as the film without it does (a frame every --every "
                 "steps), the view turning evenly from frame to frame.",
         .problemWith = flagProblem, .needs = {"orbit"}, .conflicts = {"one-by-one"},
         .conflictsMessage = "--%1 grows a beam: it cannot be combined with --%2"},
        {.name = "hold", .type = Type::Seconds, .least = 0, .most = 3600,
         .defaultText = [] { return QStringLiteral("1"); },
         .unit = "s", .valueName = "S", .help = "Film: seconds the last frame stays, 0 for none (default {default}).",
         .problemWith = holdProblem, .needs = {"video"}},

        // The check mode, and the windows' language.
        {.name = "check", .help = "Tell for each file how many points a drawing uses and why reading stopped.",
         .modes = OptionRow::Check, .drawing = false, .problemWith = flagProblem},
        {.name = "points", .help = "With --check: print the points as read, one per line.", .modes = OptionRow::Check,
         .drawing = false, .problemWith = flagProblem},
        {.name = "lang", .type = Type::Choice, .valueName = "language",
         .help = "Language of the windows: en or zh (default: Chinese under the C locale or a Chinese desktop, English "
                 "otherwise). Printed output is always English.",
         .modes = BothModes, .drawing = false},
    };
    // The vector is const and does not grow once made, so a pointer or reference to a row stays
    // good until the program's statics are destroyed. A default that belongs to another type is
    // asked of it by a function and not copied: trail's, for one, is read from TrailColourSettings
    // at each call, so a change there reaches the help without a change here.
    return rows;
}

} // namespace

// The caller gets the one vector itself and not a copy, so rows from here, from find() and from
// presetRows() can be compared by address. DrawingSettingsModel::assign emits its signals in this
// order.
const std::vector<OptionRow> &rows() { return table(); }

// The largest --every for a drawing of the steps given. With "100" there are 99 steps from the
// first to the last, so the answer is 99. It is never below 1: a drawing of one step would give 0,
// which the every row refuses. That row can hold only a fixed limit, PointsPerTrajectory - 1, as
// it knows nothing of the steps option; this one follows it.
int everyMost(const QString &steps)
{
    // A text that names no count is not reported here but taken as PointsPerTrajectory, which
    // leads to the same limit as the every row's own. Refusing a bad count is stepsProblem's task.
    const std::int32_t count = PointSelection::stepsNamed(steps).value_or(PointsPerTrajectory);
    // AllSteps is a marker and not a number of steps, so it is tested before anything is
    // subtracted; it then counts as the most a drawing can take. For other counts the larger of
    // count - 1 and 1 is returned: "2" and "1" both give 1.
    return count == PointSelection::AllSteps ? MostDrawingSteps - 1 : std::max(count - 1, 1);
}

// Looks a name up as the table has it, without dashes and with case counting: "x-start" is found,
// "--x-start" and "X-Start" are not. The answer points into the table, so the caller must not
// delete it. Null means no such option: this is for names that may be unknown, row() for those
// where an unknown one is an error.
const OptionRow *find(const QString &name)
{
    // The search stops at the first match. A second row of the same name would never be found,
    // though rows() would still list it, so names have to be unique.
    for (const OptionRow &r : table()) {
        if (name == QLatin1String(r.name))
            return &r;
    }
    return nullptr;
}

// Does not return without a row: an unknown name ends in a VelliskError, so the caller needs no
// test for null. The reference is to the table's own row and lasts as long as the table.
const OptionRow &row(const QString &name)
{
    if (const OptionRow *r = find(name))
        return *r;
    throw VelliskError(QStringLiteral("No option named '%1'").arg(name));
}

// Finds the rows of a group by their `preset`, so a new option joins one by its row alone. Inset,
// for instance, gives the seven rows from inset-left to inset-y-end and leaves out the inset flag,
// which sets no preset. None is a value like the others here and gives the rows that no box
// restores.
std::vector<const OptionRow *> presetRows(OptionRow::Preset preset)
{
    std::vector<const OptionRow *> found;
    // Table order is kept. The loop variable has to be a reference: the address of a copy would
    // dangle as soon as the loop moved on.
    for (const OptionRow &r : table()) {
        if (r.preset == preset)
            found.push_back(&r);
    }
    return found;
}

} // namespace OptionTable
