/*
 * Moves options both ways between the table and the parser: rows become parser options for a mode,
 * and the options found become a drawing's settings.
 */
#include "CommandLineOptions.h"

#include "OptionTable.h"

#include <QCommandLineParser>

namespace CommandLineOptions {

void add(QCommandLineParser &parser, unsigned modes)
{
    for (const OptionRow &row : OptionTable::rows()) {
        if ((row.modes & modes) == 0)
            continue;
        QCommandLineOption option(row.optionName(), row.helpText());
        if (row.valueName)
            option.setValueName(QString::fromLatin1(row.valueName));
        parser.addOption(option);
    }
}

DrawingSettings settingsOf(const QCommandLineParser &parser)
{
    DrawingSettings::Options options;
    for (const QString &name : parser.optionNames()) {
        const OptionRow *row = OptionTable::find(name);
        // A repeated option is appended once per occurrence, each time with its last value: "--fps
        // 10 --fps 20" gives two entries of 20.
        if (row && row->drawing)
            options.append({name, row->valueName ? parser.value(name) : QString()});
    }
    return DrawingSettings::fromOptions(options, parser.positionalArguments());
}

} // namespace CommandLineOptions
