#pragma once

#include "ColumnChoice.h"
#include "ParticleTables.h"
#include "PointSelection.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The many-particle files that list entries stand for, each read once for
// the steps a drawing takes and shared by the entries of all its particles,
// on every thread. A file is read again when it changes on disk, when the
// steps asked for change, or when its columns are chosen anew; the few read
// last are kept, and a reading still held elsewhere (by a drawing of more
// files than that) is found again, not read again.
namespace ParticleStore {

struct Loaded
{
    // Never null. When reading failed part way, what was read before.
    std::shared_ptr<const ParticleTables> tables;
    // Empty when the file was read to its end (or to the last step asked
    // for); else the reader's message naming the file, line and reason.
    QString error;
};

// The steps a drawing with this selection takes from a many-particle file.
StepSelection stepsOf(const PointSelection &selection);

// The file read for those steps. Throws ColumnError when its columns are not
// recognised, VelliskError when it cannot be read at all.
Loaded load(const QString &file, const StepSelection &steps);

// The tables load() gives for the selection's steps, or none when the file
// cannot be read: its entries then give no point, as a data file that
// cannot be opened gives none.
std::shared_ptr<const ParticleTables> tablesOrNone(const QString &file, const PointSelection &selection);

// The rows of the tables load() gives, without holding them: known from an
// earlier reading, or read now. Throws as load() does.
std::int64_t rowsOf(const QString &file, const StepSelection &steps);

// The columns a long table is read with from now on (the user's choice);
// tables read with other columns are read again.
void setColumns(const QString &file, const ColumnChoice &columns);
ColumnChoice columnsOf(const QString &file);

// The files of the particle entries among `entries`, each once, in the
// order they first come.
QStringList filesOf(const QStringList &entries);

// The extra columns the files of particle entries among `entries` carry,
// each once, in the order the files first come, and "group" for a file of
// several particle groups; data files carry none. Files that cannot be read
// add nothing. A file's columns are remembered from any reading of it,
// whatever its steps, until it changes on disk or its columns are chosen
// anew: only a file never read is read here.
QStringList columnsCarried(const QStringList &entries, const StepSelection &steps);

// Called on the reading thread before each reading of a file (a reading
// kept is not one): for tests that count readings or check where they run.
using ReadHook = std::function<void(const QString &path)>;
void setReadHook(ReadHook hook);

// How many times the store has looked at a file on disk (to see whether it
// changed): for tests that check a drawing looks once per file, not once per
// entry.
std::uint64_t fileLooks();

// Forgets every table read.
void clear();

} // namespace ParticleStore
