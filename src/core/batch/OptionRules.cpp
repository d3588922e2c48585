#include "OptionRules.h"

#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "UsageError.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace OptionRules {

namespace {

// A rule about `option`, when it is given: one of `needs` must be given too
// (none: it needs nothing), and none of `conflicts` may be. The message is
// the default one unless the rule words its own: %1 is the option, %2 what
// it needs ("--a, --b or --c") or the option it meets.
struct Rule
{
    const char *option;
    std::initializer_list<const char *> needs;
    std::initializer_list<const char *> conflicts;
    const char *message = nullptr;
};

// Conditions that are no option of their own. "quantity": --color-by with
// anything but "file", a quantity coloured, which a colour map, its range
// and its bar need. "table": a long table among the files named.
// "periodic": a dump, XYZ or H5MD file among them, which may hold a box.
constexpr const char *Quantity = "quantity";
constexpr const char *Table = "table";
constexpr const char *Periodic = "periodic";

const Rule rules[] = {
    {"fps", {"video"}, {}},
    {"every", {"video"}, {}},
    {"hold", {"video"}, {}},
    {"scale", {"video", "picture"}, {}},
    {"scale", {}, {"size"}, "--%1 and --%2 cannot be combined: --size chooses the enlargement"},
    {"size", {"video", "picture", "snapshots"}, {}},
    {"dt", {"time-label"}, {}, "--%1 is the time label's step: give --time-label too"},
    {"stride", {}, {"one-by-one"}, "--%1 takes every N-th file of a beam: it cannot be combined with --%2"},
    {"extra-name", {"snapshots"}, {}},
    {"extra-name", {}, {"one-by-one"},
     "--%1 names a beam's snapshots (one by one each is named after its file): it cannot be combined with --%2"},
    {"colormap", {Quantity}, {}, "--%1 maps a quantity's values: it needs --color-by step, speed, z or a data column"},
    {"color-range", {Quantity}, {},
     "--%1 spans a quantity's values: it needs --color-by step, speed, z or a data column"},
    {"colorbar", {Quantity, "legend"}, {},
     "--%1 places the colour bar of a quantity or the legend: it needs --color-by with a quantity, or --legend"},
    {"legend", {}, {Quantity},
     "--%1 names the files' colours; with --color-by colour shows a quantity, on its colour bar"},
    {"fit", {}, {"x-start", "x-end", "y-start", "y-end"}, "--%1 sets the ranges: it cannot be combined with --%2"},
    {"columns", {Table}, {}, "--%1 names a long table's columns: it needs a .csv, .tsv or .txt table among the files"},
    {"unwrap", {Periodic}, {}, "--%1 unwraps periodic boxes: it needs a dump, XYZ or H5MD file among the files"},
    {"box", {Periodic}, {}, "--%1 draws a periodic box: it needs a dump, XYZ or H5MD file among the files"},
};

// Asked of the options found, so that a mode without some option asks
// nothing of it.
bool given(const QCommandLineParser &parser, const char *name)
{
    if (std::strcmp(name, Quantity) == 0)
        return given(parser, "color-by") && parser.value(QStringLiteral("color-by")).trimmed() != QLatin1String("file");
    if (std::strcmp(name, Table) == 0 || std::strcmp(name, Periodic) == 0) {
        const bool table = std::strcmp(name, Table) == 0;
        const QStringList names = parser.positionalArguments();
        return std::any_of(names.begin(), names.end(), [table](const QString &n) {
            const std::optional<ParticleEntry> entry = ParticleEntry::parse(n);
            const ParticleFormats::Kind kind = ParticleFormats::kindOf(entry ? entry->file : n);
            using Kind = ParticleFormats::Kind;
            return table ? kind == Kind::LongTable : kind == Kind::Dump || kind == Kind::Xyz || kind == Kind::H5md;
        });
    }
    return parser.optionNames().contains(QString::fromLatin1(name));
}

// "--a", "--a or --b", "--a, --b or --c".
QString alternatives(std::initializer_list<const char *> names)
{
    QStringList options;
    for (const char *n : names)
        options << QStringLiteral("--") + QString::fromLatin1(n);
    const QString last = options.takeLast();
    return options.isEmpty() ? last : options.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

[[noreturn]] void broken(const Rule &rule, const QString &defaultMessage, const QString &other)
{
    const QString option = QString::fromLatin1(rule.option);
    const QString text = rule.message ? QString::fromLatin1(rule.message) : defaultMessage;
    throw UsageError(text.contains(QLatin1String("%2")) ? text.arg(option, other) : text.arg(option));
}

} // namespace

void check(const QCommandLineParser &parser)
{
    for (const Rule &rule : rules) {
        if (!given(parser, rule.option))
            continue;
        bool needMet = rule.needs.size() == 0;
        for (const char *need : rule.needs)
            needMet = needMet || given(parser, need);
        if (!needMet)
            broken(rule, QStringLiteral("--%1 needs %2"), alternatives(rule.needs));
        for (const char *conflict : rule.conflicts) {
            if (given(parser, conflict))
                broken(rule, QStringLiteral("--%1 cannot be combined with --%2"), QString::fromLatin1(conflict));
        }
    }
}

} // namespace OptionRules
