#pragma once

#include "ColumnChoice.h"
#include "ParticleTables.h"
#include "RowParser.h"

#include <memory>

class TextBlocks;

// Long tables: one row per particle per step under a header row, in .csv,
// .tsv or whitespace-separated .txt files. Rows come in any order, so the
// whole file is read, on every core, but only the requested steps are kept.
// The drawing steps are the table's distinct step numbers in order (a step
// no row has is no drawing step); a table with a time and no step column
// orders its times instead, times a rounding apart being one step.
// Numeric columns other than the particle, step and point are kept by name.
// Without a particle column the table is one trajectory (particle 0); ids
// that are words are particles sorted as text. An empty or NaN coordinate is
// a gap: no point at that step. '#' lines are comments, a last one before
// the rows of numbers the header; rows of words right after the header
// (TrackMate's further header rows) are passed over.
class LongTableReader
{
public:
    LongTableReader(const StepSelection &selection, ColumnChoice choice = {});

    // Reads the named file, its separator chosen by its name: comma (or a
    // semicolon or tab when the header has no comma) for .csv, tab for .tsv,
    // blanks otherwise. Throws ColumnError when a needed column is not
    // recognised, FormatError (with the rows before the fault) for bad rows.
    std::shared_ptr<ParticleTables> read(const QString &fileName);
    // Whether the file's first line that is not blank is a header: it
    // holds a name that is not a number. A .txt file without one is some
    // other text, not a table.
    static bool startsWithHeader(const QString &fileName);

    // The same from blocks of text; name goes into the messages.
    std::shared_ptr<ParticleTables> read(TextBlocks &blocks, const QString &name, RowParser::Separator separator);

private:
    StepSelection m_selection;
    ColumnChoice m_choice;
};
