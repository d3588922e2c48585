#pragma once

#include "ParticleTables.h"

#include <memory>

class TextBlocks;

// LAMMPS and LIGGGHTS text dumps (.dump, .lammpstrj, gzip or zstd too):
// snapshots of ITEM: TIMESTEP, NUMBER OF ATOMS, BOX BOUNDS (orthogonal,
// triclinic or general triclinic) and ATOMS with an id column and x y z,
// xu yu zu, or scaled xs ys zs (xsu ysu zsu) unscaled with the box. The
// TIME of dump_modify time yes labels the snapshot after it (else its
// TIMESTEP does); UNITS goes to the summary; other items, such as those of
// dump local, are passed over with their lines. The drawing step is the
// snapshot's place in the file; atoms come in any order. The file is read
// in blocks, the rows of each on every core, and reading stops once the last
// requested snapshot is complete. Other ATOMS columns are kept by name.
class DumpReader
{
public:
    explicit DumpReader(const StepSelection &selection);

    // Throws FormatError (with the snapshots before the fault) for bad input.
    std::shared_ptr<ParticleTables> read(const QString &fileName);
    std::shared_ptr<ParticleTables> read(TextBlocks &blocks, const QString &name);

private:
    StepSelection m_selection;
};
