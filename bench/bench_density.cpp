// Colouring by density against the plain beam, on the drawing path as
// --render runs it (no window), for one dense beam: the whole drawing of the
// end picture (load included: the plain beam draws it at once, density step
// by step after counting the points ahead), and the time of one animation
// step when every step is drawn (as a film or snapshots draw). The goal is
// at most 1.3 times the plain beam's cost on both.
//
// Usage: bench_density [files, default 20000]

#include "BeamFiles.h"
#include "HeadlessHost.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A dense beam: every file flows past the sphere within a tenth of the field.
QStringList writeFiles(const QString &folder, int count)
{
    return BeamFiles::write(folder, count, QStringLiteral("d"), [](int i, int k) {
        return std::pair<double, double>(0.2 + 1.1 * k / 800.0,
                                         0.45 + 0.1 * double(i % 499) / 499.0 + 0.03 * std::sin(k * 0.02 + i * 0.1));
    });
}

using Clock = std::chrono::steady_clock;

// Milliseconds of the whole drawing, and per step after the first (load
// excluded) when every step is drawn.
std::pair<double, double> drawingTime(const QStringList &files, const TrailColourSettings &look, bool everyStep)
{
    HeadlessHost::Settings s;
    s.everyStep = everyStep;
    s.look = look;
    HeadlessHost host(s, files);
    Clock::time_point first;
    long long steps = 0;
    host.onStep = [&](long long n) {
        if (n == 1)
            first = Clock::now();
        steps = n;
    };
    const Clock::time_point start = Clock::now();
    host.draw();
    const Clock::time_point end = Clock::now();
    const double whole = std::chrono::duration<double, std::milli>(end - start).count();
    const double perStep =
        steps > 1 ? std::chrono::duration<double, std::milli>(end - first).count() / double(steps - 1) : 0;
    return {whole, perStep};
}

// The best of a few runs, so that other work on the machine counts least.
std::pair<double, double> best(const QStringList &files, const TrailColourSettings &look, bool everyStep)
{
    std::pair<double, double> b{1e300, 1e300};
    for (int run = 0; run < 3; ++run) {
        const auto t = drawingTime(files, look, everyStep);
        b = {std::min(b.first, t.first), std::min(b.second, t.second)};
    }
    return b;
}

const char *verdict(double ratio) { return ratio <= 1.3 ? "goal <= 1.3x: MET" : "goal <= 1.3x: MISSED"; }

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    QTemporaryDir folder;
    std::printf("writing %d trajectory files of 801 points...\n", count);
    const QStringList files = writeFiles(folder.path(), count);

    const TrailColourSettings plain;
    TrailColourSettings density;
    density.colourBy = QStringLiteral("density");
    TrailColourSettings logDensity = density;
    logDensity.densityLog = true;

    // The end picture's whole drawing, then a step of every step drawn.
    for (const bool everyStep : {false, true}) {
        const auto figure = [everyStep](const std::pair<double, double> &t) { return everyStep ? t.second : t.first; };
        const char *unit = everyStep ? "ms/step" : "ms";
        std::printf("%s\n", everyStep ? "every step drawn (films, snapshots), one step after the load:"
                                      : "the end picture, whole drawing with the load (--render --picture):");
        const double base = figure(best(files, plain, everyStep));
        std::printf("  %-36s %9.3f %s\n", "plain beam", base, unit);
        for (const auto &[name, look] : {std::pair("--color-by density", density),
                                         std::pair("--color-by density --density-scale log", logDensity)}) {
            const double t = figure(best(files, look, everyStep));
            std::printf("  %-36s %9.3f %s  (%.2fx)   %s\n", name, t, unit, t / base, verdict(t / base));
        }
    }
    return 0;
}
