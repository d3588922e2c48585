// A turning view: the end picture of a beam of 10,000 trajectories × 801
// steps (8 M points, kept in memory as read) redrawn at a new view, exactly
// and from every second step as a turning frame may be, on the processors
// the process may use (run it under `taskset -c 0,1` for two cores), against
// ParaView's pvbatch re-rendering the same points after a camera turn when
// pvbatch is installed.
//
// Usage: bench_view [trajectories, default 10000] [views, default 15]

#include "PictureSurface.h"
#include "PlotFrame.h"
#include "PlotMap.h"
#include "UsableProcessors.h"
#include "ViewPoints.h"
#include "ViewProjection.h"
#include "FilePalette.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A beam coming in along x past the sphere at (0.75, 0.5, 0), each
// trajectory at its own height and depth, bent away near the sphere.
ViewPoints beam(std::size_t n, int steps)
{
    ViewPoints points(n, steps);
    for (std::size_t i = 0; i < n; ++i) {
        const double y0 = 0.3 + 0.4 * double(i % 100) / 99.0, z0 = -0.2 + 0.4 * double(i / 100 % 100) / 99.0;
        float *p = points.points(i);
        for (int k = 0; k < steps; ++k) {
            const double x = 0.2 + 1.1 * k / double(steps - 1);
            const double near = std::exp(-std::pow((x - 0.75) / 0.08, 2));
            p[3 * k] = float(x);
            p[3 * k + 1] = float(y0 + 0.05 * near * (y0 - 0.5));
            p[3 * k + 2] = float(z0 + 0.05 * near * z0);
        }
    }
    return points;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::size_t n = argc > 1 ? std::size_t(std::max(1, std::atoi(argv[1]))) : 10000;
    const int views = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    constexpr int Steps = 801;
    const int threads = usableProcessorCount();
    std::printf("%zu trajectories x %d steps in memory, %d threads\n", n, Steps, threads);
    const ViewPoints points = beam(n, Steps);
    std::vector<QRgb> colours(n);
    for (std::size_t i = 0; i < n; ++i)
        colours[i] = toRgb(FilePalette[i % FilePalette.size()]);

    PanelTexts texts;
    PictureSurface surface;
    const QSize size = surface.image().size();
    const PlotMap plot(float(size.width()), float(size.height()), 0.2f, 1.3f, 0.2f, 1.3f);
    for (const int every : {1, 2}) {
        std::vector<double> times;
        for (int k = 0; k <= views; ++k) {
            texts.ViewEdit = ViewProjection::textOf(30 + 7.0 * k, 20 + 2.0 * k);
            const ViewProjection view = ViewProjection::fromTexts(texts);
            const auto start = Clock::now();
            PlotFrame::draw(surface, texts, false);
            surface.edit(surface.rect(), [&](QImage &image) { points.draw(image, plot, view, colours, threads, every); });
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (k > 0) // the first warms the caches
                times.push_back(ms);
        }
        const double m = median(times);
        std::printf("redraw at a new view, %s: median %.1f ms of %d views (%.0f frames/s)", every == 1
                    ? "exact" : "every second step", m, views, 1000.0 / m);
        if (every == 1)
            std::printf("   goal <= 33 ms: %s", m <= 33.0 ? "MET" : "MISSED");
        std::printf("\n");
    }

    const QString pvbatch = QStandardPaths::findExecutable(QStringLiteral("pvbatch"));
    if (pvbatch.isEmpty()) {
        std::printf("pvbatch: not installed; the comparison with ParaView is skipped\n");
        return 0;
    }
    // The same points for ParaView, as a CSV of x, y, z; a script that
    // loads them, renders them as points at 810x683, turns the camera and
    // renders again, timing the second render.
    QTemporaryDir folder;
    const QString csv = folder.filePath("points.csv"), script = folder.filePath("turn.py");
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write("x,y,z\n");
        for (std::size_t i = 0; i < n; ++i)
            for (int k = 0; k < Steps; ++k) {
                const float *p = points.points(i) + 3 * k;
                out.write(QByteArray::number(p[0], 'g', 9) + ',' + QByteArray::number(p[1], 'g', 9) + ',' +
                          QByteArray::number(p[2], 'g', 9) + '\n');
            }
    }
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write("import time\nfrom paraview.simple import *\n"
                  "r = CSVReader(FileName=[r'" + csv.toUtf8() + "'])\n"
                  "t = TableToPoints(Input=r, XColumn='x', YColumn='y', ZColumn='z')\n"
                  "v = GetActiveViewOrCreate('RenderView'); v.ViewSize = [810, 683]\n"
                  "d = Show(t, v); d.SetRepresentationType('Points'); Render(v)\n"
                  "c = GetActiveCamera(); c.Azimuth(7); c.Elevation(2)\n"
                  "s = time.time(); Render(v); print('pvbatch render after a turn: %.1f ms' % ((time.time() - s) * 1000))\n");
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(pvbatch, {script});
    run.waitForFinished(-1);
    return 0;
}
