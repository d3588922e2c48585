// Trails against the plain beam on the drawing path as --render runs it (no
// window): the time of one animation step with whole trails in file colours,
// and with --trail 50 --fade, --trail 50 --fade --head coloured by speed, and
// --trail 800 --fade, for one beam: first as --render draws when no frame
// goes out at a step (fading trails then only move their record on), then
// with every step's frame made, as a film of every step. The per-pixel
// record makes a step's cost independent of the trail's length without
// fading; the goal, for every fading trail, is at most twice the plain
// beam's step. Last, whole films
// of the beam (an MP4 of a frame a step, as --render --video makes it, the
// reading included) with fading trails, heads and speed colour against the
// plain beam's film; the goal is at most 1.2 times its time.
//
// Usage: bench_trails [files, default 30000]; VELLISK_BENCH_ONLY=steps or
// films measures only those, VELLISK_BENCH_ONLY=watched only the steps with
// every step's frame made (the plain beam and the trails).

#include "FilmedDrawing.h"
#include "BeamFiles.h"
#include "HeadlessHost.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QStringList writeFiles(const QString &folder, int count)
{
    return BeamFiles::write(folder, count, QStringLiteral("t"), [](int i, int k) {
        return std::pair<double, double>(0.2 + 1.1 * k / 800.0 + 0.002 * std::sin(i * 0.7 + k * 0.05),
                                         0.2 + 1.1 * double(i % 997) / 997.0 + 0.05 * std::sin(k * 0.01 + i));
    });
}

// A host that looks at every step's picture, as a film of a frame a step
// does: the trails' frame is brought up to date at every step.
class WatchingHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;
    bool looksAtStep(int) const override { return true; }
};

// Milliseconds per step of a whole beam drawn step by step, load excluded;
// with `watched`, every step's frame is made.
double stepTime(const QStringList &files, const TrailColourSettings &look, bool watched)
{
    HeadlessHost::Settings s;
    s.everyStep = true;
    s.look = look;
    std::unique_ptr<HeadlessHost> made = watched ? std::make_unique<WatchingHost>(s, files)
                                              : std::make_unique<HeadlessHost>(s, files);
    HeadlessHost &host = *made;
    using Clock = std::chrono::steady_clock;
    Clock::time_point first;
    long long steps = 0;
    host.onStep = [&](long long n) {
        if (n == 1)
            first = Clock::now();
        steps = n;
    };
    host.draw();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - first).count();
    return ms / double(std::max(steps - 1, 1LL));
}

// Seconds of wall time for the whole film of the beam, drawing, encoding
// and the held last frame.
double filmTime(const QStringList &files, const TrailColourSettings &look, const QString &film)
{
    HeadlessHost::Settings s;
    s.look = look;
    HeadlessHost host(s, files);
    FilmSettings settings;
    settings.fileName = film;
    const auto start = std::chrono::steady_clock::now();
    FilmedDrawing filmed(host, settings);
    host.draw();
    filmed.finish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
    QTemporaryDir folder;
    std::printf("writing %d trajectory files of 801 points...\n", count);
    const QStringList files = writeFiles(folder.path(), count);

    const TrailColourSettings plain;
    TrailColourSettings fading;
    fading.trail = {50, true, false};
    TrailColourSettings bySpeed;
    bySpeed.trail = {50, true, true};
    bySpeed.colourBy = QStringLiteral("speed");
    TrailColourSettings longFade;
    longFade.trail = {800, true, false};
    TrailColourSettings cut;
    cut.trail = {50, false, false};

    const QByteArray only = qgetenv("VELLISK_BENCH_ONLY");
    // As --render draws without a film (a frame only where one goes out),
    // then with every step's frame made, as a film of a frame a step.
    for (const bool watched : {false, true}) {
        if (only == "films" || (only == "watched" && !watched))
            continue;
        std::printf("%s\n", watched ? "every step's frame made (a film of every step):"
                                     : "frames made only where one goes out (--render, snapshots, --every N):");
        const double base = stepTime(files, plain, watched);
        std::printf("  %-44s %8.3f ms/step\n", "plain beam", base);
        for (const auto &[name, look] : {std::pair("--trail 50", cut), std::pair("--trail 50 --fade", fading),
                                         std::pair("--trail 50 --fade --head --color-by speed", bySpeed),
                                         std::pair("--trail 800 --fade", longFade)}) {
            const double t = stepTime(files, look, watched);
            std::printf("  %-44s %8.3f ms/step  (%.2fx)%s\n", name, t, t / base,
                        look.trail.fade ? (t <= 2 * base ? "   goal <= 2x: met" : "   goal <= 2x: MISSED") : "");
        }
    }
    if (!only.isEmpty() && only != "films")
        return 0;

    // Best of two each.
    std::printf("whole films, MP4 of a frame a step (best of 2):\n");
    const QString film = QDir(folder.path()).filePath("film.mp4");
    const auto best = [&](const TrailColourSettings &look) {
        return std::min(filmTime(files, look, film), filmTime(files, look, film));
    };
    const double plainFilm = best(plain);
    std::printf("  %-44s %8.2f s\n", "plain beam", plainFilm);
    for (const auto &[name, look] : {std::pair("--trail 50 --fade --head --color-by speed", bySpeed),
                                     std::pair("--trail 800 --fade", longFade)}) {
        const double t = best(look);
        std::printf("  %-44s %8.2f s  (%.2fx)%s\n", name, t, t / plainFilm,
                    t <= 1.2 * plainFilm ? "   goal <= 1.2x: met" : "   goal <= 1.2x: MISSED");
    }
    return 0;
}
