// The beam animation on the real windows, headless: the time to load a beam
// of files into the tables, and the cost of one animation step (message pump,
// pixels, repaint of what changed) at no pause, for beams of different sizes,
// with and without the inset. Then the drawing path alone, as --render runs
// it (no window, no repaint): the load per file on one and on all loading
// threads, a step's drawing per trajectory, and a whole drawing when only
// its final picture is kept (each file drawn as it is read). The files are generated first
// and read from the page cache, so the load figures measure the program, not
// a disk. The load also tells the longest the windows went without handling
// an event from the click to the first step: the wait for the loading
// threads, and the drawing's own setting up before and after it on the
// user-interface thread. Built with the program's own flags and libraries.
//
// Usage: bench_beam [files for the large beam, default 10000] [repeats, default 3] [--path-only]

#include "HeadlessHost.h"
#include "ErrorReport.h"
#include "HeadlessBench.h"
#include "FileListView.h"
#include "LabeledEdit.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"
#include "FileGroups.h"
#include "Player.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using HeadlessBench::processSeconds;

struct Timing
{
    double wall = 0; // seconds
    double cpu = 0;
};

Timing median(std::vector<Timing> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Timing &a, const Timing &b) { return a.wall < b.wall; });
    return runs[runs.size() / 2];
}

// A beam past the sphere at (0.75, 0.5): trajectory i starts at the left edge
// at its own height and is bent away from the sphere as it passes, 801 rows
// written as the program's data files are ("x y z" in fixed notation).
QByteArray trajectory(int i, int count)
{
    QByteArray out;
    out.reserve(801 * 30);
    const double y0 = 0.25 + 1.0 * (i + 0.5) / count;
    char line[96];
    for (int k = 0; k < 801; ++k) {
        const double x = 0.2 + 1.1 * k / 800.0;
        const double dy = y0 - 0.5;
        const double bend = 0.02 * std::exp(-std::pow((x - 0.75) / 0.05, 2)) / (std::fabs(dy) + 0.02);
        const double y = y0 + (dy >= 0 ? bend : -bend) * 0.05;
        const int n = std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", x, y, 0.0);
        out.append(line, n);
    }
    return out;
}

QStringList writeFiles(const QString &folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QDir(folder).filePath(QString("t%1.dat").arg(i, 5, 10, QLatin1Char('0')));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(trajectory(i, count)) < 0)
            qFatal("cannot write %s", qPrintable(name));
        names.append(name);
    }
    return names;
}

class Bench
{
public:
    Bench()
    {
        ErrorReport::setReceiver([](const QString &text) { std::fprintf(stderr, "report: %s\n", qPrintable(text)); });
        m_form1 = std::make_unique<TForm1>();
        Form1 = m_form1.get();
        m_form2 = std::make_unique<TForm2>();
        Form2 = m_form2.get();
        m_about = std::make_unique<TAboutBox>();
        AboutBox = m_about.get();
        m_form1->show();
    }
    ~Bench()
    {
        m_about.reset();
        m_form2.reset();
        m_form1.reset();
        ErrorReport::setReceiver({});
    }

    void useList(const QStringList &names)
    {
        m_form1->ListView1->clear();
        for (const QString &n : names)
            m_form1->ListView1->addEntry(n);
    }

    void setInset(bool on)
    {
        if (m_form1->CheckBox7->isChecked() != on)
            m_form1->CheckBox7->click();
    }

