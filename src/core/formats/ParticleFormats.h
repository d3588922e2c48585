#pragma once

#include "ColumnChoice.h"
#include "ParticleTables.h"

#include <QString>

#include <memory>

// The many-particle formats, told apart by the file's name (ignoring case):
// long tables .csv, .tsv, .txt; LAMMPS dumps .dump, .lammpstrj; XYZ .xyz,
// .extxyz (each of these also compressed, .gz or .zst); H5MD .h5, .h5md;
// GROMACS .xtc, .trr, .gro; AMBER NetCDF .nc, .ncdf. The last three are
// read by processes of their own. Points held in memory (MemoryTables) are
// of a kind of their own, known by their name.
namespace ParticleFormats {

enum class Kind { None, LongTable, Dump, Xyz, H5md, Gromacs, AmberNetcdf, Memory };

Kind kindOf(const QString &fileName);

// Whether an existing file is one of them: of a known kind by name, and, for
// a .txt file, starting with a header (other .txt files are not tables).
bool isParticleFile(const QString &fileName);

// Reads a file of any of the formats. Throws ColumnError, FormatError (with
// what was read before the fault) or VelliskError (a file that cannot be
// opened, or of no known kind).
std::shared_ptr<ParticleTables> read(const QString &fileName, const StepSelection &selection,
                                     const ColumnChoice &columns = {});

} // namespace ParticleFormats
