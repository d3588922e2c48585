#include "OptionTable.h"

#include "ColourMap.h"
#include "ColourRange.h"
#include "ColumnChoice.h"
#include "FieldConversion.h"
#include "FrameSizeText.h"
#include "OverlaySettings.h"
#include "PixelScale.h"
#include "PointLimit.h"
#include "PointSelection.h"
#include "TimeLabel.h"
#include "TrailColourSettings.h"
#include "VelliskError.h"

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
    static const QStringList words = {QString(), QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("1"),
                                      QStringLiteral("0")};
    if (words.contains(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not true or false").arg(text);
}

Problem decimalProblem(const OptionRow &, const QString &text)
{
    try {
        FieldConversion::toDecimal(text);
    } catch (const VelliskError &e) {
        return e.message();
    }
    return std::nullopt;
}

Problem integerProblem(const OptionRow &row, const QString &text)
{
    std::int32_t value = 0;
    try {
        value = FieldConversion::toInteger(text);
    } catch (const VelliskError &e) {
        return e.message();
    }
    if (value < row.least)
        return QStringLiteral("'%1' is below %2").arg(text).arg(std::int64_t(row.least));
    return std::nullopt;
}

// The pause is a second divided by the speed.
Problem speedProblem(const OptionRow &row, const QString &text)
{
    if (Problem p = integerProblem(row, text))
        return p;
    if (FieldConversion::toInteger(text) == 0)
        return QStringLiteral("0 steps per second");
    return std::nullopt;
}

Problem wholeProblem(const OptionRow &row, const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < row.least || value > row.most)
        return QStringLiteral("'%1' is not a whole number from %2 to %3")
            .arg(text)
            .arg(std::int64_t(row.least))
            .arg(std::int64_t(row.most));
    return std::nullopt;
}

Problem holdProblem(const OptionRow &row, const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < row.least || seconds > row.most)
        return QStringLiteral("'%1' is not a number of seconds from %2 to %3").arg(text).arg(row.least).arg(row.most);
    return std::nullopt;
}

Problem positiveSecondsProblem(const OptionRow &, const QString &value)
{
    const QString text = value.trimmed();
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || !(seconds > 0))
        return QStringLiteral("'%1' is not a positive number of seconds").arg(text);
    return std::nullopt;
}

