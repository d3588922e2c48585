// The player on a drawing of a million steps: the drawing with the player's
// log (the windowless loop), the log's memory, and jumps to steps all over
// the timeline (each restores the nearest checkpoint before the step and
// replays the writes after it), with whole trails, a fading trail and a trail
// with heads; the process's peak memory at the end.
//
// Usage: bench_longdrawing [steps, default 1000000] [files of the beam, default 4] [jumps, default 200]

#include "DrawingLog.h"
#include "HeadlessHost.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// File i of n: a slow spiral around its own centre, a point a step.
QStringList writeFiles(const QString &folder, int n, int steps)
{
    QStringList names;
    for (int i = 0; i < n; ++i) {
        names.append(QDir(folder).filePath(QString("long%1.dat").arg(i)));
        QFile f(names.last());
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(names.last()));
        QByteArray text;
        char line[80];
        const double cx = 0.4 + 0.6 * (i % 2), cy = 0.5 + 0.6 * (i / 2 % 2);
        for (int k = 0; k < steps; ++k) {
            const double r = 0.02 + 0.25 * k / steps;
            const double a = k * 0.013 + i;
            text.append(line, std::snprintf(line, sizeof line, "%.6f %.6f 0\n", cx + r * std::cos(a),
                                            cy + r * std::sin(a)));
            if (text.size() > (1 << 20)) {
                f.write(text);
                text.clear();
            }
        }
        f.write(text);
    }
    return names;
}

class LogHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;
    DrawingLog log;
    DrawingLog *drawingLog() override { return &log; }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000000;
    const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
    const int jumps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const QStringList names = writeFiles(folder.path(), files, steps);
    std::printf("a beam of %d .dat files, --steps %d; %d jumps to steps spread over the timeline\n\n", files, steps,
                jumps);

    struct Trail
    {
        const char *title;
        int length;
        bool fade, head;
    };
    bool allMet = true;
    for (const Trail &t : {Trail{"whole trails", 0, false, false}, Trail{"--trail 5000 --fade", 5000, true, false},
                           Trail{"--trail 20000 --head", 20000, false, true}}) {
        HeadlessHost::Settings settings;
        settings.texts.StepsEdit = QString::number(steps);
        settings.everyStep = true; // the player's steps, not the straight way to the end picture
        settings.look.trail.length = t.length;
        settings.look.trail.fade = t.fade;
        settings.look.trail.head = t.head;
        LogHost host(settings, names);
        const auto start = Clock::now();
        host.draw();
        const double drawn = seconds(start);
        DrawingLog &log = host.log;
        if (log.liveStep() != steps - 1)
            qFatal("the drawing ended at step %d", log.liveStep());
        const double logMb = double(log.writeCount() * sizeof(DrawingLog::Write)) / 1e6;
        std::printf("%s: drawn in %.2f s; log %zu writes (%.1f MB), %zu checkpoints (%.1f MB)\n", t.title, drawn,
                    log.writeCount(), logMb, log.checkpointCount(), double(log.checkpointBytes()) / 1e6);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> anywhere(0, steps - 1);
        std::vector<double> times;
        for (int j = 0; j < jumps; ++j) {
            const int k = j == 0 ? 0 : j == 1 ? steps - 2 : anywhere(random);
            const auto jump = Clock::now();
            log.showStep(host.picture(), k);
            times.push_back(seconds(jump) * 1e3);
            if (log.shownStep() != k)
                qFatal("step %d shown for %d", log.shownStep(), k);
        }
        std::sort(times.begin(), times.end());
        const double worst = times.back();
        const bool met = worst <= 200;
        allMet = allMet && met;
        std::printf("  jump: median %.2f ms, worst %.2f ms   goal <= 200 ms: %s\n", times[times.size() / 2], worst,
                    met ? "met" : "MISSED");
        log.showLive(host.picture());
    }
    const double peak = peakMegabytes();
    const bool memoryMet = peak <= 1024;
    std::printf("\npeak memory %.0f MB   goal <= 1024 MB: %s\n", peak, memoryMet ? "met" : "MISSED");
    return allMet && memoryMet ? 0 : 1;
}