    // The beam stopped at its first step: its setting up and the load,
    // nothing drawn. The stop comes at the first pass of the step loop's
    // pump: a stop while the files load would cancel the load. Meanwhile a
    // timer of 1 ms measures the longest the windows went without handling
    // an event, in seconds, into *longestWait.
    Timing loadOnly(double *longestWait = nullptr)
    {
        const QMetaObject::Connection stop = QObject::connect(
            m_form2->player(), &Player::followed, m_form1.get(), [this] { m_form1->StopFlag = 1; });
        m_form1->Run.DelayMs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        auto last = Clock::now();
        double longest = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
        });
        tick.start(1);
        const double cpu = processSeconds();
        const auto start = Clock::now();
        last = start;
        ErrorReport::guard([this] { m_form1->DrawBeam(); });
        const Timing t{std::chrono::duration<double>(Clock::now() - start).count(), processSeconds() - cpu};
        QObject::disconnect(stop);
        if (longestWait)
            *longestWait = longest;
        return t;
    }

    // A whole beam run; the animation is timed from its first message pass
    // to its end: 801 steps of pump and pixels.
    Timing animation()
    {
        Clock::time_point first;
        double firstCpu = 0;
        QTimer::singleShot(0, m_form1.get(), [&] {
            first = Clock::now();
            firstCpu = processSeconds();
        });
        m_form1->LabeledEdit4->setText("2000"); // no pause between steps
        m_form1->SpeedButton3->click();
        return {std::chrono::duration<double>(Clock::now() - first).count(), processSeconds() - firstCpu};
    }

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TAboutBox> m_about;
};

// One beam run through the windowless host: the load (up to the first
// step) and the 801 steps of drawing after it.
struct PathTiming
{
    Timing load;
    Timing steps;
};

PathTiming drawingPath(const QStringList &files, bool inset)
{
    HeadlessHost::Settings settings;
    settings.insetOn = inset;
    settings.everyStep = true; // the step loop, as the windows run it
    HeadlessHost host(settings, files);
    host.ReloadPending = 1;
    host.resetPicture();
    host.showPicture();
    Clock::time_point firstStep;
    double firstCpu = 0;
    host.onStep = [&](long long steps) {
        if (steps == 1) {
            firstStep = Clock::now();
            firstCpu = processSeconds();
        }
    };
    const double cpu = processSeconds();
    const auto start = Clock::now();
    host.draw();
    const auto end = Clock::now();
    const double endCpu = processSeconds();
    return {{std::chrono::duration<double>(firstStep - start).count(), firstCpu - cpu},
            {std::chrono::duration<double>(end - firstStep).count(), endCpu - firstCpu}};
}

PathTiming bestOf(int repeats, const QStringList &files, bool inset)
{
    PathTiming best{{1e9, 1e9}, {1e9, 1e9}};
    for (int r = 0; r < repeats; ++r) {
        const PathTiming t = drawingPath(files, inset);
        best.load.wall = std::min(best.load.wall, t.load.wall);
        best.load.cpu = std::min(best.load.cpu, t.load.cpu);
        best.steps.wall = std::min(best.steps.wall, t.steps.wall);
        best.steps.cpu = std::min(best.steps.cpu, t.steps.cpu);
    }
    return best;
}

// A whole --render --picture drawing: only the final picture is kept, so
// each file is drawn as it is read.
Timing endPicture(const QStringList &files, bool inset)
{
    HeadlessHost::Settings settings;
    settings.insetOn = inset;
    HeadlessHost host(settings, files);
    host.ReloadPending = 1;
    host.resetPicture();
    host.showPicture();
    const double cpu = processSeconds();
    const auto start = Clock::now();
    host.draw();
    return {std::chrono::duration<double>(Clock::now() - start).count(), processSeconds() - cpu};
}

