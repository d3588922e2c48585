// Parsing many-particle files into the drawing's tables: the long table of
// 10,000 particles x 801 steps (id,step,x,y,z with nine decimals, about
// 358 MB), and the same points as a LAMMPS dump, extended XYZ and H5MD. The
// files are generated into a temporary folder and read from the page cache
// (they were just written), so this measures the readers, not a disk.
//
//     bench_formats [particles [steps]]
//
// With VELLISK_BENCH_DIR set, the files are written there, kept, and not
// written again while they are there; VELLISK_BENCH_ONLY=csv (dump, xyz,
// h5md) reads that one once, for a profiler (and writes only that one).
//
// It prints each goal and whether it was met: the dump and XYZ read within
// 1.1 times the table's time, and the peak memory (maximum resident size)
// of a process reading the table alone within 16 bytes a particle-step and
// 22 MB of buffers and the program itself (150 MB at 10,000 x 801, 1.3 GB
// at 100,000 x 801).

#include "DumpReader.h"
#include "H5Handle.h"
#include "H5mdReader.h"
#include "LongTableReader.h"
#include "XyzReader.h"

#include <sys/resource.h>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// This process's processor time and its finished children's (H5MD's
// reader process).
double processSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage children;
    getrusage(RUSAGE_CHILDREN, &children);
    const auto seconds = [](const timeval &v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9 + seconds(children.ru_utime) + seconds(children.ru_stime);
}

// The points: a slow random walk per particle, in [-1, 1) around its start.
struct Points
{
    int particles = 0;
    int steps = 0;
    // One flat array with the step outermost: coordinate c of particle p at step s is at (s *
    // particles + p) * 3 + c. With 10,000 particles, the y of particle 5 at step 2 is at (20000 +
    // 5) * 3 + 1 = 60016.
    std::vector<double> xyz; // [step][particle][3]
};

// The seed is fixed, so each run with the same counts draws the same walks. The particle loop is
// the outer one, so a particle takes its random numbers in one run; swapping the loops would give
// other points.
Points makePoints(int particles, int steps)
{
    // The cast comes before the multiplication, so large counts don't overflow int. 10,000 x 801 x
    // 3 is 24,030,000 doubles, about 192 MB.
    Points points{particles, steps, std::vector<double>(std::size_t(particles) * steps * 3)};
    std::mt19937 random(42);
    std::uniform_real_distribution<double> start(-1.0, 1.0), move(-0.001, 0.001);
    for (int p = 0; p < particles; ++p) {
        double v[3] = {start(random), start(random), start(random)};
        for (int s = 0; s < steps; ++s) {
            for (int c = 0; c < 3; ++c) {
                // The move comes before the store, so step 0 is already one move away from the
                // start.
                v[c] += move(random);
                points.xyz[(std::size_t(s) * particles + p) * 3 + c] = v[c];
            }
        }
    }
    return points;
}

// Writes rows through a large buffer; row(s, p, out) formats one row.
bool writeText(const QString &path, const QByteArray &head, const Points &points,
               const std::function<QByteArray(int step)> &stepHead,
               const std::function<int(char *, int step, int particle, const double *xyz)> &row)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray buffer = head;
    buffer.reserve(1 << 24);
    char line[256];
    for (int s = 0; s < points.steps; ++s) {
        buffer += stepHead(s);
        for (int p = 0; p < points.particles; ++p) {
            // row must return the length it wrote, and that must stay below the 256 bytes of line,
            // as append copies that many bytes from it.
            buffer.append(line, row(line, s, p, &points.xyz[(std::size_t(s) * points.particles + p) * 3]));
            // Flushes while there is still room for one more full line below 16 MiB, so the text
            // goes to the file in large pieces.
            if (buffer.size() > (1 << 24) - 256) {
                f.write(buffer);
                buffer.clear();
            }
        }
    }
    // What is left since the last flush; a small file is written here in one go.
    return f.write(buffer) == buffer.size();
}

