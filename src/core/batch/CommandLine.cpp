/*
 * Picks the program's mode from the raw arguments and runs the modes that need no window. modeOf()
 * and languageOf() scan argv by hand, while render() and check() go through runMode(), which sets
 * up the mode's parser and turns exceptions into text on standard error. The exit status is 0 for
 * success, 1 for a failed run or check and 2 for wrong usage. Standard output and standard error
 * each have one shared stream, made on first use.
 */
#include "CommandLine.h"

#include "AppInfo.h"
#include "ColumnsOption.h"
#include "CommandLineOptions.h"
#include "FileCheck.h"
#include "NamedFiles.h"
#include "OptionRow.h"
#include "RenderRun.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstring>

namespace CommandLine {

namespace {

// The stream buffers its text, so a message shows only after a flush or once the buffer fills.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// One bad file does not end the check: the loop goes on, and the status is 1 if any file was
// refused or yielded no point.
int runCheck(const QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to check"));
    const bool withPoints = parser.isSet(QStringLiteral("points"));
    const DrawingSettings settings = CommandLineOptions::settingsOf(parser);
    // Must come before the loop, since the reports read the long tables with this choice.
    ColumnsOption::apply(settings, files);
    int status = 0;
    for (const QString &name : files) {
        // What is a data file is the list's test, as for --render: a
        // compressed or foreign file is not read as numbers.
        if (!NamedFiles::takesName(name)) {
            // Flushing the reports so far first keeps this message in its place among them when
            // both streams go to one terminal.
            out().flush();
            err() << NamedFiles::notADataFile(name) << '\n';
            err().flush();
            status = 1;
        } else if (!FileCheck::report(out(), name, withPoints, settings.isOn(QStringLiteral("unwrap"))).yieldsPoint()) {
            status = 1;
        }
    }
    out().flush();
    return status;
}

// Parses and runs one mode; every error ends it with its text on standard
// error and a non-zero status, never a message box.
template <typename Run>
int runMode(const QStringList &arguments, OptionRow::Mode mode, Run run)
{
    QCommandLineParser parser;
    // Makes -lang mean --lang; by default Qt would split it into the short options l, a, n and g.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    CommandLineOptions::add(parser, mode);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    try {
        // Inside the try because reading option values may throw as well as the run itself.
        return run(parser);
    } catch (const UsageError &e) {
        // Caught ahead of the general handler so that wrong usage ends with status 2 and the hint
        // to try --help, not with status 1.
        return usageError(e.message());
    } catch (const std::exception &e) {
        return runError(VelliskError::messageOf(e));
    }
}

} // namespace

// Scans the arguments without a parser. The first of --render and --check sets the mode, but the
// scan goes on, as a later --help or --version still overrides it and a later option may conflict.
// For example, --check --points gives Check, while --render --points and --points alone both give
// Conflict.
Mode modeOf(int argc, char **argv)
{
    // --help and --version win wherever they stand, so that
    // "vellisk --render --help" shows the options instead of failing on them.
    Mode mode = Mode::Windows;
    bool render = false;
    bool check = false;
    bool points = false;
    for (int i = 1; i < argc; ++i) {
        // What follows "--" is a file name, even one spelled like an option.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Mode::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Mode::Version;
        render = render || std::strcmp(argv[i], "--render") == 0;
        check = check || std::strcmp(argv[i], "--check") == 0;
        points = points || std::strcmp(argv[i], "--points") == 0;
        // Only the mode is settled by now; the flags above are still gathered for the conflict
        // test after the loop.
        if (mode != Mode::Windows)
            continue;
        if (std::strcmp(argv[i], "--render") == 0)
            mode = Mode::Render;
        else if (std::strcmp(argv[i], "--check") == 0)
            mode = Mode::Check;
    }
    // Options of one mode given to another: never a window.
    if ((check && render) || (points && !check))
        return Mode::Conflict;
    return mode;
}

int conflict(const QStringList &arguments)
{
    // Since --points is allowed beside --check, a conflict with --check among the options must
    // come from --render; without it, --points is the stray one.
    const bool check = arguments.contains(QLatin1String("--check"));
    return usageError(check ? QStringLiteral("--check cannot be combined with --render")
                            : QStringLiteral("--points works only with --check"));
}

