// Loading many trajectory files into the step tables on several threads: the
// tables and the last z are what one reader per file, one file after
// another, leaves, whatever the number of threads; a load counts its files
// as it goes and a cancelled one takes no further file.

#include "TestProgram.h"
#include "CraftedTrajectories.h"
#include "FileGroups.h"
#include "LoadControl.h"
#include "ArrayTables.h"
#include "MemoryTables.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "SelectedPoints.h"
#include "TrajectoryReader.h"
#include "TrajectoryTables.h"

#include "../WorkGate.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tst_trajectorytables {

namespace {

constexpr int Points = CraftedPoints;

// What the beam loaded before the tables existed: one file after another,
// 801 reads each, z into one variable.
struct Sequential
{
    std::vector<std::vector<float>> x, y;
    float z;
};

Sequential readSequentially(const QStringList &files, float zStart)
{
    Sequential s{{}, {}, zStart};
    for (const QString &name : files) {
        std::vector<float> xs(Points, std::numeric_limits<float>::quiet_NaN());
        std::vector<float> ys(Points, std::numeric_limits<float>::quiet_NaN());
        TrajectoryReader reader(name);
        for (int k = 0; k < Points; ++k)
            reader.ReadPoint(xs[std::size_t(k)], ys[std::size_t(k)], s.z);
        s.x.push_back(std::move(xs));
        s.y.push_back(std::move(ys));
    }
    return s;
}

bool sameBits(float a, float b) { return std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b); }

} // namespace

class TestTrajectoryTables : public QObject
{
    Q_OBJECT

private slots:
    void sameAsSequential_data();
    void sameAsSequential();
    void lastZComesFromTheLastFileThatHasOne();
    void cancelledLoadTakesNoFurtherFile_data();
    void cancelledLoadTakesNoFurtherFile();
    void byteOrderMarkIsNoPartOfARow();
    void particleRowsAsTheirPointsOneByOne_data();
    void particleRowsAsTheirPointsOneByOne();
};

void TestTrajectoryTables::sameAsSequential_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("threads");
    QTest::newRow("one file, two threads") << 1 << 2;
    QTest::newRow("fewer files than a group, two threads") << 13 << 2;
    QTest::newRow("300 files, one thread") << 300 << 1;
    QTest::newRow("300 files, two threads") << 300 << 2;
    QTest::newRow("300 files, five threads") << 300 << 5;
}

void TestTrajectoryTables::sameAsSequential()
{
    QFETCH(int, files);
    QFETCH(int, threads);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names = craftedTrajectories(folder.path(), files);
    const Sequential expected = readSequentially(names, -5.0f);

    const TrajectoryTables tables(names, Points, threads);
    QCOMPARE(tables.rows(), std::size_t(files));
    for (std::size_t r = 0; r < tables.rows(); ++r) {
        for (int k = 0; k < Points; ++k) {
            if (!sameBits(tables.x(r, k), expected.x[r][std::size_t(k)]) ||
                !sameBits(tables.y(r, k), expected.y[r][std::size_t(k)]))
                QFAIL(qPrintable(QStringLiteral("file %1 point %2: (%3, %4) where one by one gives (%5, %6)")
                                     .arg(r).arg(k)
                                     .arg(double(tables.x(r, k))).arg(double(tables.y(r, k)))
                                     .arg(double(expected.x[r][std::size_t(k)]))
                                     .arg(double(expected.y[r][std::size_t(k)]))));
        }
    }
    QVERIFY(tables.lastZ());
    QVERIFY(sameBits(*tables.lastZ(), expected.z));
}

void TestTrajectoryTables::lastZComesFromTheLastFileThatHasOne()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString a = folder.filePath("a.dat"), b = folder.filePath("b.dat"), c = folder.filePath("c.dat");
    writeFile(a, "1 2 3\n4 5 6\n");
    writeFile(b, "7 8 9 10 11\n"); // the second point has no z
    writeFile(c, "12 13\n");       // no z at all
    for (int threads : {1, 2}) {
        const TrajectoryTables tables({a, b, c}, Points, threads);
        QVERIFY(tables.lastZ());
        QCOMPARE(*tables.lastZ(), 9.0f);
        QVERIFY(std::isnan(tables.x(2, 1)));
        QCOMPARE(tables.y(2, 0), 13.0f);
    }
    const TrajectoryTables none({c, folder.filePath("missing.dat")}, Points, 2);
    QVERIFY(!none.lastZ());
}

void TestTrajectoryTables::cancelledLoadTakesNoFurtherFile_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("three threads") << 3;
}

void TestTrajectoryTables::cancelledLoadTakesNoFurtherFile()
{
    QFETCH(int, threads);
    constexpr int Files = 300;
    constexpr std::size_t Held = 100; // a slow disk holds every file from this one on
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names = craftedTrajectories(folder.path(), Files);

    // Uncancelled, the load counts every file.
    LoadControl whole(Files);
    const TrajectoryTables complete(names, Points, threads, false, &whole);
    QCOMPARE(whole.filesDone(), std::size_t(Files));

    const auto disk = std::make_shared<WorkGate>();
    const auto taken = std::make_shared<std::atomic<std::size_t>>(0);
    FileGroups::setFileHook([disk, taken](std::size_t file) {
        ++*taken;
        if (file >= Held)
            disk->pass();
    });
    LoadControl control(Files);
    std::thread load([&] { TrajectoryTables(names, Points, threads, false, &control); });
    while (disk->arrived() < threads && !disk->timedOut())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counted in whole groups, none of them past the held file.
    QVERIFY(control.filesDone() <= Held);
    QCOMPARE(control.filesDone() % FileGroups::RowsPerGroup, std::size_t(0));
    control.cancel();
    disk->open();
    load.join();
    FileGroups::setFileHook({});
    QVERIFY(!disk->timedOut());
    // Each thread read the file it was held at, and no other after it.
    QCOMPARE(taken->load(), Held + std::size_t(threads));
    QVERIFY(control.filesDone() < std::size_t(Files));
}

