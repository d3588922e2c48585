#include "NamedFiles.h"

#include "ColumnError.h"
#include "FilePaths.h"
#include "MemoryTables.h"
#include "ParticleEntry.h"
#include "ParticleFormats.h"
#include "ParticleStore.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace NamedFiles {

namespace {

// The particles of a many-particle file, or none with the reason told.
QStringList particlesOf(const QString &path, const QString &name, const PointSelection &selection, QTextStream &err,
                        bool &leftOut)
{
    try {
        const ParticleStore::Loaded loaded = ParticleStore::load(path, ParticleStore::stepsOf(selection));
        if (!loaded.error.isEmpty()) {
            err << loaded.error << " (the particles read before it are taken)\n";
            leftOut = true;
        }
        QStringList particles = ParticleEntry::allOf(path, *loaded.tables);
        if (particles.isEmpty()) {
            err << name << ": left out, no particle found\n";
            leftOut = true;
        }
        return particles;
    } catch (const ColumnError &e) {
        err << e.message() << "; " << ColumnError::optionHint() << '\n';
    } catch (const VelliskError &e) {
        err << e.message() << '\n';
    }
    leftOut = true;
    return {};
}

// Why a name is no existing file: mostly that there is none; a name the
// system cannot take, or cannot look at, says so.
QString notExisting(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 || errno == ENOENT || errno == ENOTDIR)
        return QStringLiteral("not an existing file");
    if (errno == ENAMETOOLONG)
        return QStringLiteral("a name longer than the system takes (%1 bytes in all, %2 a part)").arg(PATH_MAX).arg(NAME_MAX);
    return QStringLiteral("not an existing file (%1)").arg(systemErrorText(errno));
}

} // namespace

bool takesName(const QString &name)
{
    return ParticleEntry::parse(name) || ParticleFormats::kindOf(name) != ParticleFormats::Kind::None
           || FilePaths::IsDataFileName(name);
}

QString notADataFile(const QString &name)
{
    return name + QStringLiteral(": left out, not a data file (.dat, .csv, .tsv, .txt, .dump, .lammpstrj, .xyz, "
                                 ".extxyz, each also .gz, .zst or .zstd; .h5, .h5md, .xtc, .trr, .gro, .nc, .ncdf, or one "
                                 "particle of such a file: \"FILE · PARTICLE\")");
}

Taken take(const QStringList &names, QTextStream &err, const PointSelection &selection)
{
    Taken taken;
    // Asked once: the working folder is one system call per question.
    const QDir current = QDir::current();
    for (const QString &name : names) {
        // A particle entry names a many-particle file and one of its particles.
        const std::optional<ParticleEntry> entry = ParticleEntry::parse(name);
        const QString file = entry ? entry->file : name;
        const bool particles = ParticleFormats::kindOf(file) != ParticleFormats::Kind::None;
        if (!takesName(name)) {
            err << notADataFile(name) << '\n';
            taken.leftOut = true;
        } else if (!FilePaths::isExistingFile(file)) {
            err << name << ": left out, " << notExisting(file) << '\n';
            taken.leftOut = true;
        } else if (particles && !ParticleFormats::isParticleFile(file)) {
            err << name << ": left out, not a table: its first line is no header\n";
            taken.leftOut = true;
        } else {
            // "./b.dat" and "b.dat" are the same entry, as the open dialog
            // gives it; points in memory are known by their name alone.
            const QString path =
                MemoryTables::holds(file) ? file : QDir::cleanPath(current.absoluteFilePath(file));
            if (entry) {
                const QString wanted = ParticleEntry::name(path, entry->particle);
                if (particlesOf(path, file, selection, err, taken.leftOut).contains(wanted)) {
                    taken.entries.append(wanted);
                } else {
                    err << name << ": left out, the file has no particle " << entry->particle << '\n';
                    taken.leftOut = true;
                }
            } else if (particles) {
                taken.entries.append(particlesOf(path, name, selection, err, taken.leftOut));
            } else {
                taken.entries.append(path);
            }
        }
    }
    err.flush();
    ParticleEntry::sort(taken.entries);
    return taken;
}

} // namespace NamedFiles
