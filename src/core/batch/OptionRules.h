#pragma once

class QCommandLineParser;

// What the options of --render and --check need and what they cannot be
// combined with:
// an option that could not take effect is a usage error naming what it
// needs, never accepted silently. The rules are one table of data.
namespace OptionRules {

// Throws UsageError for the first rule the options break.
void check(const QCommandLineParser &parser);

} // namespace OptionRules
