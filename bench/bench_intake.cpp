// A long table of many particles handed to the list (a drop on the main
// window) while a timer at 5 ms measures the windows' event loop: the
// longest time between two of its ticks is the longest the windows waited.
// Then one drawing's load of every particle of the table, counting how often
// the store looked at the file on disk.
//
// Usage: bench_intake [particles, default 10000] [steps, default 801]

#include "FileListView.h"
#include "HeadlessBench.h"
#include "ParticleStore.h"
#include "TrajectoryTables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    HeadlessBench::usePlatform();
    QApplication app(argc, argv);
    const int particles = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int steps = argc > 2 ? std::atoi(argv[2]) : 801;
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("particles.csv"));
    {
        QFile f(table);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("id,step,x,y,z\n");
        for (int step = 0; step < steps; ++step) {
            QByteArray rows;
            const QByteArray at = ',' + QByteArray::number(step) + ",0.512345678,0.487654321,0.25\n";
            for (int p = 1; p <= particles; ++p)
                rows += QByteArray::number(p) + at;
            f.write(rows);
        }
    }

    const HeadlessBench::Windows windows;
    TForm1 *const form1 = windows.form1.get();
    QApplication::processEvents();

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    QElapsedTimer whole;
    whole.start();
    sinceTick.start();
    probe.start();
    form1->WMDropFiles({table});
    longest = std::max(longest, sinceTick.elapsed());
    probe.stop();
    const qint64 took = whole.elapsed();
    FileListView *list = form1->ListView1;
    std::printf("%d particles x %d steps dropped: in the list after %.3f s\n", list->entryCount(), steps,
                double(took) / 1e3);
    std::printf("longest wait of the windows' events: %lld ms   goal <= 100 ms: %s\n", longest,
                longest <= 100 ? "met" : "MISSED");

    QStringList entries;
    for (int p = 0; p < list->entryCount(); ++p)
        entries.append(list->captionAt(p));
    const std::uint64_t looksBefore = ParticleStore::fileLooks();
    QElapsedTimer loading;
    loading.start();
    const TrajectoryTables points(entries, steps);
    const qint64 loadMs = loading.elapsed();
    const std::uint64_t looks = ParticleStore::fileLooks() - looksBefore;
    std::printf("a drawing's load of its %lld entries: %lld ms, the file looked at %llu times   "
                "goal: once per drawing: %s\n",
                static_cast<long long>(points.rows()), loadMs, static_cast<unsigned long long>(looks),
                looks == 1 ? "met" : "MISSED");
    return list->entryCount() == particles ? 0 : 1;
}
