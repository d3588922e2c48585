// The player with a beam of 300 files: the drawing cost of a step with and
// without the player's log (the windowless loop, so that the message pump
// does not hide it), the same with the mouse resting on an empty pixel (the
// status line asks the log about that pixel at every pass of the pump), the
// time to rewind or jump to a step on the real windows (replay and repaint),
// and the processor time a paused drawing uses.
//
// Usage: bench_player [files, default 300] [repeats, default 5];
// VELLISK_BENCH_ONLY=jumps measures only the jumps on the real windows.

#include "Animations.h"
#include "HeadlessHost.h"
#include "DrawingLog.h"
#include "ErrorReport.h"
#include "HeadlessBench.h"
#include "FileListView.h"
#include "LabeledEdit.h"
#include "Player.h"
#include "UAbout.h"
#include "TrailColourGroup.h"
#include "UMain.h"
#include "UPic.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using HeadlessBench::processSeconds;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Trajectory i of n: a wavy line across the picture at its own height, part
// of it inside the default inset window (x 0.7..0.8, y 0.45..0.55).
QStringList writeFiles(const QString &folder, int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i) {
        QByteArray text;
        char line[80];
        const double y0 = 0.3 + 0.9 * i / n;
        for (int k = 0; k < 801; ++k) {
            const double x = 0.2 + 1.1 * k / 800;
            const double y = y0 + 0.03 * std::sin(k * 0.05 + i);
            text.append(line, std::snprintf(line, sizeof line, "%.6f %.6f %.3f\n", x, y, k * 0.01));
        }
        names.append(QDir(folder).filePath(QString("b%1.dat").arg(i, 4, 10, QLatin1Char('0'))));
        QFile f(names.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0)
            qFatal("cannot write %s", qPrintable(names.last()));
    }
    return names;
}

// The windowless loop with or without a log; the time from the first step's
// pump to the end is the drawing of 801 steps.
class LoopHost : public HeadlessHost
{
public:
    LoopHost(const Settings &s, const QStringList &files, bool withLog, std::optional<QPoint> mouse = {})
        : HeadlessHost(s, files), m_withLog(withLog), m_mouse(mouse)
    {
    }
    DrawingLog *drawingLog() override { return m_withLog ? &m_log : nullptr; }
    void pumpMessages() override
    {
        if (!m_started) {
            m_started = true;
            m_start = Clock::now();
        }
        // What the status line asks at each pass while the mouse rests.
        if (m_mouse && m_log.pick(*m_mouse))
            qFatal("the resting mouse's pixel was drawn");
    }
    double drawSeconds()
    {
        draw();
        return seconds(m_start);
    }

private:
    bool m_withLog;
    std::optional<QPoint> m_mouse;
    DrawingLog m_log;
    bool m_started = false;
    Clock::time_point m_start;
};

} // namespace