// Makes the dataset /particles/all/position/value, of shape steps x particles x 3, replacing a
// file already at this path.
bool writeH5md(const QString &path, const Points &points)
{
    const H5Handle file(H5Fcreate(QFile::encodeName(path).constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    const H5Handle group(H5Gcreate2(file.id(), "/particles", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const H5Handle all(H5Gcreate2(group.id(), "all", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const H5Handle position(H5Gcreate2(all.id(), "position", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const hsize_t dims[3] = {hsize_t(points.steps), hsize_t(points.particles), 3};
    const H5Handle space(H5Screate_simple(3, dims, nullptr));
    const H5Handle plist(H5Pcreate(H5P_DATASET_CREATE));
    // One chunk holds one step of all particles: 10,000 x 3 floats, 120 kB.
    const hsize_t chunk[3] = {1, hsize_t(points.particles), 3};
    H5Pset_chunk(plist.id(), 3, chunk);
    const H5Handle value(H5Dcreate2(position.id(), "value", H5T_IEEE_F32LE, space.id(), H5P_DEFAULT, plist.id(), H5P_DEFAULT));
    // Points already has the dataset's row-major order, so narrowing each value to float is enough
    // and a single write takes the whole array.
    std::vector<float> floats(points.xyz.size());
    for (std::size_t i = 0; i < floats.size(); ++i)
        floats[i] = float(points.xyz[i]);
    // Checking the file and the dataset is enough: a group, space or property list that failed
    // makes the dataset's creation fail too.
    return file.valid() && value.valid()
           && H5Dwrite(value.id(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, floats.data()) >= 0;
}

const char *verdict(bool met)
{
    return met ? "MET" : "MISSED";
}

// This process's peak resident memory in bytes (VmHWM: of its own memory
// map, not of the one it was started from).
long long ownPeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The peak memory, in bytes, of this program reading one format alone, in
// a process of its own.
long long peakMemory(const QString &self, const QStringList &arguments, const QString &dir, const char *format)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELLISK_BENCH_ONLY"), QString::fromLatin1(format));
    environment.insert(QStringLiteral("VELLISK_BENCH_DIR"), dir);
    child.setProcessEnvironment(environment);
    child.start(self, arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("peak "))
            return line.mid(5).toLongLong();
    }
    return -1;
}

double measure(const char *what, const QString &path, const std::function<std::shared_ptr<ParticleTables>()> &read)
{
    double best = 1e9, bestCpu = 0;
    std::int64_t rows = 0, particles = 0;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const double cpu = processSeconds();
        const auto tables = read();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (wall < best) {
            best = wall;
            bestCpu = processSeconds() - cpu;
        }
        rows = tables->rowCount();
        particles = tables->particleCount();
    }
    std::printf("%-22s %8.1f MB  %6.3f s wall  %6.3f s CPU  (%lld particles x %lld steps)\n", what,
                double(QFileInfo(path).size()) / 1e6, best, bestCpu, static_cast<long long>(particles),
                static_cast<long long>(rows));
    std::fflush(stdout);
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const int particles = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 801;
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VELLISK_BENCH_DIR");
    const QDir dir(kept.isEmpty() ? temporary.path() : kept);
    const QString csv = dir.filePath("points.csv"), dump = dir.filePath("points.dump"),
                  xyz = dir.filePath("points.extxyz"), h5md = dir.filePath("points.h5md");
    const auto noHead = [](int) { return QByteArray(); };
    const QByteArray only = qgetenv("VELLISK_BENCH_ONLY");
    // Each file the run reads, unless it is kept from an earlier run.
    const auto wanted = [&](const char *format, const QString &file) {
        return (only.isEmpty() || only == format) && (kept.isEmpty() || !QFile::exists(file));
    };
    const bool write = wanted("csv", csv) || wanted("dump", dump) || wanted("xyz", xyz) || wanted("h5md", h5md);
    const Points points = write ? makePoints(particles, steps) : Points();
    if (write)
        std::printf("generating %d particles x %d steps in %s\n", particles, steps, qPrintable(dir.path()));
    std::fflush(stdout);
    if (wanted("csv", csv)) {
        writeText(csv, "id,step,x,y,z\n", points, noHead, [](char *out, int s, int p, const double *v) {
            return std::snprintf(out, 256, "%d,%d,%.9f,%.9f,%.9f\n", p + 1, s, v[0], v[1], v[2]);
        });
    }
    if (wanted("dump", dump)) {
        writeText(dump, QByteArray(), points,
                  [&](int s) {
                      return "ITEM: TIMESTEP\n" + QByteArray::number(s * 100) + "\nITEM: NUMBER OF ATOMS\n"
                             + QByteArray::number(particles)
                             + "\nITEM: BOX BOUNDS pp pp pp\n-2 2\n-2 2\n-2 2\nITEM: ATOMS id x y z\n";
                  },
                  [](char *out, int, int p, const double *v) {
                      return std::snprintf(out, 256, "%d %.9f %.9f %.9f\n", p + 1, v[0], v[1], v[2]);
                  });
    }
    if (wanted("xyz", xyz)) {
        writeText(xyz, QByteArray(), points,
                  [&](int s) {
                      return QByteArray::number(particles) + "\nProperties=species:S:1:pos:R:3 Time="
                             + QByteArray::number(s) + "\n";
                  },
                  [](char *out, int, int, const double *v) {
                      return std::snprintf(out, 256, "Ar %.9f %.9f %.9f\n", v[0], v[1], v[2]);
                  });
    }
    // Last: its presence tells that all were written.
    if (wanted("h5md", h5md))
        writeH5md(h5md, points);

    const StepSelection all;
    if (!only.isEmpty()) {
        // One format alone, once, for a profiler.
        const auto tables = only == "csv"    ? LongTableReader(all).read(csv)
                            : only == "dump" ? DumpReader(all).read(dump)
                            : only == "xyz"  ? XyzReader(all).read(xyz)
                                             : H5mdReader(all).read(h5md);
        std::printf("%lld particles x %lld steps\npeak %lld\n", static_cast<long long>(tables->particleCount()),
                    static_cast<long long>(tables->rowCount()), ownPeak());
        return 0;
    }
    const double table = measure("long table (CSV)", csv, [&] { return LongTableReader(all).read(csv); });
    const double dumpTime = measure("LAMMPS dump", dump, [&] { return DumpReader(all).read(dump); });
    const double xyzTime = measure("extended XYZ", xyz, [&] { return XyzReader(all).read(xyz); });
    measure("H5MD (float32)", h5md, [&] { return H5mdReader(all).read(h5md); });
    std::printf("goal: the dump within 1.1x the table's time: %.2fx %s\n", dumpTime / table, verdict(dumpTime <= 1.1 * table));
    std::printf("goal: XYZ within 1.1x the table's time: %.2fx %s\n", xyzTime / table, verdict(xyzTime <= 1.1 * table));
    const double cells = double(particles) * double(steps);
    const double limit = 16 * cells + 22e6;
    const long long peak = peakMemory(QString::fromLocal8Bit(argv[0]), {QString::number(particles), QString::number(steps)},
                                      dir.path(), "csv");
    std::printf("goal: peak memory reading the table <= 16 B a particle-step + 22 MB (%.0f MB): %.0f MB, %.1f B a particle-step, %s\n",
                limit / 1e6, double(peak) / 1e6, double(peak) / cells, verdict(peak > 0 && double(peak) <= limit));
    return 0;
}
