#pragma once

#include <QStringList>

class DrawingSettings;
class QCommandLineParser;
class QTextStream;

// "vellisk --render": the animation drawn without a window from the
// settings given, its snapshot series and final picture written, a
// progress line shown while it runs.
namespace RenderRun {

// The options of --render, each a row of the OptionTable.
void addOptions(QCommandLineParser &parser);
// The run of the settings and files the options give.
int run(const QCommandLineParser &parser, QTextStream &err);

// Draws the entries named; returns the exit status; throws VelliskError for
// what stops the run (UsageError for a setting that cannot take effect).
// Files skipped are told on `err`.
int run(const DrawingSettings &settings, const QStringList &names, QTextStream &err);

} // namespace RenderRun
