#include "ParticleFormats.h"

#include "Decompression.h"
#include "DumpReader.h"
#include "GromacsReader.h"
#include "H5mdReader.h"
#include "Hdf5Lock.h"
#include "LongTableReader.h"
#include "ProgramModule.h"
#include "ReaderModule.h"
#include "VelliskError.h"
#include "XyzReader.h"

#include <QFileInfo>

#include <mutex>

ParticleFormats::Kind ParticleFormats::kindOf(const QString &fileName)
{
    const QString name = Decompression::plainName(fileName).toLower();
    const bool compressed = name.size() != fileName.size();
    const auto ends = [&](const char *suffix) { return name.endsWith(QLatin1String(suffix)); };
    if (ends(".dump") || ends(".lammpstrj"))
        return Kind::Dump;
    if (ends(".csv") || ends(".tsv") || ends(".txt"))
        return Kind::LongTable;
    if (ends(".xyz") || ends(".extxyz"))
        return Kind::Xyz;
    // The binary formats compress within the file, if at all.
    if (compressed)
        return Kind::None;
    if (ends(".h5") || ends(".h5md"))
        return Kind::H5md;
    if (ends(".xtc") || ends(".trr") || ends(".gro"))
        return Kind::Gromacs;
    if (ends(".nc") || ends(".ncdf"))
        return Kind::AmberNetcdf;
    return Kind::None;
}

bool ParticleFormats::isParticleFile(const QString &fileName)
{
    const Kind kind = kindOf(fileName);
    if (kind == Kind::None || !QFileInfo(fileName).isFile())
        return false;
    return kind != Kind::LongTable
           || !Decompression::plainName(fileName).endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)
           || LongTableReader::startsWithHeader(fileName);
}

namespace {

// Reads through a module's reader, loaded by the first file of its kind.
std::shared_ptr<ParticleTables> readWithModule(ReadParticleFile *read, const QString &fileName,
                                               const StepSelection &selection)
{
    std::shared_ptr<ParticleTables> tables;
    read(fileName, selection, tables);
    return tables;
}

ReadParticleFile *moduleReader(const char *installed, const char *built, const char *symbol, const char *what,
                               const QString &fileName)
{
    try {
        return reinterpret_cast<ReadParticleFile *>(ProgramModule::resolve(installed, built, VELLISK_BUILD_TREE, symbol, what));
    } catch (const VelliskError &e) {
        throw VelliskError(QStringLiteral("%1: %2").arg(fileName, e.message()));
    }
}

} // namespace

std::shared_ptr<ParticleTables> ParticleFormats::read(const QString &fileName, const StepSelection &selection,
                                                       const ColumnChoice &columns)
{
    switch (kindOf(fileName)) {
    case Kind::LongTable:
        return LongTableReader(selection, columns).read(fileName);
    case Kind::Dump:
        return DumpReader(selection).read(fileName);
    case Kind::Xyz:
        return XyzReader(selection).read(fileName);
    case Kind::H5md:
        return H5mdReader(selection).read(fileName);
    case Kind::Gromacs:
        return GromacsReader(selection).read(fileName);
    case Kind::AmberNetcdf: {
        // Loaded once, by whichever thread asks first.
        static ReadParticleFile *const netcdf = moduleReader(VELLISK_NETCDFFILES_INSTALLED, VELLISK_NETCDFFILES_BUILT,
                                                             VELLISK_READ_AMBER_NETCDF, "NetCDF reader", fileName);
        // netCDF-4 files are read through HDF5, as H5MD files are.
        const std::lock_guard lock(hdf5Lock());
        return readWithModule(netcdf, fileName, selection);
    }
    case Kind::None:
        break;
    }
    throw VelliskError(QStringLiteral("%1: not a file of particles (.csv, .tsv, .txt, .dump, .lammpstrj, .xyz, .extxyz, .h5, .h5md, .xtc, .trr, .gro, .nc)").arg(fileName));
}
