#pragma once

#include <QStringList>

// The program's command line. Without options it starts the windows with the
// data files given in the list; --render and --check work without a display.
namespace CommandLine {

enum class Mode { Windows, Render, Check, Help, Version, Conflict };

// Decided from the raw arguments, before any application object exists.
Mode modeOf(int argc, char **argv);

// The windows' language asked for with "--lang en" or "--lang zh" ("en" or
// "zh"), empty when none is; any other value raises a VelliskError.
QString languageOf(int argc, char **argv);

// The entries named for the windows' list, full paths in the list's order.
// Unknown options, names that fail the data-file name test and missing
// files are told on standard error; the names are left out.
QStringList windowFiles(const QStringList &arguments);

// Each returns the process's exit status; errors go to standard error.
int render(const QStringList &arguments);
int check(const QStringList &arguments);
// Options of different modes together: a usage error, status 2.
int conflict(const QStringList &arguments);
int help();
// How every error that ends the program is told on standard error, in one
// form: "vellisk: " and the message as the windows' report words it; a
// mistake in the command line adds a pointer to --help and gives status 2,
// any other error status 1. Each returns that status.
int usageError(const QString &message);
int runError(const QString &message);
int version();

} // namespace CommandLine
