#pragma once

#include "DrawingSettings.h"

class QCommandLineParser;

// The command line's options, each a row of the OptionTable: added to a
// parser for one mode, and what the parser found turned into a drawing's
// settings through DrawingSettings::fromOptions, so that the command line
// checks and words everything as any other user of the settings does.
namespace CommandLineOptions {

// The rows of the modes in `modes` (OptionRow::Mode), in the table's order.
void add(QCommandLineParser &parser, unsigned modes);

// The drawing's settings given; the files are the positional arguments.
// Throws UsageError.
DrawingSettings settingsOf(const QCommandLineParser &parser);

} // namespace CommandLineOptions
