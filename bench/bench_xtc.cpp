// Reading a GROMACS XTC trajectory into the drawing's tables, against GROMACS
// itself converting the same file (gmx trjconv -o out.gro, the way its users
// turn a trajectory into text). The trajectory, 10,000 atoms x 200 frames of a
// slow random walk, is written by gmx trjconv from .gro frames into a
// temporary folder; both read it from the page cache.
//
//     bench_xtc [atoms [frames]]
//
// Goal: the reader within 2x of gmx trjconv's wall time.

#include "ParticleFormats.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// gmx with its input on standard input; false when it failed.
bool gmx(const QString &dir, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("gmx"), QStringList{QStringLiteral("-quiet")} + arguments);
    p.write(input);
    p.closeWriteChannel();
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int atoms = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 200;
    if (QStandardPaths::findExecutable(QStringLiteral("gmx")).isEmpty()) {
        std::printf("gmx is not installed (scripts/install-deps.sh installs it): nothing measured\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString folder = dir.path();

    // The frames as .gro text, a walk in a 10 nm box.
    {
        QFile gro(dir.filePath(QStringLiteral("frames.gro")));
        if (!gro.open(QIODevice::WriteOnly))
            return 1;
        std::mt19937 random(42);
        std::uniform_real_distribution<double> start(0.0, 10.0), move(-0.01, 0.01);
        std::vector<double> xyz(std::size_t(atoms) * 3);
        for (double &v : xyz)
            v = start(random);
        char line[128];
        for (int f = 0; f < frames; ++f) {
            QByteArray text = "walk t= " + QByteArray::number(f) + ".00000 step= " + QByteArray::number(f) + "\n"
                              + QByteArray::number(atoms) + "\n";
            for (int a = 0; a < atoms; ++a) {
                double *v = xyz.data() + 3 * a;
                for (int c = 0; c < 3; ++c)
                    v[c] += move(random);
                std::snprintf(line, sizeof line, "%5dAR      AR%5d%8.3f%8.3f%8.3f\n", (a + 1) % 100000, (a + 1) % 100000, v[0], v[1], v[2]);
                text += line;
            }
            text += "  10.00000  10.00000  10.00000\n";
            gro.write(text);
        }
    }
    if (!gmx(folder, {"trjconv", "-f", "frames.gro", "-s", "frames.gro", "-o", "walk.xtc"}, "0\n")) {
        std::printf("gmx trjconv could not write the XTC\n");
        return 1;
    }

    // Each timed twice, the faster counting: the first also warms the cache
    // (and loads the reader's module).
    double gmxSeconds = 1e300, readerSeconds = 1e300;
    for (int run = 0; run < 2; ++run) {
        const auto start = Clock::now();
        if (!gmx(folder, {"trjconv", "-f", "walk.xtc", "-s", "frames.gro", "-o", "out.gro"}, "0\n")) {
            std::printf("gmx trjconv could not read the XTC\n");
            return 1;
        }
        gmxSeconds = std::min(gmxSeconds, seconds(start));
    }
    for (int run = 0; run < 2; ++run) {
        const auto start = Clock::now();
        const auto tables = ParticleFormats::read(dir.filePath(QStringLiteral("walk.xtc")), StepSelection{0, 1, frames});
        readerSeconds = std::min(readerSeconds, seconds(start));
        if (tables->rowCount() != frames || tables->particleCount() != atoms) {
            std::printf("read %lld frames of %lld atoms\n", (long long)tables->rowCount(), (long long)tables->particleCount());
            return 1;
        }
    }
    const double ratio = readerSeconds / gmxSeconds;
    std::printf("XTC of %d atoms x %d frames: the reader %.3f s, gmx trjconv -o out.gro %.3f s: %.2fx\n", atoms, frames,
                readerSeconds, gmxSeconds, ratio);
    std::printf("goal: within 2x of gmx trjconv: %s\n", ratio <= 2.0 ? "met" : "NOT met");
    return 0;
}
