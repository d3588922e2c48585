/*
 * Holds each drawing option as an optional text in m_given, one slot per row of OptionTable in the
 * same order, and converts these texts into what the drawing takes. An empty slot stands for the
 * row's default, so whether an option was given and what it says are separate questions.
 * fromOptions fills the slots, then checks combinations, single values and range ends, in that
 * order. Later edits check less: set looks at its one value, setText and clear at nothing. The
 * conversions in the second half word no errors of their own and count on texts that have passed
 * the checks.
 */
#include "DrawingSettings.h"

#include "ColourMap.h"
#include "ColourRange.h"
#include "ColumnChoice.h"
#include "FieldConversion.h"
#include "FrameSizeText.h"
#include "InsetMap.h"
#include "OptionTable.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "PictureSurface.h"
#include "PlotMap.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Conditions that are no option of their own. "quantity": --color-by with
// anything but "file", a quantity coloured, which a colour map, its range
// and its bar need. "table": a long table among the files named.
// "periodic": a dump, XYZ or H5MD file among them, which may hold a box.
constexpr const char *Quantity = "quantity";
constexpr const char *Table = "table";
constexpr const char *Periodic = "periodic";
// "density": --color-by density.
constexpr const char *Density = "density";

QString optionText(const char *name) { return QStringLiteral("--") + QString::fromLatin1(name); }

// "--a", "--a or --b", "--a, --b or --c".
QString alternatives(const std::vector<const char *> &names)
{
    QStringList options;
    for (const char *n : names)
        options << optionText(n);
    // Needs at least one name, since takeLast must not meet an empty list. For a, b and c it takes
    // off "--c", joins the rest to "--a, --b" and puts " or " between the two.
    const QString last = options.takeLast();
    return options.isEmpty() ? last : options.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// A row may word its own message; a null one falls back to the default wording.
[[noreturn]] void broken(const OptionRow &row, const char *own, const QString &defaultMessage, const QString &other)
{
    const QString text = own ? QString::fromLatin1(own) : defaultMessage;
    // A row's own message may name just the option itself. The second argument is passed only
    // where the text has a place for it.
    throw UsageError(text.contains(QLatin1String("%2")) ? text.arg(row.optionName(), other)
                                                        : text.arg(row.optionName()));
}

void checkValue(const OptionRow &given, const QString &value, const QString &steps)
{
    // A row without a checking function accepts any text.
    if (!given.problemWith)
        return;
    // A frame interval is shorter than the drawing, however long it is told to be.
    OptionRow row = given;
    // The limit of "every" depends on the steps text, so it goes into the local copy; the table's
    // row is shared and stays as it is.
    if (std::strcmp(row.name, "every") == 0)
        row.most = OptionTable::everyMost(steps);
    if (const std::optional<QString> problem = row.problemWith(row, value))
        throw UsageError(QStringLiteral("--") + row.optionName() + QStringLiteral(": ") + *problem);
}

// Compared exactly: any other text, even an empty one, counts as on.
bool isOff(const QString &flagValue) { return flagValue == QLatin1String("false") || flagValue == QLatin1String("0"); }

} // namespace

DrawingSettings::DrawingSettings() : m_given(OptionTable::rows().size()) {}

// The slot number is the row's distance from the start of the table, so find has to point into the
// very vector that rows() returns. A name the table knows but does not mark as a drawing option is
// refused like an unknown one.
std::size_t DrawingSettings::indexOf(const QString &name)
{
    const OptionRow *row = OptionTable::find(name);
    if (!row || !row->drawing)
        throw UsageError(QStringLiteral("Unknown option '%1'").arg(name));
    return std::size_t(row - OptionTable::rows().data());
}

DrawingSettings DrawingSettings::fromOptions(const Options &options, const QStringList &files)
{
    DrawingSettings s;
    // An option named twice keeps its last value.
    for (const auto &[name, value] : options)
        s.m_given[indexOf(name)] = value;
    // Every option is checked before anything is drawn: first that it can
    // take effect, then its value.
    s.checkRules(files);
    const std::vector<OptionRow> &rows = OptionTable::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (s.m_given[i])
            checkValue(rows[i], *s.m_given[i], s.text(QStringLiteral("steps")));
    }
    // Comes last because it converts the range ends to numbers, which presumes that each has
    // passed its own check.
    s.checkRanges();
    return s;
}

// Tells whether the slot changed. A value equal to the default is still stored and counts as
// given, unlike in setText.
bool DrawingSettings::set(const QString &name, const QString &value)
{
    const std::size_t i = indexOf(name);
    // Checked before the slot is touched: a refused value throws and the old one stays.
    checkValue(OptionTable::rows()[i], value, text(QStringLiteral("steps")));
    if (m_given[i] == value)
        return false;
    m_given[i] = value;
    return true;
}

