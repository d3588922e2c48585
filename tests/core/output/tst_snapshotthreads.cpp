// The snapshot series through the writer's threads: long series give the
// library's very bytes at every step, and a run's failure stays with that run.

#include "TestProgram.h"
#include "TestFiles.h"
#include "ThreadFailures.h"
#include "LibraryJpeg.h"
#include "PictureSurface.h"
#include "SaveSnapshot.h"
#include "SnapshotWriter.h"
#include "SurfaceSeries.h"
#include "VelliskError.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>
#include <optional>

namespace tst_snapshotthreads {

namespace {

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

class TestSnapshotThreads : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.emplace().isValid()); }

    void longSeriesGivesTheLibrarysBytes();
    void failureStaysWithItsRun_data();
    void failureStaysWithItsRun();
    void storerReportsEveryFailure_data();
    void storerReportsEveryFailure();

private:
    std::optional<QTemporaryDir> m_dir;
};

// 300 snapshots of a growing picture, as an animation takes them: scattered
// trails, now and then a painted box or no change at all, made and written on
// the writer's threads with the buffers going round. Each file must be the
// library's encode of the picture at its step.
void TestSnapshotThreads::longSeriesGivesTheLibrarysBytes()
{
    const QString base = m_dir->filePath(QStringLiteral("long-"));
    PictureSurface surface;
    QRandomGenerator random(300);
    std::vector<QByteArray> expected;
    {
        SnapshotWriter writer;
        SnapshotWriter::Series run(writer);
        SurfaceSeries series;
        for (int step = 0; step < 300; ++step) {
            if (step % 7 != 3) {
                for (int i = 0; i < 60; ++i) {
                    const QPoint p(random.bounded(surface.width()), random.bounded(surface.height()));
                    surface.setPixel(p, BgrColour(random.bounded(0x1000000u)));
                }
            }
            if (step % 50 == 25) {
                const QRect box(random.bounded(700), random.bounded(600), 90, 70);
                surface.edit(box, [&](QImage &image) { QPainter(&image).fillRect(box, QColor(40, step % 256, 90)); });
            }
            expected.push_back(LibraryJpeg::encodeBytes(surface.image()));
            SaveSnapshot(series, run, surface, base, step, 1);
        }
        run.finish();
    }
    QCOMPARE(filesIn(m_dir->path()).size(), 300);
    for (int step = 0; step < 300; ++step) {
        const QString name = Snapshot::fileName(base, step, 1);
        QVERIFY2(readAll(name) == expected[std::size_t(step)], qPrintable(name));
    }
}

// A run inside another's step (a drawing started from the message pump) has
// a run of files of its own on the same writer. The file that fails is made
// to fail only once the files after it are queued: the run it belongs to
// hears of it and loses its later files; the other run neither hears of it
// nor loses anything.
void TestSnapshotThreads::failureStaysWithItsRun_data()
{
    QTest::addColumn<bool>("innerFails");
    QTest::newRow("the enclosing run's file fails") << false;
    QTest::newRow("the nested run's file fails") << true;
}

void TestSnapshotThreads::failureStaysWithItsRun()
{
    QFETCH(bool, innerFails);
    std::promise<void> open;
    const std::shared_future<void> gate = open.get_future().share();
    const auto good = [](QByteArray) { return QByteArray("jpeg"); };
    const auto failing = [gate](QByteArray) {
        gate.wait();
        return QByteArray(); // cannot be made
    };
    const auto take = [&](SnapshotWriter::Series &run, const QString &name, bool fail) {
        run.write(run.prepare(m_dir->filePath(name)), fail ? SnapshotWriter::Bytes(failing) : good);
    };
    const auto failureOf = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const VelliskError &e) {
            return e.message();
        }
        return QString();
    };
    const QString cannot = QStringLiteral("Cannot create file ") + m_dir->path() + QLatin1Char('/');

    SnapshotWriter writer;
    SnapshotWriter::Series outer(writer);
    take(outer, "outer-1", false);
    take(outer, "outer-2", !innerFails);
    take(outer, "outer-3", false);
    {
        SnapshotWriter::Series inner(writer);
        take(inner, "inner-1", innerFails);
        take(inner, "inner-2", false);
        open.set_value();
        QCOMPARE(failureOf([&] { inner.finish(); }), innerFails ? cannot + "inner-1" : QString());
    }
    if (!innerFails)
        QCOMPARE(failureOf([&] { take(outer, "outer-4", false); }), cannot + "outer-2");
    else
        take(outer, "outer-4", false);
    QCOMPARE(failureOf([&] { outer.finish(); }), QString());

    const QStringList written = innerFails ? QStringList{"outer-1", "outer-2", "outer-3", "outer-4"}
                                           : QStringList{"inner-1", "inner-2", "outer-1"};
    QCOMPARE(filesIn(m_dir->path()), written);
}

void TestSnapshotThreads::storerReportsEveryFailure_data()
{
    addThreadFailureRows(QStringLiteral("Cannot create file %1"));
}

// Whatever the storing thread meets reaches the run that wrote the file, as
// its failure; none of it ends the program.
void TestSnapshotThreads::storerReportsEveryFailure()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, error);
    SnapshotWriter writer;
    writer.setStore([failure](const SafeFile::Target &, const QByteArray &) { failure(); });
    SnapshotWriter::Series run(writer);
    const QString name = m_dir->filePath(QStringLiteral("s.jpg"));
    run.write(run.prepare(name), [](QByteArray) { return QByteArray("jpeg"); });
    QString message;
    try {
        run.finish();
    } catch (const VelliskError &e) {
        message = e.message();
    }
    QCOMPARE(message, error.arg(name));
}

VELLISK_TEST_MAIN(TestSnapshotThreads)

} // namespace tst_snapshotthreads

#include "tst_snapshotthreads.moc"
