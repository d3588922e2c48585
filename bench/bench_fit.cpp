// Fitting the ranges to the data of many files against drawing them: the
// fit ("适合", --fit) reads every file once on all loading threads and keeps
// only each thread's box, so it should take no longer than drawing the same
// files to their final picture, which reads them once as well and draws
// every point. Both as --render runs them, without windows, from files in
// the page cache; the fit with a first step and stride too, which reads
// further into each file. Built with the program's own flags and libraries.
//
// Usage: bench_fit [files, default 10000] [repeats, default 5]

#include "HeadlessHost.h"
#include "DataExtent.h"
#include "FileGroups.h"
#include "FitToData.h"
#include "HeadlessBench.h"
#include "PointLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// A trajectory in other units (0 to 50), 2401 rows in fixed notation, so
// that a stride of 3 still finds a point at every step.
QByteArray trajectory(int i, int count)
{
    QByteArray out;
    char line[96];
    const double y0 = 50.0 * (i + 0.5) / count;
    for (int k = 0; k < 2401; ++k) {
        const double x = 50.0 * k / 2400.0;
        const double y = y0 + 2.0 * std::sin(x / 3.0 + i);
        out.append(line, std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", x, y, double(k) / 100));
    }
    return out;
}

template <typename Work>
Timing median(int repeats, Work work)
{
    std::vector<Timing> runs;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        const double cpu = HeadlessBench::processSeconds();
        work();
        runs.push_back({std::chrono::duration<double>(Clock::now() - start).count(),
                        HeadlessBench::processSeconds() - cpu});
    }
    std::sort(runs.begin(), runs.end(), [](const Timing &a, const Timing &b) { return a.wall < b.wall; });
    return runs[runs.size() / 2];
}

HeadlessHost::Settings settingsFor(const QString &first, const QString &stride)
{
    HeadlessHost::Settings settings;
    settings.texts.FirstStepEdit = first;
    settings.texts.StepStrideEdit = stride;
    return settings;
}

} // namespace

int main(int argc, char **argv)
{
    HeadlessBench::usePlatform();
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    std::printf("writing %d trajectory files of 2401 points...\n", count);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files.append(QStringLiteral("%1/t%2.dat").arg(folder.path()).arg(i, 6, 10, QLatin1Char('0')));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(trajectory(i, count)) < 0)
            qFatal("cannot write %s", qPrintable(files.last()));
    }
    // Read once beforehand, so that every run reads from the page cache.
    DataExtent(files, PointsPerTrajectory, {}, DataExtent::CutPoint::NotDrawn);

    std::printf("%d loading threads; median of %d runs, wall / processor\n", FileGroups::defaultThreads(), repeats);
    for (const auto &[first, stride] : {std::pair{"0", "1"}, std::pair{"800", "2"}}) {
        const HeadlessHost::Settings settings = settingsFor(QLatin1String(first), QLatin1String(stride));
        const Timing fit = median(repeats, [&] {
            HeadlessHost host(settings, files);
            FitToData::fit(host, true);
        });
        // As --render --picture: the picture reset, the beam drawn straight
        // to its final picture (each file as it is read).
        const Timing draw = median(repeats, [&] {
            HeadlessHost host(settings, files);
            host.resetPicture();
            host.draw();
        });
        std::printf("first step %s, stride %s:\n", first, stride);
        std::printf("  fit  %8.1f ms / %8.1f ms\n", fit.wall * 1e3, fit.cpu * 1e3);
        std::printf("  draw %8.1f ms / %8.1f ms   (fit / draw: %.2f)\n", draw.wall * 1e3, draw.cpu * 1e3,
                    fit.wall / draw.wall);
    }
    return 0;
}