bool DrawingSettings::setText(const QString &name, const QString &text)
{
    const std::size_t i = indexOf(name);
    std::optional<QString> given;
    // Text equal to the default empties the slot. With a default of 5 and 8 stored, setting "5"
    // resets the slot and returns true; setting "5" again returns false.
    if (text != OptionTable::rows()[i].defaultValue())
        given = text;
    if (m_given[i] == given)
        return false;
    m_given[i] = std::move(given);
    return true;
}

bool DrawingSettings::clear(const QString &name)
{
    const std::size_t i = indexOf(name);
    if (!m_given[i])
        return false;
    m_given[i].reset();
    return true;
}

// True for a flag given as "false" too; isOn tells whether it is in effect.
bool DrawingSettings::isGiven(const QString &name) const { return m_given[indexOf(name)].has_value(); }

QString DrawingSettings::text(const QString &name) const
{
    const std::size_t i = indexOf(name);
    return m_given[i] ? *m_given[i] : OptionTable::rows()[i].defaultValue();
}

// Looks at the slot alone: a flag that was not given is off, whatever default its row has.
bool DrawingSettings::isOn(const QString &name) const
{
    const std::optional<QString> &value = m_given[indexOf(name)];
    return value && !isOff(*value);
}

// Lists the given options in table order, not in the order they were named, and leaves defaults
// out.
DrawingSettings::Options DrawingSettings::options() const
{
    Options given;
    const std::vector<OptionRow> &rows = OptionTable::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (m_given[i])
            given.append({rows[i].optionName(), *m_given[i]});
    }
    return given;
}

// Tells whether a condition or option is in effect. The four condition names are compared first
// because the table lookup at the end is meant for real options.
bool DrawingSettings::holds(const char *need, const QStringList &files) const
{
    // The option has to be given here; its default is not enough. The density test below reads the
    // text, default included.
    if (std::strcmp(need, Quantity) == 0)
        return isGiven(QStringLiteral("color-by"))
               && text(QStringLiteral("color-by")).trimmed() != QLatin1String("file");
    if (std::strcmp(need, Density) == 0)
        return text(QStringLiteral("color-by")).trimmed() == QLatin1String("density");
    if (std::strcmp(need, Table) == 0 || std::strcmp(need, Periodic) == 0) {
        const bool table = std::strcmp(need, Table) == 0;
        // One matching file is enough, and an empty list matches nothing.
        return std::any_of(files.begin(), files.end(), [table](const QString &n) {
            const std::optional<ParticleEntry> entry = ParticleEntry::parse(n);
            // An entry that names a particle inside a file is judged by that file, any other name
            // as it stands.
            const ParticleFormats::Kind kind = ParticleFormats::kindOf(entry ? entry->file : n);
            using Kind = ParticleFormats::Kind;
            return table ? kind == Kind::LongTable : kind == Kind::Dump || kind == Kind::Xyz || kind == Kind::H5md;
        });
    }
    const OptionRow &row = OptionTable::row(QString::fromLatin1(need));
    // A flag has to be on, while any other option counts once given, even with its default value.
    return row.type == OptionRow::Type::Flag ? isOn(row.optionName()) : isGiven(row.optionName());
}

void DrawingSettings::checkRules(const QStringList &files) const
{
    for (const OptionRow &row : OptionTable::rows()) {
        // A flag given as "false" does not hold, so its needs and conflicts are not looked at.
        if (!row.drawing || !holds(row.name, files))
            continue;
        // The needs are alternatives, one of which suffices. The empty list is tested apart
        // because any_of over nothing is false.
        const bool needMet =
            row.needs.empty() || std::any_of(row.needs.begin(), row.needs.end(),
                                             [&](const char *need) { return holds(need, files); });
        if (!needMet)
            broken(row, row.needsMessage, QStringLiteral("--%1 needs %2"), alternatives(row.needs));
        for (const char *conflict : row.conflicts) {
            if (holds(conflict, files))
                broken(row, row.conflictsMessage, QStringLiteral("--%1 cannot be combined with --%2"),
                       QString::fromLatin1(conflict));
        }
    }
}

void DrawingSettings::checkRanges() const
{
    // `scale` computes the scale from the two ends, as the mapping does.
    const auto check = [this](const char *start, const char *end, const std::function<float(float, float)> &scale) {
        const float from = FieldConversion::toDecimal(text(QString::fromLatin1(start)));
        const float to = FieldConversion::toDecimal(text(QString::fromLatin1(end)));
        // Compared after rounding to float, so different texts can be equal: 16777216 and 16777217
        // both become 16777216.
        if (from == to)
            throw UsageError(QStringLiteral("%1 and %2 are equal").arg(optionText(start), optionText(end)));
        try {
            // Called just for the error it may throw; the scale itself is dropped.
            scale(from, to);
        } catch (const VelliskError &) {
            throw UsageError(QStringLiteral("%1 and %2 are too close together: the picture's scale over them is "
                                            "beyond single precision")
                                 .arg(optionText(start), optionText(end)));
        }
    };
    // In the order the drawing would meet them.
    const float width = float(pictureSize().width());
    const float height = float(pictureSize().height());
    const float side = FieldConversion::toDecimal(text(QStringLiteral("inset-side")));
    const auto inset = [&](float a, float b) { return InsetMap::scale(side, a, b, width); };
    // All four pairs are checked, given or not, with defaults standing in for missing ends.
    check("x-start", "x-end", [&](float a, float b) { return PlotMap::scale(width, a, b); });
    check("y-start", "y-end", [&](float a, float b) { return PlotMap::scale(height, a, b); });
    check("inset-x-start", "inset-x-end", inset);
    check("inset-y-start", "inset-y-end", inset);
}

