#pragma once

// Fixtures of the many-particle formats made by their real producers: a
// LAMMPS run, and the script that writes its points as CSV, TSV, extended
// XYZ, H5MD and .dat files; a GROMACS run, and the script that writes its
// points as CSV and AMBER NetCDF. A producer that is missing makes the
// caller skip.

#include "ParticleTables.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <bit>
#include <cmath>

namespace FormatFixtures {

// Debian's Python, whose packages (h5py, numpy) the test command installs.
inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

inline bool hasPythonModule(const char *module)
{
    if (python().isEmpty())
        return false;
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QStringLiteral("import %1").arg(QLatin1String(module))});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a few lines of Python (h5py's, numpy's) with the arguments given as
// sys.argv[1:]. Empty on success, else what failed.
inline QString runPython(const char *code, const QStringList &arguments)
{
    QProcess p;
    p.start(python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(code)} + arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

inline QString lammps()
{
    return QStandardPaths::findExecutable(QStringLiteral("lmp"));
}

// Why the fixtures made by LAMMPS (and, when asked, by h5py) cannot be made
// here: empty when they can.
inline QString missingProducers(bool h5py = false)
{
    if (lammps().isEmpty())
        return QStringLiteral("LAMMPS (lmp) is not installed: scripts/install-deps.sh installs it");
    if (h5py && !hasPythonModule("h5py"))
        return QStringLiteral("python3-h5py is not installed: scripts/install-deps.sh installs it");
    return QString();
}

// Runs LAMMPS in dir on the input given (as in.lmp). Empty on success,
// else what failed.
inline QString runLammpsInput(const QString &dir, const QByteArray &input)
{
    if (!writeFile(dir + QStringLiteral("/in.lmp"), input))
        return QStringLiteral("cannot write the input");
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(lammps(), {QStringLiteral("-in"), QStringLiteral("in.lmp"), QStringLiteral("-log"), QStringLiteral("none"),
                       QStringLiteral("-screen"), QStringLiteral("none")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("lmp failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

// Runs LAMMPS in dir on a small Lennard-Jones crystal, in a triclinic box
// when asked, writing every 5 steps for 50 steps: plain.dump (id type x y z),
// scaled.dump (id type xs ys zs) and what the extra commands (more dumps,
// dump_modify) write. Empty on success, else what failed.
inline QString runLammps(const QString &dir, bool triclinic, const QByteArray &extra = {})
{
    const QByteArray region = triclinic ? "region box prism 0 3 0 3 0 3 0.5 0.3 0.2\n" : "region box block 0 3 0 3 0 3\n";
    const QByteArray input = "units lj\n"
                             "atom_style atomic\n"
                             "lattice fcc 0.8442\n"
                             + region
                             + "create_box 1 box\n"
                               "create_atoms 1 box\n"
                               "mass 1 1.0\n"
                               "velocity all create 3.0 87287\n"
                               "pair_style lj/cut 2.5\n"
                               "pair_coeff 1 1 1.0 1.0 2.5\n"
                               "fix 1 all nve\n"
                               "dump plain all custom 5 plain.dump id type x y z\n"
                               "dump scaled all custom 5 scaled.dump id type xs ys zs\n"
                             + extra + "run 50\n";
    return runLammpsInput(dir, input);
}

// Runs LAMMPS in dir on eight free atoms, hot enough to cross their small
// periodic box (orthogonal, or triclinic with all three tilts) several
// times in 200 steps, dumped every 10 steps with every double's digits:
// wrapped.dump (x y z ix iy iz), scaled.dump (xs ys zs ix iy iz),
// plain.dump (x y z), plainscaled.dump (xs ys zs) and unwrapped.dump
// (xu yu zu). Empty on success, else what failed.
inline QString runPeriodicLammps(const QString &dir, bool triclinic)
{
    const QByteArray region = triclinic ? "region box prism 0 2 0 2 0 2 0.6 0.4 0.3\n" : "region box block 0 2 0 2 0 2\n";
    QByteArray input = "units lj\n"
                       "atom_style atomic\n"
                       "lattice sc 0.5\n"
                       + region
                       + "create_box 1 box\n"
                         "create_atoms 1 box\n"
                         "mass 1 1.0\n"
                         "velocity all create 20.0 4928459 dist gaussian\n"
                         "pair_style zero 1.0\n"
                         "pair_coeff * *\n"
                         "neigh_modify every 1 delay 0 check no\n"
                         "fix 1 all nve\n";
    const char *const dumps[][2] = {{"wrapped", "x y z ix iy iz"}, {"scaled", "xs ys zs ix iy iz"}, {"plain", "x y z"},
                                    {"plainscaled", "xs ys zs"},   {"unwrapped", "xu yu zu"}};
    for (const auto &d : dumps) {
        input += QByteArray("dump ") + d[0] + " all custom 10 " + d[0] + ".dump id type " + d[1] + "\n";
        input += QByteArray("dump_modify ") + d[0] + " format float %.17g\n";
    }
    input += "run 200\n";
    return runLammpsInput(dir, input);
}

// Writes the points of dump into dir as points.csv, points.tsv,
// points.extxyz, points.h5md (with h5py), dat/<id>.dat and, with pandas,
// timestep.csv and time.csv.
inline QString writeOtherFormats(const QString &dump, const QString &dir)
{
    QProcess p;
    p.start(python(), {QStringLiteral(VELLISK_SOURCE_DIR "/tests/core/formats/make_fixtures.py"), dump, dir});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("make_fixtures.py failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

// A short GROMACS run of 64 argon atoms in a 2 nm box, 100 steps, a frame
// every 10, made in dir by gmx (insert-molecules, grompp, mdrun): run.xtc
// (its precision a power of two, so that the points it holds are exact
// decimals) and run.trr (with velocities); trjconv turns the XTC into
// conv.trr and all.gro (3 decimals). make_md_fixtures.py then writes the
// XTC's points as points.csv, the GRO's as gro.csv and, with the netCDF
// library, AMBER trajectories (points.nc, scaled.nc, and two that break the
// convention). Empty on success, else what failed.
constexpr int GromacsFrames = 11;

inline QString gmx(const QString &dir, const QStringList &arguments, const QByteArray &input = {},
                   QByteArray *output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("gmx"), QStringList{QStringLiteral("-quiet")} + arguments);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("gmx %1 failed: %2").arg(arguments.value(0), QString::fromLocal8Bit(p.readAllStandardError().right(2000)));
    if (output)
        *output = p.readAllStandardOutput();
    return QString();
}

inline QString runGromacs(const QString &dir)
{
    const QByteArray atom = "Argon\n1\n    1AR      AR    1   0.000   0.000   0.000\n   0.50000   0.50000   0.50000\n";
    const QByteArray topology = "[ defaults ]\n1 1 no\n"
                                "[ atomtypes ]\nAR 39.948 0.0 A 6.2647e-03 9.8470e-06\n"
                                "[ moleculetype ]\nAR 1\n"
                                "[ atoms ]\n1 AR 1 AR AR 1 0.0 39.948\n"
                                "[ system ]\nargon\n"
                                "[ molecules ]\nAR 64\n";
    const QByteArray parameters = "integrator = md\ndt = 0.005\nnsteps = 100\n"
                                  "nstxout = 10\nnstvout = 10\nnstxout-compressed = 10\ncompressed-x-precision = 1024\n"
                                  "cutoff-scheme = Verlet\nrvdw = 0.8\nrcoulomb = 0.8\ncoulombtype = Cut-off\n"
                                  "gen-vel = yes\ngen-temp = 120\ngen-seed = 7\ntcoupl = no\npbc = xyz\n";
    if (!writeFile(dir + QStringLiteral("/ar.gro"), atom) || !writeFile(dir + QStringLiteral("/topol.top"), topology)
        || !writeFile(dir + QStringLiteral("/md.mdp"), parameters))
        return QStringLiteral("cannot write the input");
    const QStringList steps[] = {
        {"insert-molecules", "-ci", "ar.gro", "-nmol", "64", "-box", "2", "2", "2", "-seed", "3", "-o", "conf.gro"},
        {"grompp", "-f", "md.mdp", "-c", "conf.gro", "-p", "topol.top", "-o", "run.tpr"},
        {"mdrun", "-s", "run.tpr", "-nt", "1", "-deffnm", "run"},
    };
    for (const QStringList &step : steps) {
        if (const QString failed = gmx(dir, step); !failed.isEmpty())
            return failed;
    }
    // trjconv asks for the group to write: 0, the whole system.
    for (const char *out : {"conv.trr", "all.gro"}) {
        if (const QString failed = gmx(dir, {"trjconv", "-f", "run.xtc", "-s", "run.tpr", "-o", out}, "0\n"); !failed.isEmpty())
            return failed;
    }
    QByteArray dump;
    if (const QString failed = gmx(dir, {"dump", "-f", "run.xtc"}, {}, &dump); !failed.isEmpty())
        return failed;
    if (!writeFile(dir + QStringLiteral("/run.xtc.txt"), dump))
        return QStringLiteral("cannot write the XTC's dump");
    QProcess script;
    script.start(python(), {QStringLiteral(VELLISK_SOURCE_DIR "/tests/core/formats/make_md_fixtures.py"),
                            dir + QStringLiteral("/run.xtc.txt"), dir + QStringLiteral("/all.gro"), dir});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
        return QStringLiteral("make_md_fixtures.py failed: ") + QString::fromLocal8Bit(script.readAllStandardError());
    return QString();
}

inline bool sameBits(float a, float b)
{
    return std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b);
}

// The first difference between two tables' particles and points, bit for
// bit (NaN gaps included); empty when they are the same.
inline QString difference(const ParticleTables &a, const ParticleTables &b)
{
    if (a.particleCount() != b.particleCount() || a.rowCount() != b.rowCount())
        return QStringLiteral("%1 particles x %2 rows against %3 x %4")
            .arg(a.particleCount()).arg(a.rowCount()).arg(b.particleCount()).arg(b.rowCount());
    for (std::int64_t p = 0; p < a.particleCount(); ++p) {
        if (a.particles()[std::size_t(p)].id != b.particles()[std::size_t(p)].id)
            return QStringLiteral("particle %1: id %2 against %3").arg(p).arg(a.particles()[std::size_t(p)].id)
                .arg(b.particles()[std::size_t(p)].id);
    }
    for (std::int64_t r = 0; r < a.rowCount(); ++r) {
        for (std::int64_t p = 0; p < a.particleCount(); ++p) {
            for (int c = 0; c < 3; ++c) {
                const float u = a.point(r, p)[c], v = b.point(r, p)[c];
                if (!sameBits(u, v) && !(std::isnan(u) && std::isnan(v)))
                    return QStringLiteral("row %1, particle %2, coordinate %3: %4 against %5")
                        .arg(r).arg(a.particles()[std::size_t(p)].id).arg(c)
                        .arg(double(u), 0, 'g', 9).arg(double(v), 0, 'g', 9);
            }
        }
    }
    return QString();
}

} // namespace FormatFixtures
