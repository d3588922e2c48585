#pragma once

#include "ParticleTables.h"

#include <memory>

// H5MD files (.h5, .h5md): what H5mdRowReader reads, read in a process of
// its own (vellisk-h5md-reader), so that a fault of the HDF5 library on a
// damaged file (a crash, a loop, a wait) is a fault of that file and not of
// the program. The process gets the open file (a regular file, never a FIFO
// or a device), is killed when it runs longer than the file's size can
// explain, and hands back the rows found through a file in memory; they are
// checked before the tables are built from them. Particles are named by
// group, then id. Only the requested samples are read, one hyperslab each,
// never the whole file.
class H5mdReader
{
public:
    explicit H5mdReader(const StepSelection &selection);

    // Throws FormatError (with the samples read before the fault) for a file
    // that is not a regular HDF5 file, has no /particles, whose datasets do
    // not fit, reach beyond the file or declare more than it holds, that
    // changes while it is read, or whose reading fails.
    std::shared_ptr<ParticleTables> read(const QString &fileName);

private:
    StepSelection m_selection;
};