int usageError(const QString &message)
{
    out().flush();
    err() << "vellisk: " << VelliskError::reportText(message) << '\n' << "Try 'vellisk --help'.\n";
    err().flush();
    return 2;
}

int runError(const QString &message)
{
    out().flush();
    err() << "vellisk: " << VelliskError::reportText(message) << '\n';
    err().flush();
    return 1;
}

// Returns an empty string when no language is given. The last --lang wins, but each value is
// tested as it is met, so --lang=fr --lang=en still throws.
QString languageOf(int argc, char **argv)
{
    QString language;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        const char *value = nullptr;
        if (std::strcmp(argv[i], "--lang") == 0 || std::strcmp(argv[i], "-lang") == 0)
            value = i + 1 < argc ? argv[++i] : "";
        else if (std::strncmp(argv[i], "--lang=", 7) == 0)
            value = argv[i] + 7;
        else
            continue;
        if (std::strcmp(value, "en") != 0 && std::strcmp(value, "zh") != 0)
            throw VelliskError(QStringLiteral("--lang takes en or zh, not '%1'").arg(QString::fromLocal8Bit(value)));
        language = QString::fromLatin1(value);
    }
    return language;
}

QStringList windowFiles(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The windows' own options; their values name no file.
    parser.addOption({QStringLiteral("lang"), QStringLiteral("The windows' language."), QStringLiteral("en|zh")});
    // Unknown options are told, and the windows open all the same. The
    // words are English, as all the program prints: Qt's parser would word
    // them in the windows' language, whose translation is installed by now.
    if (!parser.parse(arguments)) {
        // Empty when parsing failed for another reason, such as --lang without a value; then the
        // parser's own text is used.
        const QStringList unknown = parser.unknownOptionNames();
        err() << "vellisk: "
              << (unknown.isEmpty()      ? parser.errorText()
                  : unknown.size() == 1 ? QStringLiteral("Unknown option '%1'.").arg(unknown.first())
                                        : QStringLiteral("Unknown options: %1.").arg(unknown.join(QStringLiteral(", "))))
              << '\n';
    }
    // Qt's parser keeps collecting positional arguments past an unknown option, so the files named
    // beside one still reach the list.
    return NamedFiles::take(parser.positionalArguments(), err()).entries;
}

int render(const QStringList &arguments)
{
    return runMode(arguments, OptionRow::Render,
                   [](const QCommandLineParser &parser) { return RenderRun::run(parser, err()); });
}

int check(const QStringList &arguments) { return runMode(arguments, OptionRow::Check, runCheck); }

int help()
{
    QCommandLineParser parser;
    // The mode values are combined as flags, so one list shows the options of both modes.
    CommandLineOptions::add(parser, OptionRow::Render | OptionRow::Check);
    out() << "Usage: vellisk [FILE...]\n"
             "       vellisk --render [options] FILE...\n"
             "       vellisk --render [options] FILE... --video OUT [--fps F] [--every N]\n"
             "               [--scale K | --size WxH] [--hold S]\n"
             "       vellisk --check [--points] FILE...\n\n"
             "Without options the windows open with the data files in the list.\n"
             "--render runs the same animation without a window and writes the\n"
             "snapshot series (and --picture, and with --video a film of the\n"
             "drawing); options left out take the panel's defaults: beam mode,\n"
             "no snapshots, no inset, no pause.\n\n"
             "A FILE is a .dat file (one trajectory: x y z per point), or a file of\n"
             "many particles that enters the list as one entry per particle: a long\n"
             "table (.csv, .tsv, .txt with a header row), a LAMMPS dump (.dump,\n"
             ".lammpstrj), XYZ (.xyz, .extxyz), each also compressed (.gz, .zst,\n"
             ".zstd), H5MD (.h5, .h5md), GROMACS (.xtc, .trr, .gro) or AMBER NetCDF\n"
             "(.nc, .ncdf).\n\n";
    // Qt's help text starts with a usage line and a blank line; leaving out these two keeps just
    // the option list, as the usage is already written above.
    out() << parser.helpText().section(QLatin1Char('\n'), 2);
    out().flush();
    return 0;
}

int version()
{
    out() << AppInfo::Title << '\n';
    out().flush();
    return 0;
}

} // namespace CommandLine