int main(int argc, char **argv)
{
    HeadlessBench::usePlatform();
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const QStringList files = writeFiles(folder.path(), count);

    std::printf("beam of %d files, 801 steps; medians of %d runs\n\n", count, repeats);
    const bool jumpsOnly = qgetenv("VELLISK_BENCH_ONLY") == "jumps";
    if (!jumpsOnly)
        std::printf("drawing a step (windowless loop, no pause, no pump; best run)\n");
    for (bool inset : {false, true}) {
        if (jumpsOnly)
            break;
        HeadlessHost::Settings settings;
        settings.insetOn = inset;
        settings.everyStep = true; // the steps are what is measured, not the straight way to the final picture
        std::vector<double> without, with;
        // Taking turns as to which goes first; the best run of each, as other
        // work on the machine only ever adds time.
        for (int r = 0; r < repeats; ++r) {
            for (bool withLog : {r % 2 == 0, r % 2 != 0})
                (withLog ? with : without).push_back(LoopHost(settings, files, withLog).drawSeconds());
        }
        const double a = *std::min_element(without.begin(), without.end()) / 801 * 1e6;
        const double b = *std::min_element(with.begin(), with.end()) / 801 * 1e6;
        std::printf("  inset %-3s: without the log %7.2f us, with it %7.2f us   (%+.1f %%)%s\n", inset ? "on" : "off", a,
                    b, (b / a - 1) * 100, b <= a * 1.10 ? "   goal <= +10 %: met" : "   goal <= +10 %: MISSED");
    }
    if (!jumpsOnly)
        std::printf("\ndrawing a step with the log, the mouse outside the picture or resting on an empty pixel\n");
    for (bool inset : {false, true}) {
        if (jumpsOnly)
            break;
        HeadlessHost::Settings settings;
        settings.insetOn = inset;
        settings.everyStep = true;
        std::vector<double> outside, resting;
        for (int r = 0; r < repeats; ++r) {
            for (bool rest : {r % 2 == 0, r % 2 != 0}) {
                // (3, 3): above the y axis's top, where nothing is drawn.
                LoopHost host(settings, files, true, rest ? std::optional<QPoint>(QPoint(3, 3)) : std::nullopt);
                (rest ? resting : outside).push_back(host.drawSeconds());
            }
        }
        const double a = *std::min_element(outside.begin(), outside.end()) / 801 * 1e6;
        const double b = *std::min_element(resting.begin(), resting.end()) / 801 * 1e6;
        std::printf("  inset %-3s: outside %7.2f us, resting %7.2f us   (%.2fx)%s\n", inset ? "on" : "off", a, b, b / a,
                    b <= a * 1.10 ? "   goal <= 1.1x: met" : "   goal <= 1.1x: MISSED");
    }

    ErrorReport::setReceiver([](const QString &text) { std::fprintf(stderr, "report: %s\n", qPrintable(text)); });
    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    auto form2 = std::make_unique<TForm2>();
    Form2 = form2.get();
    auto about = std::make_unique<TAboutBox>();
    AboutBox = about.get();
    form1->show();
    for (const QString &f : files)
        form1->ListView1->addEntry(f);
    form1->CheckBox7->click(); // the inset on: the most writes a step
    Player &player = *form2->player();


    // Processor time while paused: the drawing is paused at step 100 and left
    // so for two seconds, then stopped.
    double pausedWall = 0, pausedCpu = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (player.log().liveStep() < 100 || player.log().paused())
            return;
        probe.stop();
        player.pause();
        const auto start = Clock::now();
        const double cpu = processSeconds();
        QTimer::singleShot(2000, [&, start, cpu] {
            pausedWall = seconds(start);
            pausedCpu = processSeconds() - cpu;
            form1->SpeedButton10->click();
        });
    });
    if (!jumpsOnly) {
        probe.start();
        form1->LabeledEdit4->setText("100"); // 10 ms a step, so the pause finds it running
        form1->SpeedButton3->click();
        std::printf("\npaused on the real windows: %.1f ms of processor time in %.0f ms (%.2f %%)%s\n",
                    pausedCpu * 1e3, pausedWall * 1e3, pausedCpu / pausedWall * 100,
                    pausedCpu <= pausedWall * 0.01 ? "   goal <= 1 %: met" : "   goal <= 1 %: MISSED");
    }

    // Rewinding and jumping after a whole run: each jump replays the log from
    // the nearest checkpoint before it and repaints the picture. Then 25
    // presses of ← from the end, as a held key repeats them: each must be
    // done before the next arrives (a key repeats every 33 to 40 ms).
    const auto jumpsAfterRun = [&](const char *title) {
        form1->LabeledEdit4->setText("2000");
        form1->SpeedButton3->click();
        const DrawingLog &log = player.log();
        std::printf("\n%s\nlog after the run: %zu writes (%.1f MB), %zu checkpoints (%.1f MB)%s\n", title,
                    log.writeCount(), log.writeCount() * sizeof(DrawingLog::Write) / 1e6, log.checkpointCount(),
                    log.checkpointBytes() / 1e6,
                    log.checkpointBytes() <= 50e6 ? "   goal <= 50 MB: met" : "   goal <= 50 MB: MISSED");
        std::printf("jumps on the real windows (replay and repaint)\n");
        double worst = 0;
        const std::vector<std::pair<const char *, std::vector<int>>> jumps = {
            {"End to Home (0)", {800, 0}},       {"End to step 400", {800, 400}},  {"End to step 799", {800, 799}},
            {"Home to End (800)", {0, 800}},     {"step 400 to 401 (→)", {400, 401}}, {"step 401 to 400 (←)", {401, 400}},
            {"step 10 to 790", {10, 790}},       {"step 790 to 789 (←)", {790, 789}},
        };
        for (const auto &[name, path] : jumps) {
            std::vector<double> runs;
            for (int r = 0; r < repeats; ++r) {
                player.seek(path[0]);
                QCoreApplication::processEvents();
                const auto start = Clock::now();
                player.seek(path[1]);
                form2->Image1->repaint();
                runs.push_back(seconds(start));
            }
            const double ms = median(runs) * 1e3;
            worst = std::max(worst, ms);
            std::printf("  %-22s %7.2f ms\n", name, ms);
        }
        std::printf("  worst %.2f ms%s\n", worst, worst <= 10 ? "   goal <= 10 ms: met" : "   goal <= 10 ms: MISSED");
        player.seek(800);
        QCoreApplication::processEvents();
        double slowest = 0;
        for (int press = 0; press < 25; ++press) {
            const auto start = Clock::now();
            player.stepBack();
            form2->Image1->repaint();
            slowest = std::max(slowest, seconds(start));
        }
        std::printf("  held ←, 25 steps back from the end: slowest %.2f ms%s\n", slowest * 1e3,
                    slowest <= 0.010 ? "   goal <= 10 ms: met" : "   goal <= 10 ms: MISSED");
    };
    jumpsAfterRun("whole trails");
    form1->OptionsBox->click();
    for (const auto &[title, length, fade, head] :
         {std::tuple("--trail 50 --fade --head", "50", true, true), std::tuple("--trail 800 --fade", "800", true, false)}) {
        form1->TrailColour->TrailEdit->setText(length);
        if (form1->TrailColour->FadeBox->isChecked() != fade)
            form1->TrailColour->FadeBox->click();
        if (form1->TrailColour->HeadBox->isChecked() != head)
            form1->TrailColour->HeadBox->click();
        jumpsAfterRun(title);
    }
    about.reset();
    form2.reset();
    form1.reset();
    return 0;
}
