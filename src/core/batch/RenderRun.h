#pragma once

class QCommandLineParser;
class QTextStream;

// "vellisk --render": the animation drawn without a window from the options
// given, its snapshot series and final picture written, a progress line
// shown while it runs.
namespace RenderRun {

void addOptions(QCommandLineParser &parser);
// --unwrap, which --check takes too.
void addUnwrapOption(QCommandLineParser &parser);
// Returns the exit status; throws VelliskError for what stops the run.
// Files skipped are told on `err`.
int run(const QCommandLineParser &parser, QTextStream &err);

} // namespace RenderRun
