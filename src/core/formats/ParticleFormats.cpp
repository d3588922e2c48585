/*
 * Chooses a reader from the file's name and passes the requested steps to it. Both the test for a
 * particle file and the reading go through the same choice of kind, so they agree on what a name
 * means. Contents are looked at only for .txt names, whose ending says too little.
 */
#include "ParticleFormats.h"

#include "Decompression.h"
#include "DumpReader.h"
#include "FrameReaderProcess.h"
#include "H5mdReader.h"
#include "LongTableReader.h"
#include "MemoryTables.h"
#include "VelliskError.h"
#include "XyzReader.h"

#include <QFileInfo>

ParticleFormats::Kind ParticleFormats::kindOf(const QString &fileName)
{
    // Asked before the endings, so a registered name such as "points.csv" is read from memory and
    // not as a table.
    if (MemoryTables::holds(fileName))
        return Kind::Memory;
    const QString name = Decompression::plainName(fileName).toLower();
    // A name that got shorter had a compression ending: "run.xyz.gz" is matched as "run.xyz",
    // while "run.h5.gz" passes the text formats and ends as no known kind.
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
    if (kind == Kind::Memory)
        return true;
    if (kind == Kind::None || !QFileInfo(fileName).isFile())
        return false;
    // The cheap tests on the name come first, so a file is opened for its header only when it is a
    // .txt.
    return kind != Kind::LongTable
           || !Decompression::plainName(fileName).endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)
           || LongTableReader::startsWithHeader(fileName);
}

std::shared_ptr<ParticleTables> ParticleFormats::read(const QString &fileName, const StepSelection &selection,
                                                       const ColumnChoice &columns)
{
    // The kind is worked out afresh here, without the existence test of isParticleFile(); a
    // missing file is left to the reader. Only long tables use the column choice.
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
        return FrameReaderProcess(FrameReaderProcess::Library::Gromacs, selection).read(fileName);
    case Kind::AmberNetcdf:
        return FrameReaderProcess(FrameReaderProcess::Library::Netcdf, selection).read(fileName);
    case Kind::Memory:
        return MemoryTables::read(fileName, selection);
    // Leaves the switch for the throw below, which names the accepted endings.
    case Kind::None:
        break;
    }
    throw VelliskError(QStringLiteral("%1: not a file of particles (.csv, .tsv, .txt, .dump, .lammpstrj, .xyz, .extxyz, .h5, .h5md, .xtc, .trr, .gro, .nc)").arg(fileName));
}
