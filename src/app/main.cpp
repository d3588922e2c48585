#include "CommandLine.h"
#include "FilePaths.h"
#include "HeadlessQt.h"
#include "ProgramModule.h"
#include "VelliskError.h"
#include "WindowsEntry.h"

#include <QGuiApplication>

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
    HeadlessQt::prepare();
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
        if (mode != CommandLine::Mode::Help && mode != CommandLine::Mode::Version)
            return CommandLine::usageError(e.message());
    }
    if (mode == CommandLine::Mode::Render)
        return runRender(argc, argv);
    if (mode != CommandLine::Mode::Windows)
        return runText(mode, argc, argv);

    try {
        auto *const runWindows = reinterpret_cast<RunWindows *>(ProgramModule::resolve(
            VELLISK_WINDOWS_INSTALLED, VELLISK_WINDOWS_BUILT, VELLISK_BUILD_TREE, VELLISK_RUN_WINDOWS, "windows module"));
        const QStringList arguments = faithfulArguments(argc, argv);
        return runWindows(argc, argv, &arguments, &language);
    } catch (const std::exception &e) {
        return CommandLine::runError(VelliskError::messageOf(e));
    }
}
