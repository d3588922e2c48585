// The list with the particles of one large file: a long table of 100,000
// particles (three steps each) dropped on the main window, from the drop to
// the list holding every entry, sorted, while a timer at 5 ms measures the
// longest the windows' event loop waited; then the cost of scrolling the list
// a page at a time from top to bottom and of selecting every entry, each
// repainted on the real widgets (the headless platform unless another is
// asked for).
//
// Usage: bench_list [particles, default 100000]

#include "FileListView.h"
#include "HeadlessBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

int main(int argc, char **argv)
{
    HeadlessBench::usePlatform();
    QApplication app(argc, argv);
    const int particles = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("particles.csv"));
    {
        QFile f(table);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray rows = "id,step,x,y,z\n";
        for (int step = 0; step < 3; ++step) {
            for (int p = particles; p >= 1; --p) // numbers descending: the list sorts them
                rows += QByteArray::number(p) + ',' + QByteArray::number(step) + ",0.5,0.5,0\n";
        }
        f.write(rows);
    }

    const HeadlessBench::Windows windows;
    TForm1 *const form1 = windows.form1.get();
    QApplication::processEvents();

    FileListView *list = form1->ListView1;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    const auto dropped = Clock::now();
    const double cpu = HeadlessBench::processSeconds();
    sinceTick.start();
    probe.start();
    form1->WMDropFiles({table});
    list->repaint();
    longest = std::max(longest, sinceTick.elapsed());
    probe.stop();
    const double takeWall = secondsSince(dropped);
    const double takeCpu = HeadlessBench::processSeconds() - cpu;
    std::printf("%d entries from one file: %.3f s wall, %.3f s processor%s\n", list->entryCount(), takeWall, takeCpu,
                takeWall <= 1.0 ? "   goal <= 1 s: met" : "   goal <= 1 s: MISSED");
    // Reading the file, naming and sorting its entries run off the windows'
    // thread; what is left there is putting them in and painting them.
    std::printf("longest wait of the windows' events: %lld ms   goal <= 100 ms: %s\n", longest,
                longest <= 100 ? "met" : "MISSED");
    if (list->entryCount() != particles || !list->captionAt(particles - 1).endsWith(QString::number(particles)))
        std::printf("  the list is not as expected\n");

    // A page down at a time, each repainted, top to bottom.
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(0);
    int pages = 0;
    double worst = 0;
    const auto scrolled = Clock::now();
    while (bar->value() < bar->maximum()) {
        const auto page = Clock::now();
        bar->setValue(bar->value() + bar->pageStep());
        list->viewport()->repaint();
        worst = std::max(worst, secondsSince(page));
        ++pages;
    }
    const double scrollWall = secondsSince(scrolled);
    std::printf("scrolling: %d pages, %.3f ms a page on average, %.3f ms the slowest\n", pages,
                scrollWall / std::max(pages, 1) * 1e3, worst * 1e3);

    const auto selecting = Clock::now();
    list->selectAll();
    list->viewport()->repaint();
    std::printf("selecting every entry: %.3f ms\n", secondsSince(selecting) * 1e3);
    return 0;
}