void drawingPathFigures(const QStringList &all, int repeats)
{
    std::printf("\ndrawing path as --render runs it (best of %d)\n", repeats);
    const int threads = FileGroups::defaultThreads();
    for (int t : {1, threads}) {
        qputenv("VELLISK_LOAD_THREADS", QByteArray::number(t));
        const PathTiming p = bestOf(repeats, all, false);
        std::printf("  load of %lld files on %d thread%s: %7.1f us wall / %7.1f us cpu per file%s\n",
                    qlonglong(all.size()), t, t == 1 ? " " : "s", p.load.wall * 1e6 / all.size(),
                    p.load.cpu * 1e6 / all.size(),
                    t == threads ? (p.load.wall * 1e6 / all.size() <= 20 && p.load.cpu * 1e6 / all.size() <= 40
                                        ? "   goal <= 20 / 40 us: met"
                                        : "   goal <= 20 / 40 us: MISSED")
                                 : "");
        if (t == threads)
            break;
    }
    for (int t : {1, threads}) {
        qputenv("VELLISK_LOAD_THREADS", QByteArray::number(t));
        for (bool inset : {false, true}) {
            Timing best{1e9, 1e9};
            for (int r = 0; r < repeats; ++r) {
                const Timing e = endPicture(all, inset);
                best.wall = std::min(best.wall, e.wall);
                best.cpu = std::min(best.cpu, e.cpu);
            }
            std::printf("  final picture only, read and drawn file by file on %d thread%s, inset %-3s: %7.1f us wall / "
                        "%7.1f us cpu per file\n",
                        t, t == 1 ? " " : "s", inset ? "on" : "off", best.wall * 1e6 / all.size(),
                        best.cpu * 1e6 / all.size());
        }
        if (t == threads)
            break;
    }
    qunsetenv("VELLISK_LOAD_THREADS");
    for (bool inset : {false, true}) {
        const PathTiming p = bestOf(repeats, all, inset);
        const double stepMs = p.steps.wall * 1e3 / 801;
        const double perPoint = p.steps.cpu * 1e9 / 801 / all.size();
        std::printf("  %6lld trajectories, inset %-3s: %7.4f ms per step, %5.1f ns cpu per trajectory-step%s\n",
                    qlonglong(all.size()), inset ? "on" : "off", stepMs, perPoint,
                    perPoint <= 15 ? "   goal <= 15 ns: met" : "   goal <= 15 ns: MISSED");
    }
}

} // namespace

int main(int argc, char **argv)
{
    HeadlessBench::usePlatform();
    QApplication app(argc, argv);
    const int largeCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    std::printf("writing %d trajectory files of 801 points...\n", largeCount);
    const QStringList all = writeFiles(folder.path(), largeCount);
    // A beam of 300 is every (largeCount / 300)-th file, so it reads the same
    // kind of files as the large one.
    QStringList beam300;
    for (int i = 0; i < 300 && i < all.size(); ++i)
        beam300.append(all[int(qint64(i) * all.size() / 300)]);
    const QStringList beam1{all.first()};

    if (argc > 3 && std::strcmp(argv[3], "--path-only") == 0) {
        drawingPathFigures(all, repeats);
        return 0;
    }

    Bench bench;
    bench.useList(beam1);
    bench.loadOnly(); // the picture window is shown and laid out once

    std::printf("\nload (setting up and reading the files; median of %d, wall / cpu)\n", repeats);
    for (const QStringList *list : std::initializer_list<const QStringList *>{&beam300, &all}) {
        bench.useList(*list);
        std::vector<Timing> runs;
        double longestWait = 0;
        for (int r = 0; r < repeats; ++r) {
            double wait = 0;
            runs.push_back(bench.loadOnly(&wait));
            longestWait = std::max(longestWait, wait);
        }
        const Timing t = median(runs);
        std::printf("  %6lld files: %8.1f ms / %8.1f ms   (%.1f us per file)%s\n", qlonglong(list->size()),
                    t.wall * 1e3, t.cpu * 1e3, t.wall * 1e6 / list->size(),
                    list->size() == 300 ? (t.wall < 0.050 ? "   goal < 50 ms: met" : "   goal < 50 ms: MISSED") : "");
        std::printf("          the windows' longest time without handling an event: %.1f ms\n", longestWait * 1e3);
    }

    std::printf("\nanimation at no pause (801 steps; median of %d, wall / cpu)\n", repeats);
    for (const QStringList *list : std::initializer_list<const QStringList *>{&beam1, &beam300, &all}) {
        bench.useList(*list);
        for (bool inset : {false, true}) {
            bench.setInset(inset);
            std::vector<Timing> runs;
            for (int r = 0; r < repeats; ++r)
                runs.push_back(bench.animation());
            const Timing t = median(runs);
            const double stepMs = t.wall * 1e3 / 801;
            std::printf("  %6lld trajectories, inset %-3s: %9.0f steps/s   %7.4f ms per step (cpu %7.4f ms)%s\n",
                        qlonglong(list->size()), inset ? "on" : "off", 801 / t.wall, stepMs, t.cpu * 1e3 / 801,
                        list->size() == 300 ? (stepMs < 0.25 ? "   goal < 0.25 ms: met" : "   goal < 0.25 ms: MISSED")
                                            : "");
        }
    }
    drawingPathFigures(all, repeats);
    return 0;
}