// A file saved with a UTF-8 byte-order mark loads as the same file without.
void TestTrajectoryTables::byteOrderMarkIsNoPartOfARow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray rows;
    for (int k = 0; k < 40; ++k)
        rows += QByteArray::number(0.2 + k * 0.01) + ' ' + QByteArray::number(0.5 - k * 0.005) + " 0.75\r\n";
    const QString plain = dir.filePath(QStringLiteral("plain.dat"));
    const QString marked = dir.filePath(QStringLiteral("marked.dat"));
    for (const auto &[name, content] : {std::pair{plain, rows}, std::pair{marked, "\xEF\xBB\xBF" + rows}}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }

    const TrajectoryTables tables({plain, marked}, Points, 2, true);
    for (int k = 0; k < Points; ++k) {
        QVERIFY2(sameBits(tables.x(0, k), tables.x(1, k)) && sameBits(tables.y(0, k), tables.y(1, k))
                     && sameBits(tables.z(0, k), tables.z(1, k)),
                 qPrintable(QStringLiteral("point %1").arg(k)));
    }
    QCOMPARE(tables.x(1, 0), 0.2f);
    QVERIFY(std::isnan(tables.x(1, 40)));
    QCOMPARE(tables.lastZ(), std::optional<float>(0.75f));
}

void TestTrajectoryTables::particleRowsAsTheirPointsOneByOne_data()
{
    QTest::addColumn<int>("plane");
    QTest::addColumn<bool>("withZ");
    QTest::addColumn<int>("stride");
    for (const auto plane : {PointSelection::Plane::XY, PointSelection::Plane::XZ, PointSelection::Plane::YZ}) {
        for (const bool withZ : {false, true}) {
            for (const int stride : {1, 3}) {
                const QString name = QStringLiteral("%1, %2, stride %3")
                                         .arg(PointSelection::nameOf(plane), withZ ? "z" : "no z")
                                         .arg(stride);
                QTest::newRow(qPrintable(name)) << int(plane) << withZ << stride;
            }
        }
    }
}

// A particle of many read whole gives each step's point as reading it step
// by step does: gaps, a NaN z, the end of a particle that stops early, and
// the last z read.
void TestTrajectoryTables::particleRowsAsTheirPointsOneByOne()
{
    QFETCH(int, plane);
    QFETCH(bool, withZ);
    QFETCH(int, stride);
    // Particles 0 to 3 by 5 steps, x, y, z: NaN x a gap (particle 0 at
    // step 1), a NaN z a point without one (particle 0 at steps 2 and 4),
    // particle 1 ending after step 1, particle 2 starting at step 2.
    constexpr float N = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> points = {
        1, 2, 3, N, 5, 6, 7, 8, N, 10, 11, 12, 13, 14, N,
        21, 22, 23, 24, 25, 26, N, N, N, N, N, N, N, N, N,
        N, N, N, N, N, N, 31, 32, 33, N, N, N, N, N, N,
    };
    const QString table = QStringLiteral("held points");
    MemoryTables::add(table, [&](const StepSelection &steps) {
        return ArrayTables::view(points.data(), 3, 5, 15, 3, steps, QStringLiteral("array"));
    });
    const auto withdrawn = qScopeGuard([&] {
        MemoryTables::remove(table);
        ParticleStore::clear();
    });
    PointSelection selection;
    selection.plane = PointSelection::Plane(plane);
    constexpr int Steps = 6;
    for (const QString particle : {"0", "1", "2", "9"}) {
        const QString entry = ParticleEntry::name(table, particle);
        std::vector<float> x(std::size_t(Steps * stride), -1.0f), y(x), z(x);
        const std::optional<float> lastZ =
            TrajectoryTables::readRow(entry, Steps, x.data(), y.data(), withZ ? z.data() : nullptr, std::size_t(stride),
                                      selection);
        SelectedPoints reader(entry, selection);
        float expectedZ = std::numeric_limits<float>::quiet_NaN();
        for (int k = 0; k < Steps; ++k) {
            float h = std::numeric_limits<float>::quiet_NaN(), v = h, third = h;
            if (reader.state() == TrajectoryReader::State::Good)
                reader.next(h, v, withZ ? third : expectedZ);
            if (withZ && !std::isnan(third))
                expectedZ = third;
            const std::size_t at = std::size_t(k * stride);
            const QString where = QStringLiteral("particle %1 step %2").arg(particle).arg(k);
            QVERIFY2(sameBits(x[at], h) || (std::isnan(x[at]) && std::isnan(h)), qPrintable(where));
            QVERIFY2(sameBits(y[at], v) || (std::isnan(y[at]) && std::isnan(v)), qPrintable(where));
            if (withZ)
                QVERIFY2(sameBits(z[at], third) || (std::isnan(z[at]) && std::isnan(third)), qPrintable(where));
        }
        QCOMPARE(lastZ.has_value(), !std::isnan(expectedZ));
        if (lastZ)
            QCOMPARE(*lastZ, expectedZ);
    }
}

VELLISK_TEST_APPLESS_MAIN(TestTrajectoryTables)

} // namespace tst_trajectorytables

#include "tst_trajectorytables.moc"