Problem planeProblem(const OptionRow &, const QString &text)
{
    if (PointSelection::planeNamed(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not xy, xz or yz").arg(text);
}

Problem oneOf(const OptionRow &row, const QString &text, bool known)
{
    if (known)
        return std::nullopt;
    return QStringLiteral("'%1' is not one of %2").arg(text, row.choices().join(QStringLiteral(", ")));
}

Problem colourMapProblem(const OptionRow &row, const QString &text)
{
    return oneOf(row, text, ColourMap::named(text).has_value());
}

Problem cornerProblem(const OptionRow &row, const QString &text)
{
    OverlaySettings::Corner corner;
    return oneOf(row, text, OverlaySettings::cornerNamed(text, corner));
}

Problem colourByProblem(const OptionRow &, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("no quantity named");
    return std::nullopt;
}

// "A:B", two numbers with A below B, read as the windows' 范围 fields are.
Problem colourRangeProblem(const OptionRow &, const QString &text)
{
    const QStringList ends = text.split(QLatin1Char(':'));
    bool good = ends.size() == 2;
    if (good) {
        try {
            ColourRange::fromEnds(ends[0], ends[1]);
        } catch (const VelliskError &) {
            good = false;
        }
    }
    if (good)
        return std::nullopt;
    return QStringLiteral("'%1' is not two numbers A:B with A below B").arg(text);
}

Problem timeLabelProblem(const OptionRow &, const QString &text) { return TimeLabel::problemWith(text); }

Problem sizeProblem(const OptionRow &, const QString &text)
{
    if (FrameSizeText::parse(text))
        return std::nullopt;
    return QStringLiteral("'%1' is not WIDTHxHEIGHT, each a whole number from 1 to %2")
        .arg(text)
        .arg(FrameSizeText::MaxSide);
}

Problem columnsProblem(const OptionRow &, const QString &text)
{
    try {
        ColumnChoice::parse(text);
    } catch (const VelliskError &e) {
        return e.message();
    }
    return std::nullopt;
}

QStringList planes()
{
    QStringList names;
    for (auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ})
        names << PointSelection::nameOf(plane);
    return names;
}

const std::vector<OptionRow> table = [] {
    std::vector<OptionRow> t;
    // Rows are filled in place: no reallocation may move them meanwhile.
    t.reserve(64);
    const auto flag = [&](const char *name, const char *zh, const char *en, const char *help) -> OptionRow & {
        OptionRow r;
        r.name = name;
        r.captionZh = zh;
        r.captionEn = en;
        r.help = help;
        r.problemWith = flagProblem;
        return t.emplace_back(r);
    };
    const auto valued = [&](const char *name, const char *zh, const char *en, Type type, const char *valueName,
                            const char *help, Problem (*problem)(const OptionRow &, const QString &)) -> OptionRow & {
        OptionRow r;
        r.name = name;
        r.captionZh = zh;
        r.captionEn = en;
        r.type = type;
        r.valueName = valueName;
        r.help = help;
        r.problemWith = problem;
        return t.emplace_back(r);
    };
    const auto field = [&](const char *name, const char *zh, const char *en, QString PanelTexts::*f,
                           const char *unit, const char *help, Preset preset) -> OptionRow & {
        OptionRow &r = valued(name, zh, en, Type::Decimal, "number", help, decimalProblem);
        r.field = f;
        r.unit = unit;
        r.preset = preset;
        return r;
    };

    flag("render", "", "", "Render the files without a window, then exit.").drawing = false;
    flag("one-by-one", "束流", "Beam",
         "Draw the files one after another instead of as a beam (束流 unchecked).");
    // The ranges, the sphere and the inset: the panel's fields.
    field("x-start", "X范围", "X range", &PanelTexts::XSLEdit, "",
          "Left end of the x range (X范围, default {default}).", Preset::Panel);
    field("x-end", "X范围", "X range", &PanelTexts::XELEdit, "", "Right end of the x range (default {default}).",
          Preset::Panel);
    field("y-start", "Y范围", "Y range", &PanelTexts::YSLEdit, "",
          "Lower end of the y range (Y范围, default {default}).", Preset::Panel);
    field("y-end", "Y范围", "Y range", &PanelTexts::YELEdit, "", "Upper end of the y range (default {default}).",
          Preset::Panel);
    field("sphere-x", "球心", "Sphere centre (x, y)", &PanelTexts::SXEdit, "",
          "x of the sphere's centre (球心, default {default}).", Preset::Panel);
    field("sphere-y", "球心", "Sphere centre (x, y)", &PanelTexts::SYEdit, "",
          "y of the sphere's centre (default {default}).", Preset::Panel);
    field("sphere-radius", "半径", "Sphere radius", &PanelTexts::SREdit, "",
          "Radius of the sphere (半径, default {default}).", Preset::Panel);
    field("inset-left", "左上", "Top-left corner of the inset", &PanelTexts::LXEdit, "picture widths",
          "Inset's left edge, in picture widths (左上, default {default}).", Preset::Inset);
    field("inset-top", "左上", "Top-left corner of the inset", &PanelTexts::LYEdit, "picture widths",
          "Inset's top edge, in picture widths (default {default}).", Preset::Inset);
    field("inset-side", "边长", "Side length of the inset", &PanelTexts::SLEdit, "picture widths",
          "Inset's side, in picture widths (边长, default {default}).", Preset::Inset);
    field("inset-x-start", "X范围", "Inset's x range", &PanelTexts::LXSLEdit, "",
          "Left end of the inset's x range (default {default}).", Preset::Inset);
    field("inset-x-end", "X范围", "Inset's x range", &PanelTexts::LXELEdit, "",
          "Right end of the inset's x range (default {default}).", Preset::Inset);
    field("inset-y-start", "Y范围", "Inset's y range", &PanelTexts::LYSLEdit, "",
          "Lower end of the inset's y range (default {default}).", Preset::Inset);
    field("inset-y-end", "Y范围", "Inset's y range", &PanelTexts::LYELEdit, "",
          "Upper end of the inset's y range (default {default}).", Preset::Inset);
    flag("inset", "局部图", "Inset", "Draw the magnified inset (局部图).");

    // Snapshots, strides and speed. The panel's fields have defaults of
    // their own; on the command line an option left out is off.
    {
        OptionRow &r = valued("snapshots", "连存   点间隔", "Save a snapshot every n steps", Type::Integer, "N",
                              "Write a JPEG snapshot every N steps (连存 点间隔).", integerProblem);
        r.least = 1;
        r.defaultText = [] { return QStringLiteral("5"); };
        r.unit = "steps";
        r.preset = Preset::Panel;
    }
    {
        OptionRow &r = valued("stride", "线间隔", "Beam: draw only every n-th listed file", Type::Integer, "N",
                              "Beam: take every N-th file (线间隔).", integerProblem);
        r.least = 1;
        r.defaultText = [] { return QStringLiteral("0"); };
        r.unit = "files";
        r.conflicts = {"one-by-one"};
        r.conflictsMessage = "--%1 takes every N-th file of a beam: it cannot be combined with --%2";
    }
    {
        OptionRow &r = valued("extra-name", "附加名字", "Extra part of the snapshot names", Type::Text, "text",
                              "Beam: extra name part of the snapshot names (附加名字).", nullptr);
        r.defaultText = [] { return QString(); };
        r.needs = {"snapshots"};
        r.conflicts = {"one-by-one"};
        r.conflictsMessage = "--%1 names a beam's snapshots (one by one each is named after its file): it cannot be "
                             "combined with --%2";
    }
    {
        OptionRow &r = valued("speed", "速度", "Speed", Type::Integer, "N",
                              "Steps per second (速度); without it there is no pause.", speedProblem);
        r.least = std::numeric_limits<std::int32_t>::min();
        r.defaultText = [] { return QStringLiteral("1000"); };
        r.unit = "steps/s";
        r.preset = Preset::Panel;
    }

    // Which points are drawn, and in which plane.
    {
        OptionRow &r = valued("plane", "平面", "Plane", Type::Choice, "xy|xz|yz",
                              "The plane drawn: xy (default), xz or yz; the sphere's centre is given in it.",
                              planeProblem);
        r.field = &PanelTexts::PlaneBox;
        r.choices = planes;
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = valued("first-step", "首步", "First step", Type::Integer, "N",
                              "The file's point drawn at step 0 (default {default}).", integerProblem);
        r.field = &PanelTexts::FirstStepEdit;
        r.unit = "steps";
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = valued("step-stride", "步距", "Step stride", Type::Integer, "K",
                              "Step s draws the file's point N + s * K (default {default}).", integerProblem);
        r.least = 1;
        r.field = &PanelTexts::StepStrideEdit;
        r.unit = "steps";
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = flag("unwrap", "展开", "Unwrap",
                            "Unwrap periodic many-particle files without image flags (dumps, extended XYZ with "
                            "Lattice=, H5MD with box/edges) by the minimum image from each step's box; image flags "
                            "always unwrap.");
        r.modes = OptionRow::Render | OptionRow::Check;
        r.preset = Preset::Groups;
        r.needs = {"periodic"};
        r.needsMessage = "--%1 unwraps periodic boxes: it needs a dump, XYZ or H5MD file among the files";
    }
    {
        OptionRow &r = flag("fit", "适合", "Fit",
                            "Set the x and y ranges to the points drawn, with a margin, at one scale.");
        r.conflicts = {"x-start", "x-end", "y-start", "y-end"};
        r.conflictsMessage = "--%1 sets the ranges: it cannot be combined with --%2";
    }
    valued("picture", "存图", "Save picture", Type::File, "file",
           "Save the final picture; the format follows the extension: .jpg, .bmp or .png, or a vector figure: .svg "
           "or .pdf.",
           nullptr);
    {
        OptionRow &r = valued("columns", "", "", Type::Text, "ROLE=NAME,...",
                              "Long tables: the columns of the particle, step (or time), x, y and z, where the "
                              "header's names are not recognised: particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME (any "
                              "of them); particle=none reads the table as one trajectory.",
                              columnsProblem);
        r.modes = OptionRow::Render | OptionRow::Check;
        r.needs = {"table"};
        r.needsMessage = "--%1 names a long table's columns: it needs a .csv, .tsv or .txt table among the files";
    }

    // Trails and colour.
    {
        OptionRow &r = valued("trail", "尾迹", "Trail", Type::Integer, "N",
                              "Keep each point for the last N steps only ({default}, the default: the whole path).",
                              integerProblem);
        r.defaultText = [] { return QString::number(TrailColourSettings().trail.length); };
        r.unit = "steps";
        r.preset = Preset::Groups;
    }
    flag("fade", "渐隐", "Fade", "Fade each point toward the background as it ages within its trail.").preset =
        Preset::Groups;
    flag("head", "标头", "Head", "Mark each trajectory's current point with a 3 x 3 dot.").preset = Preset::Groups;
    {
        OptionRow &r = valued("color-by", "着色", "Colour by", Type::Text, "file|step|speed|z|NAME",
                              "What colour shows: file (default, the file colours), step, speed (distance to the "
                              "previous point per step), z (the data's z, in every plane), or a quantity the data "
                              "carries.",
                              colourByProblem);
        r.defaultText = [] { return TrailColourSettings().colourBy; };
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = valued("colormap", "色图", "Colour map", Type::Choice, "name",
                              "Colour map of a quantity: {choices} (default {default}). On the white field turbo "
                              "shows every value; grey ends in white, where the highest values vanish.",
                              colourMapProblem);
        r.defaultText = [] { return ColourMap::nameOf(TrailColourSettings().colourMap); };
        r.choices = ColourMap::names;
        r.preset = Preset::Groups;
        r.needs = {"quantity"};
        r.needsMessage = "--%1 maps a quantity's values: it needs --color-by step, speed, z or a data column";
    }
    {
        OptionRow &r = valued("color-range", "范围", "Range", Type::Pair, "A:B",
                              "The quantity's values at the ends of the map (default: the drawing's minimum and "
                              "maximum).",
                              colourRangeProblem);
        r.preset = Preset::Groups;
        r.needs = {"quantity"};
        r.needsMessage = "--%1 spans a quantity's values: it needs --color-by step, speed, z or a data column";
    }
    {
        OptionRow &r = valued("colorbar", "色标", "Key", Type::Choice, "corner",
                              "Where the colour bar of a quantity (or the legend) stands: {choices} (default "
                              "{default}); never over the inset.",
                              cornerProblem);
        r.defaultText = [] { return OverlaySettings::nameOf(OverlaySettings().corner); };
        r.choices = OverlaySettings::cornerNames;
        r.preset = Preset::Groups;
        r.needs = {"quantity", "legend"};
        r.needsMessage = "--%1 places the colour bar of a quantity or the legend: it needs --color-by with a "
                         "quantity, or --legend";
    }
    {
        OptionRow &r = flag("legend", "图例", "Legend",
                            "Colouring by file: a legend of the files' colours and names (up to 16).");
        r.preset = Preset::Groups;
        r.conflicts = {"quantity"};
        r.conflictsMessage = "--%1 names the files' colours; with --color-by colour shows a quantity, on its colour "
                             "bar";
    }
    {
        OptionRow &r = flag("box", "盒", "Box",
                            "The periodic box of the first listed file that has one (a dump's, Lattice=, H5MD's "
                            "box/edges), as it is at the step shown.");
        r.preset = Preset::Groups;
        r.needs = {"periodic"};
        r.needsMessage = "--%1 draws a periodic box: it needs a dump, XYZ or H5MD file among the files";
    }
    {
        OptionRow &r = valued("title", "标题", "Title", Type::Text, "text", "A title in the picture's top margin.",
                              nullptr);
        r.defaultText = [] { return OverlaySettings().title; };
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = valued("time-label", "时标", "Time", Type::Text, "format",
                              "The time in the top margin, e.g. \"t = %.3f s\": one of %f, %.Nf, %g, %.Ng, %e, %.Ne "
                              "for the number (the file's own time where it tells one, else its own step number or "
                              "the point times --dt), %% for a percent sign.",
                              timeLabelProblem);
        r.defaultText = [] { return OverlaySettings().timeFormat; };
        r.preset = Preset::Groups;
    }
    {
        OptionRow &r = valued("dt", "时步", "dt", Type::Seconds, "seconds",
                              "Seconds between two points of the files, or per step number of a file that numbers "
                              "its steps without times (default {default}).",
                              positiveSecondsProblem);
        r.defaultText = [] { return QString::number(OverlaySettings().dt); };
        r.unit = "s";
        r.preset = Preset::Groups;
        r.needs = {"time-label"};
        r.needsMessage = "--%1 is the time label's step: give --time-label too";
    }

    // The film, and the size of the pictures written.
    valued("video", "", "", Type::File, "file",
           "Also make a film of the drawing; the format follows the extension: .mp4 (H.264), .webm (VP9) or .gif "
           "(lossless).",
           nullptr);
    {
        OptionRow &r = valued("fps", "", "", Type::Whole, "F",
                              "Film: frames per second, 1 to 120, a GIF's up to 50 (default {default}).",
                              wholeProblem);
        r.least = 1;
        r.most = 120;
        r.defaultText = [] { return QStringLiteral("25"); };
        r.unit = "frames/s";
        r.needs = {"video"};
    }
    {
        OptionRow &r = valued("every", "", "", Type::Whole, "N",
                              "Film: a frame every N steps, and one at the last step (default {default}).",
                              wholeProblem);
        r.least = 1;
        r.most = PointsPerTrajectory - 1;
        r.defaultText = [] { return QStringLiteral("1"); };
        r.unit = "steps";
        r.needs = {"video"};
    }
    {
        OptionRow &r = valued("scale", "", "", Type::Whole, "K",
                              "Enlarge the film and --picture K times, 1 to 4, every point a K x K square (default: "
                              "2 for .mp4 and .webm, 1 for .gif and --picture).",
                              wholeProblem);
        r.least = PixelScale::MinFactor;
        r.most = PixelScale::MaxFactor;
        r.needs = {"video", "picture"};
        r.conflicts = {"size"};
        r.conflictsMessage = "--%1 and --%2 cannot be combined: --size chooses the enlargement";
    }
    {
        OptionRow &r = valued("size", "", "", Type::Pair, "WxH",
                              "Make the film, --picture and the snapshots W x H pixels, the picture enlarged by the "
                              "largest whole factor that fits and centred (e.g. 1920x1080; even sides for .mp4 and "
                              ".webm).",
                              sizeProblem);
        r.needs = {"video", "picture", "snapshots"};
    }
    {
        OptionRow &r = valued("hold", "", "", Type::Seconds, "S",
                              "Film: seconds the last frame stays, 0 for none (default {default}).", holdProblem);
        r.least = 0;
        r.most = 3600;
        r.defaultText = [] { return QStringLiteral("1"); };
        r.unit = "s";
        r.needs = {"video"};
    }

    // The check mode, and the windows' language.
    for (OptionRow *r : {&flag("check", "", "", "Tell for each file how many points a drawing uses and why reading "
                                                "stopped."),
                         &flag("points", "", "", "With --check: print the points as read, one per line.")}) {
        r->modes = OptionRow::Check;
        r->drawing = false;
    }
    {
        OptionRow &r = valued("lang", "", "", Type::Choice, "language",
                              "Language of the windows: en or zh (default: Chinese under the C locale or a Chinese "
                              "desktop, English otherwise). Printed output is always English.",
                              nullptr);
        r.modes = OptionRow::Render | OptionRow::Check;
        r.drawing = false;
    }
    Q_ASSERT(t.size() <= 64);
    return t;
}();

} // namespace

const std::vector<OptionRow> &rows() { return table; }

const OptionRow *find(const QString &name)
{
    for (const OptionRow &r : table) {
        if (name == QLatin1String(r.name))
            return &r;
    }
    return nullptr;
}

const OptionRow &row(const QString &name)
{
    if (const OptionRow *r = find(name))
        return *r;
    throw VelliskError(QStringLiteral("No option named '%1'").arg(name));
}

std::vector<const OptionRow *> presetRows(OptionRow::Preset preset)
{
    std::vector<const OptionRow *> found;
    for (const OptionRow &r : table) {
        if (r.preset == preset)
            found.push_back(&r);
    }
    return found;
}

} // namespace OptionTable
