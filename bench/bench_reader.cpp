// Throughput of TrajectoryReader on generated trajectory files, read point by
// point to the end as the beam loader does, and the cost of the first 801
// points of a huge sparse file against a small one. Files are read from the
// page cache (they were just written), so this measures the reader, not a disk.

#include "TrajectoryReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The machine may be shared: CPU time shows what the reader costs, wall time
// what a user waits.
double processSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Rows like "0.123456 -0.654321 0.000000\n" (format "fixed"), or with a
// seven-digit mantissa and an exponent (format "scientific").
QByteArray makeRows(std::mt19937 &random, qsizetype rows, bool scientific)
{
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    QByteArray out;
    out.reserve(rows * (scientific ? 48 : 30));
    char line[128];
    for (qsizetype i = 0; i < rows; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        const int n = scientific ? std::snprintf(line, sizeof line, "%.7e %.7e %.7e\n", x * 3e3, y * 3e-3, 0.0)
                                 : std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", x, y, 0.0);
        out.append(line, n);
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

struct Rate
{
    double wall = 0;
    double cpu = 0;
};

// Reads every point of every file; returns the best MB/s of a few rounds.
Rate throughput(const QStringList &files, qint64 totalBytes, double &checksum)
{
    Rate best;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const double cpuStart = processSeconds();
        qint64 numbers = 0;
        for (const QString &name : files) {
            TrajectoryReader reader(name);
            float x = 0, y = 0, z = 0;
            while (reader.state() == TrajectoryReader::State::Good) {
                reader.ReadPoint(x, y, z);
                checksum += x + y;
            }
            numbers += reader.numbersRead();
        }
        const double seconds = secondsSince(start);
        const double cpuSeconds = processSeconds() - cpuStart;
        best.wall = std::max(best.wall, totalBytes / 1e6 / seconds);
        best.cpu = std::max(best.cpu, totalBytes / 1e6 / cpuSeconds);
        if (round == 0)
            std::printf("    %lld numbers\n", static_cast<long long>(numbers));
    }
    return best;
}

// Microseconds to open a reader and take the first 801 points.
double first801(const QString &name, int repeats, double &checksum)
{
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
        TrajectoryReader reader(name);
        float x = 0, y = 0, z = 0;
        for (int k = 0; k < 801; ++k)
            reader.ReadPoint(x, y, z);
        checksum += x;
    }
    return secondsSince(start) * 1e6 / repeats;
}

struct Set
{
    const char *label;
    int files;
    qsizetype rowsPerFile;
    bool scientific;
};

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::mt19937 random(801);
    double checksum = 0;

    const Set sets[] = {
        {"300 files of 801 rows, fixed", 300, 801, false},
        {"3 files of 1.5M rows (~40 MB), fixed", 3, 1'500'000, false},
        {"300 files of 801 rows, scientific", 300, 801, true},
        {"2 files of 1M rows (~45 MB), scientific", 2, 1'000'000, true},
    };
    int setNumber = 0;
    for (const Set &set : sets) {
        QStringList files;
        qint64 bytes = 0;
        for (int i = 0; i < set.files; ++i) {
            const QByteArray content = makeRows(random, set.rowsPerFile, set.scientific);
            const QString name = dir.filePath(QStringLiteral("s%1-%2.dat").arg(setNumber).arg(i));
            if (!writeFile(name, content)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
            files << name;
            bytes += content.size();
        }
        std::printf("%s: %.1f MB\n", set.label, bytes / 1e6);
        const Rate rate = throughput(files, bytes, checksum);
        std::printf("    %.0f MB/s wall clock, %.0f MB/s of CPU time\n", rate.wall, rate.cpu);
        for (const QString &name : files)
            QFile::remove(name);
        ++setNumber;
    }

    const QByteArray rows = makeRows(random, 801, false);
    const QString small = dir.filePath(QStringLiteral("small.dat"));
    const QString sparse = dir.filePath(QStringLiteral("sparse.dat"));
    if (!writeFile(small, rows) || !writeFile(sparse, rows) || !QFile::resize(sparse, qint64(1) << 30)) {
        std::fprintf(stderr, "cannot write the first-801 files\n");
        return 1;
    }
    std::printf("first 801 points, small file (%lld bytes): %.1f us\n",
                static_cast<long long>(rows.size()), first801(small, 2000, checksum));
    std::printf("first 801 points, 1 GB sparse file:        %.1f us\n", first801(sparse, 2000, checksum));
    {
        TrajectoryReader reader(sparse);
        float x, y, z;
        for (int k = 0; k < 801; ++k)
            reader.ReadPoint(x, y, z);
        std::printf("    bytes read from the 1 GB file: %lld\n", static_cast<long long>(reader.bytesRead()));
    }

    std::printf("(checksum %g)\n", checksum);
    return 0;
}
