#include "CommandLine.h"
#include "ErrorReport.h"
#include "UAbout.h"
#include "UMain.h"
#include "FileListView.h"
#include "Language.h"
#include "FilePaths.h"
#include "UPic.h"
#include "VelliskError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {

// The arguments as text. One whose bytes are not valid in the file-name
// encoding could only be opened under a different name; it is left out.
QStringList faithfulArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        if (const auto text = FilePaths::decodeName(QByteArray(argv[i])))
            arguments.append(*text);
        else
            std::fprintf(stderr, "vellisk: left out '%s': not a valid name in the file-name encoding\n", argv[i]);
    }
    return arguments;
}

// Help, version, check and usage errors only print: they need no application object at
// all, which saves a third of their start-up.
int runText(CommandLine::Mode mode, int argc, char **argv)
{
    switch (mode) {
    case CommandLine::Mode::Check:
        return CommandLine::check(faithfulArguments(argc, argv));
    case CommandLine::Mode::Conflict:
        return CommandLine::conflict(faithfulArguments(argc, argv));
    case CommandLine::Mode::Version:
        return CommandLine::version();
    default:
        return CommandLine::help();
    }
}

// The render mode never opens a window and needs no display, only fonts for
// the frame's labels.
int runRender(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the program's own messages; Qt's remark that a
    // session has no runtime folder (none is used here) is not one of them.
    static const QtMessageHandler qtHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
                qtHandler(type, context, message);
        });
    QGuiApplication app(argc, argv);
    return CommandLine::render(faithfulArguments(argc, argv));
}

} // namespace

int main(int argc, char **argv)
{
    const CommandLine::Mode mode = CommandLine::modeOf(argc, argv);
    QString language;
    try {
        language = CommandLine::languageOf(argc, argv);
    } catch (const VelliskError &e) {
        // Help and version win over any other option, as everywhere.
        if (mode != CommandLine::Mode::Help && mode != CommandLine::Mode::Version) {
            std::fprintf(stderr, "vellisk: %s\nTry 'vellisk --help'.\n", qPrintable(e.message()));
            return 2;
        }
    }
    if (mode == CommandLine::Mode::Render)
        return runRender(argc, argv);
    if (mode != CommandLine::Mode::Windows)
        return runText(mode, argc, argv);

    QApplication app(argc, argv);
    // Chosen once: the windows are built in this language.
    Language::install(Language::chooseFromEnvironment(language));
    try {
        // The title is the main window's caption and every report's caption;
        // it is not the application's display name, which X11 window managers
        // would append to every window title.
        auto form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        auto form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        auto aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();

        // Files named on the command line ("open with") enter the list as
        // the open command adds them.
        const QStringList files = CommandLine::windowFiles(faithfulArguments(argc, argv));
        for (const QString &file : files)
            form1->ListView1->addEntry(file);
        if (!files.isEmpty())
            form1->ReloadPending = 1;

        form1->show();
        if (QScreen *screen = form1->screen())
            form1->move(screen->availableGeometry().center() - form1->frameGeometry().center() + form1->pos());
        QApplication::exec();
    } catch (const VelliskError &e) {
        ErrorReport::show(e.message());
    } catch (...) {
        ErrorReport::show(QString());
    }
    return 0;
}
