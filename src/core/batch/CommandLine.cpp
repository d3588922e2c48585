#include "CommandLine.h"

#include "AppInfo.h"
#include "BatchHost.h"
#include "DrawCommands.h"
#include "FieldConversion.h"
#include "FileCheck.h"
#include "FilePaths.h"
#include "NameOrder.h"
#include "PictureWriter.h"
#include "VelliskError.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace CommandLine {

namespace {

// A panel field given as an option: its name, its field and what it is.
struct FieldOption
{
    const char *name;
    QString PanelTexts::*field;
    const char *description;
};

const FieldOption fieldOptions[] = {
    {"x-start", &PanelTexts::XSLEdit, "Left end of the x range (X范围, default 0.2)."},
    {"x-end", &PanelTexts::XELEdit, "Right end of the x range (default 1.3)."},
    {"y-start", &PanelTexts::YSLEdit, "Lower end of the y range (Y范围, default 0.2)."},
    {"y-end", &PanelTexts::YELEdit, "Upper end of the y range (default 1.3)."},
    {"sphere-x", &PanelTexts::SXEdit, "x of the sphere's centre (球心, default 0.75)."},
    {"sphere-y", &PanelTexts::SYEdit, "y of the sphere's centre (default 0.5)."},
    {"sphere-radius", &PanelTexts::SREdit, "Radius of the sphere (半径, default 0.032)."},
    {"inset-left", &PanelTexts::LXEdit, "Inset's left edge, in picture widths (左上, default 0.75)."},
    {"inset-top", &PanelTexts::LYEdit, "Inset's top edge, in picture widths (default 0.0)."},
    {"inset-side", &PanelTexts::SLEdit, "Inset's side, in picture widths (边长, default 0.25)."},
    {"inset-x-start", &PanelTexts::LXSLEdit, "Left end of the inset's x range (default 0.7)."},
    {"inset-x-end", &PanelTexts::LXELEdit, "Right end of the inset's x range (default 0.8)."},
    {"inset-y-start", &PanelTexts::LYSLEdit, "Lower end of the inset's y range (default 0.45)."},
    {"inset-y-end", &PanelTexts::LYELEdit, "Upper end of the inset's y range (default 0.55)."},
};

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

void addRenderOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("render"), QStringLiteral("Render the files without a window, then exit.")});
    parser.addOption({QStringLiteral("one-by-one"),
                      QStringLiteral("Draw the files one after another instead of as a beam (束流 unchecked).")});
    for (const FieldOption &o : fieldOptions)
        parser.addOption({QString::fromLatin1(o.name), QString::fromUtf8(o.description), QStringLiteral("number")});
    parser.addOption({QStringLiteral("inset"), QStringLiteral("Draw the magnified inset (局部图).")});
    parser.addOption({QStringLiteral("snapshots"),
                      QStringLiteral("Write a JPEG snapshot every N steps (连存 点间隔)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("stride"), QStringLiteral("Beam: take every N-th file (线间隔)."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("extra-name"),
                      QStringLiteral("Beam: extra name part of the snapshot names (附加名字)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("speed"),
                      QStringLiteral("Steps per second (速度); without it there is no pause."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("picture"),
                      QStringLiteral("Save the final picture; the format follows the extension: .jpg, .bmp or .png."),
                      QStringLiteral("file")});
}

void addCheckOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("check"),
                      QStringLiteral("Tell for each file how many points a drawing uses and why reading stopped.")});
    parser.addOption({QStringLiteral("points"), QStringLiteral("With --check: print the points as read, one per line.")});
}

PictureWriter::Format pictureFormat(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return PictureWriter::Format::Jpeg;
    if (ext == QLatin1String("bmp"))
        return PictureWriter::Format::Bmp;
    if (ext == QLatin1String("png"))
        return PictureWriter::Format::Png;
    throw VelliskError(QStringLiteral("'%1': the picture's name must end in .jpg, .bmp or .png").arg(fileName));
}