PanelTexts DrawingSettings::panelTexts() const
{
    PanelTexts t;
    // Rows tied to a panel field are copied here, the others by hand below. The swap for invert-y
    // has to stay after this loop, or the copying would overwrite it.
    for (const OptionRow &row : OptionTable::rows()) {
        if (row.field)
            t.*row.field = text(row.optionName());
    }
    t.Unwrap = isOn(QStringLiteral("unwrap"));
    t.BackgroundImage = text(QStringLiteral("background-image"));
    t.ImageExtent = text(QStringLiteral("image-extent"));
    t.HideBehindSphere = isOn(QStringLiteral("hide-behind-sphere"));
    t.Field.backgroundName = text(QStringLiteral("background")).trimmed();
    t.Field.sphere = !isOn(QStringLiteral("no-sphere"));
    t.Field.xTitle = text(QStringLiteral("x-title"));
    t.Field.yTitle = text(QStringLiteral("y-title"));
    // Turned over, the range's start maps to the top row: a reversed range.
    if (isOn(QStringLiteral("invert-y")))
        std::swap(t.YSLEdit, t.YELEdit);
    return t;
}

TrailColourSettings DrawingSettings::trailColour() const
{
    TrailColourSettings s;
    s.trail.length = integer(QStringLiteral("trail"));
    s.trail.fade = isOn(QStringLiteral("fade"));
    s.trail.head = isOn(QStringLiteral("head"));
    s.marks.pointSize = integer(QStringLiteral("point-size"));
    s.marks.lines = isOn(QStringLiteral("lines"));
    s.marks.lineWidth = integer(QStringLiteral("line-width"));
    // Trimmed as in holds, so that the rules and the drawing see the same word.
    s.colourBy = text(QStringLiteral("color-by")).trimmed();
    // value() throws when the name is not a known map, so the text must have been checked before.
    s.colourMap = ColourMap::named(text(QStringLiteral("colormap"))).value();
    s.densityLog = text(QStringLiteral("density-scale")) == QLatin1String("log");
    if (isGiven(QStringLiteral("color-range"))) {
        // "0:5" splits into "0" and "5". value() gives an empty text for a missing end instead of
        // reading past the list.
        const QStringList ends = text(QStringLiteral("color-range")).split(QLatin1Char(':'));
        s.range = ColourRange::fromEnds(ends.value(0), ends.value(1));
    }
    OverlaySettings &o = s.overlays;
    o.title = text(QStringLiteral("title"));
    o.timeFormat = text(QStringLiteral("time-label"));
    o.dt = seconds(QStringLiteral("dt"));
    // The corner is handed back through the second argument.
    OverlaySettings::cornerNamed(text(QStringLiteral("colorbar")), o.corner);
    o.legend = isOn(QStringLiteral("legend"));
    o.box = isOn(QStringLiteral("box"));
    o.insetFrame = isOn(QStringLiteral("inset-frame"));
    return s;
}

std::optional<ColumnChoice> DrawingSettings::columns() const
{
    if (!isGiven(QStringLiteral("columns")))
        return std::nullopt;
    return ColumnChoice::parse(text(QStringLiteral("columns")));
}

// None when the option is not given, and also when its text does not parse as a size.
std::optional<QSize> DrawingSettings::frameSize() const
{
    if (!isGiven(QStringLiteral("size")))
        return std::nullopt;
    return FrameSizeText::parse(text(QStringLiteral("size")));
}

QSize DrawingSettings::pictureSize() const
{
    // The fallback comes from the picture's own constants, not from the option's default text.
    if (!isGiven(QStringLiteral("picture-size")))
        return QSize(PictureSurface::DefaultWidth, PictureSurface::DefaultHeight);
    return FrameSizeText::parse(text(QStringLiteral("picture-size"))).value();
}

int DrawingSettings::integer(const QString &name) const
{
    const OptionRow &row = OptionTable::rows()[indexOf(name)];
    const QString value = text(name);
    // The fields' syntax for the panel's integers; the film's are plain.
    return row.type == OptionRow::Type::Integer ? FieldConversion::toInteger(value) : value.toInt();
}

// Text that is not a number gives 0.
double DrawingSettings::seconds(const QString &name) const { return text(name).trimmed().toDouble(); }
