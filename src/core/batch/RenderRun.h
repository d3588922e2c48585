#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>

class DrawingSettings;
class QCommandLineParser;
class QImage;
class QTextStream;

// "vellisk --render": the animation drawn without a window from the
// settings given, its snapshot series and final picture written, a
// progress line shown while it runs.
namespace RenderRun {

// What a program that runs the drawing itself (rather than the command line)
// takes part in.
struct Hooks
{
    // Called as the drawing moves on, with how far it is: film frames taken
    // and planned, else steps drawn of a beam's, else files drawn. It may
    // throw to stop the run; nothing is then written.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    // Takes the picture --picture names (a raster one) instead of its file.
    std::function<void(const QImage &picture)> picture;
    // The caller handles the interrupting signals itself (an interpreter
    // that turns them into its own exceptions, through progress): the
    // run's handlers, which end the process, are not installed.
    bool callerHandlesSignals = false;
};

// The options of --render, each a row of the OptionTable.
void addOptions(QCommandLineParser &parser);
// The run of the settings and files the options give.
int run(const QCommandLineParser &parser, QTextStream &err);

// Draws the entries named; returns the exit status; throws VelliskError for
// what stops the run (UsageError for a setting that cannot take effect).
// Files skipped are told on `err`.
int run(const DrawingSettings &settings, const QStringList &names, QTextStream &err, const Hooks &hooks = {});

} // namespace RenderRun