// A progress line, rewritten in place, only when standard error is a terminal.
class Progress
{
public:
    Progress() : m_terminal(::isatty(STDERR_FILENO) == 1) { m_clock.start(); }
    // The line ends showing where the run got to.
    ~Progress()
    {
        if (m_shown)
            std::fprintf(stderr, "\r%s\x1b[K\n", m_last.toLocal8Bit().constData());
    }
    void show(const QString &text)
    {
        if (!m_terminal)
            return;
        m_last = text;
        if (m_shown && m_clock.elapsed() < 100)
            return;
        m_clock.restart();
        m_shown = true;
        std::fprintf(stderr, "\r%s\x1b[K", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }

private:
    bool m_terminal;
    bool m_shown = false;
    QString m_last;
    QElapsedTimer m_clock;
};

int runRender(const QCommandLineParser &parser)
{
    BatchHost::Settings settings;
    for (const FieldOption &o : fieldOptions) {
        if (parser.isSet(QString::fromLatin1(o.name)))
            settings.texts.*o.field = parser.value(QString::fromLatin1(o.name));
    }
    settings.insetOn = parser.isSet(QStringLiteral("inset"));
    settings.extraName = parser.value(QStringLiteral("extra-name"));

    QStringList files;
    for (const QString &name : parser.positionalArguments()) {
        if (!FilePaths::IsDataFileName(name)) {
            err() << name << ": skipped, not a .dat or .DAT file\n";
            continue;
        }
        // Kept in the list like any entry whose file has gone: it takes its
        // place and colour but draws nothing.
        if (!FilePaths::isExistingFile(name))
            err() << name << ": not an existing file, draws nothing\n";
        files.append(name);
    }
    err().flush();
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to render"));
    // The list keeps its entries sorted, and a file's colour and its turn
    // follow its place there, not the order the names were given in.
    NameOrder::sort(files);

    QString picture;
    if (parser.isSet(QStringLiteral("picture"))) {
        picture = parser.value(QStringLiteral("picture"));
        pictureFormat(picture);
    }

    settings.snapshotsOn = parser.isSet(QStringLiteral("snapshots"));
    settings.beam = !parser.isSet(QStringLiteral("one-by-one"));
    BatchHost host(settings, files);
    // The files enter the list as the open command adds them.
    host.ReloadPending = 1;
    if (settings.snapshotsOn)
        host.Run.SnapshotInterval = FieldConversion::toInteger(parser.value(QStringLiteral("snapshots")));
    if (parser.isSet(QStringLiteral("stride")))
        host.Run.FileStride = FieldConversion::toInteger(parser.value(QStringLiteral("stride")));

    Progress progress;
    host.onStep = [&](long long steps) {
        if (settings.beam)
            progress.show(QStringLiteral("step %1/801").arg(steps));
        else
            progress.show(QStringLiteral("file %1/%2, step %3/801")
                              .arg(host.Run.FileNumber + 1)
                              .arg(files.size())
                              .arg((steps - 1) % 801 + 1));
    };

    // As "全绘": reset the picture, turn the speed into the pause, draw.
    host.resetPicture();
    if (parser.isSet(QStringLiteral("speed")))
        DrawCommands::setDelayFromSpeed(parser.value(QStringLiteral("speed")), host.Run.DelayMs);
    host.draw();

    if (!picture.isEmpty())
        PictureWriter::write(host.picture().image(), picture, pictureFormat(picture));
    return 0;
}

int runCheck(const QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw VelliskError(QStringLiteral("No data files to check"));
    const bool withPoints = parser.isSet(QStringLiteral("points"));
    int status = 0;
    for (const QString &name : files) {
        if (!FileCheck::report(out(), name, withPoints).yieldsPoint())
            status = 1;
    }
    out().flush();
    return status;
}

// Parses and runs one mode; every error ends it with its text on standard
// error and a non-zero status, never a message box.
template <typename Run>
int runMode(const QStringList &arguments, void (*addOptions)(QCommandLineParser &), Run run)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    if (!parser.parse(arguments)) {
        err() << parser.errorText() << '\n' << "Try 'vellisk --help'.\n";
        err().flush();
        return 2;
    }
    try {
        return run(parser);
    } catch (const VelliskError &e) {
        out().flush();
        err() << VelliskError::reportText(e.message()) << '\n';
    } catch (const std::exception &e) {
        err() << e.what() << '\n';
    }
    err().flush();
    return 1;
}

} // namespace

Mode modeOf(int argc, char **argv)
{
    // --help and --version win wherever they stand, so that
    // "vellisk --render --help" shows the options instead of failing on them.
    Mode mode = Mode::Windows;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Mode::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Mode::Version;
        if (mode != Mode::Windows)
            continue;
        if (std::strcmp(argv[i], "--render") == 0)
            mode = Mode::Render;
        else if (std::strcmp(argv[i], "--check") == 0)
            mode = Mode::Check;
    }
    return mode;
}

QStringList windowFiles(const QStringList &arguments)
{
    QStringList files;
    bool onlyFiles = false;
    for (const QString &a : arguments.mid(1)) {
        if (!onlyFiles && a == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        if (FilePaths::IsDataFileName(a))
            files.append(a);
    }
    return files;
}

int render(const QStringList &arguments) { return runMode(arguments, addRenderOptions, runRender); }

int check(const QStringList &arguments) { return runMode(arguments, addCheckOptions, runCheck); }

int help()
{
    QCommandLineParser parser;
    addRenderOptions(parser);
    addCheckOptions(parser);
    out() << "Usage: vellisk [FILE.dat...]\n"
             "       vellisk --render [options] FILE.dat...\n"
             "       vellisk --check [--points] FILE...\n\n"
             "Without options the windows open with the data files in the list.\n"
             "--render runs the same animation without a window and writes the\n"
             "snapshot series (and --picture); options left out take the panel's\n"
             "defaults: beam mode, no snapshots, no inset, no pause.\n\n";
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
