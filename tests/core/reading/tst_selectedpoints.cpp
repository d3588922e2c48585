// The points a drawing takes from a file: with the default selection exactly
// the reader's, numbers stored as it stores them; a first step and a stride
// pass the points between over without letting them reach the drawn one;
// a plane puts two coordinates on the axes and keeps the third.

#include "TestProgram.h"
#include "ErrorMessage.h"
#include "ParticleEntry.h"
#include "TestFiles.h"
#include "PointSelection.h"
#include "SelectedPoints.h"
#include "TrajectoryReader.h"
#include "VelliskError.h"

#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

namespace tst_selectedpoints {

namespace {

constexpr float Unread = std::numeric_limits<float>::quiet_NaN();

bool sameBits(float a, float b) { return std::bit_cast<quint32>(a) == std::bit_cast<quint32>(b); }

std::unique_ptr<TrajectoryReader> bytes(const QByteArray &content, std::size_t block = 7)
{
    return TrajectoryReader::fromBytes(content, block);
}

PointSelection selection(int first, int stride, PointSelection::Plane plane = PointSelection::Plane::XY)
{
    PointSelection s;
    s.firstStep = first;
    s.stride = stride;
    s.plane = plane;
    return s;
}

// Point k of the long file: (k, 2k + 0.5, -k).
QByteArray longFile(int points)
{
    QByteArray text;
    for (int k = 0; k < points; ++k)
        text += QByteArray::number(k) + ' ' + QByteArray::number(2 * k) + ".5 " + QByteArray::number(-k) + '\n';
    return text;
}

} // namespace

class TestSelectedPoints : public QObject
{
    Q_OBJECT
private slots:
    void defaultIsTheReader_data();
    void defaultIsTheReader();
    void firstStepAndStride_data();
    void firstStepAndStride();
    void pointPassedOverNeverReachesTheDrawnOne();
    void planes_data();
    void planes();
    void fromTexts_data();
    void fromTexts();
    void pointNumbersAndNames();
    void particleThatCannotBeRead_data();
    void particleThatCannotBeRead();
};

void TestSelectedPoints::defaultIsTheReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("whole points") << QByteArray("0.5 0.25 1\n0.75 0.5 2\n");
    QTest::newRow("cut short at the end: x only") << QByteArray("0.5 0.25 1\n0.75");
    QTest::newRow("cut short: x and y") << QByteArray("0.5 0.25 1\n0.75 0.125");
    QTest::newRow("text that is not a number") << QByteArray("0.5 0.25 1\n0.75 abc 3\n");
    QTest::newRow("exponent cut short") << QByteArray("0.5 0.25 1 1e");
    QTest::newRow("end-of-file mark") << QByteArray("0.5 0.25 1\n2 \x1a 3 4\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("rows of two") << QByteArray("1 2\n3 4\n5 6\n7 8\n");
}

// The default selection stores exactly what the reader stores, into the same
// places, step after step, also past the end of the data.
void TestSelectedPoints::defaultIsTheReader()
{
    QFETCH(QByteArray, content);
    auto reader = bytes(content);
    SelectedPoints selected(bytes(content), PointSelection{});
    float rx = Unread, ry = Unread, rz = Unread;
    float sx = Unread, sy = Unread, sz = Unread;
    for (int step = 0; step < 6; ++step) {
        const auto before = reader->numbersRead();
        reader->ReadPoint(rx, ry, rz);
        const int read = selected.nextCounted(sx, sy, sz);
        QCOMPARE(read, int(reader->numbersRead() - before));
        QVERIFY2(sameBits(rx, sx) && sameBits(ry, sy) && sameBits(rz, sz), qPrintable(QString::number(step)));
        QCOMPARE(selected.state(), reader->state());
    }
}

void TestSelectedPoints::firstStepAndStride_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("stride");
    QTest::newRow("first step only") << 37 << 1;
    QTest::newRow("stride only") << 0 << 3;
    QTest::newRow("both") << 11 << 7;
    QTest::newRow("beyond the file at once") << 2500 << 1;
}

// Step s takes point N + s * K; once the file has no such point, nothing is
// stored and the step's point keeps the last one taken.
void TestSelectedPoints::firstStepAndStride()
{
    QFETCH(int, first);
    QFETCH(int, stride);
    constexpr int Points = 2000;
    SelectedPoints selected(bytes(longFile(Points), 4096), selection(first, stride));
    float x = Unread, y = Unread, z = Unread;
    float lastX = Unread;
    for (int step = 0; step < 801; ++step) {
        const int read = selected.nextCounted(x, y, z);
        const std::int64_t k = selected.selection().pointAt(step);
        if (k < Points) {
            QCOMPARE(read, 3);
            QCOMPARE(x, float(k));
            QCOMPARE(y, float(2 * k) + 0.5f);
            QCOMPARE(z, float(-k));
            lastX = x;
        } else {
            QCOMPARE(read, 0);
            QVERIFY(sameBits(x, lastX));
        }
    }
}

// A point cut short at the end of the data that falls between two drawn
// points stores nothing; one that is drawn stores what it has.
void TestSelectedPoints::pointPassedOverNeverReachesTheDrawnOne()
{
    const QByteArray content("1 2 3\n4 5 6\n7 8 9\n10 11");
    {
        SelectedPoints selected(bytes(content), selection(0, 2));
        float x = Unread, y = Unread, z = Unread;
        QCOMPARE(selected.nextCounted(x, y, z), 3);
        QCOMPARE(selected.nextCounted(x, y, z), 3);
        QCOMPARE(x, 7.0f);
        // Point 4 would come after the cut point 3, which is passed over.
        QCOMPARE(selected.nextCounted(x, y, z), 0);
        QCOMPARE(x, 7.0f);
        QCOMPARE(y, 8.0f);
        QCOMPARE(z, 9.0f);
    }
    {
        SelectedPoints selected(bytes(content), selection(1, 2));
        float x = Unread, y = Unread, z = Unread;
        QCOMPARE(selected.nextCounted(x, y, z), 3);
        QCOMPARE(x, 4.0f);
        // Point 3 is drawn: its two numbers go in, z keeps point 1's.
        QCOMPARE(selected.nextCounted(x, y, z), 2);
        QCOMPARE(x, 10.0f);
        QCOMPARE(y, 11.0f);
        QCOMPARE(z, 6.0f);
    }
}

void TestSelectedPoints::planes_data()
{
    QTest::addColumn<int>("plane");
    QTest::addColumn<QList<float>>("whole");   // (h, v, third) of the point "1 2 3"
    QTest::addColumn<QList<float>>("cut");     // then of the point cut short to "4"
    QTest::newRow("xy") << int(PointSelection::Plane::XY) << QList<float>{1, 2, 3} << QList<float>{4, 2, 3};
    QTest::newRow("xz") << int(PointSelection::Plane::XZ) << QList<float>{1, 3, 2} << QList<float>{4, 3, 2};
    QTest::newRow("yz") << int(PointSelection::Plane::YZ) << QList<float>{2, 3, 1} << QList<float>{2, 3, 4};
}

// Each number goes to the coordinate it is in the file, wherever the plane
// puts that coordinate, so a number missing at the end keeps the right one.
void TestSelectedPoints::planes()
{
    QFETCH(int, plane);
    QFETCH(QList<float>, whole);
    QFETCH(QList<float>, cut);
    SelectedPoints selected(bytes("1 2 3\n4"), selection(0, 1, PointSelection::Plane(plane)));
    float h = Unread, v = Unread, third = Unread;
    QCOMPARE(selected.nextCounted(h, v, third), 3);
    QCOMPARE((QList<float>{h, v, third}), whole);
    QCOMPARE(selected.nextCounted(h, v, third), 1);
    QCOMPARE((QList<float>{h, v, third}), cut);
}

void TestSelectedPoints::fromTexts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("stride");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("plane");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("strideValue");
    QTest::addColumn<int>("stepsValue");
    QTest::addColumn<int>("planeValue");
    const QString steps = QStringLiteral("801");
    const int xy = int(PointSelection::Plane::XY);
    QTest::newRow("defaults") << "0" << "1" << steps << "xy" << "" << 0 << 1 << 801 << xy;
    QTest::newRow("set") << "120" << "7" << "25000" << "yz" << "" << 120 << 7 << 25000
                         << int(PointSelection::Plane::YZ);
    // As the panel's other counts: below the least counts as the least.
    QTest::newRow("stride 0 counts as 1") << "0" << "0" << steps << "xz" << "" << 0 << 1 << 801
                                          << int(PointSelection::Plane::XZ);
    QTest::newRow("negative first step counts as 0") << "-5" << "2" << steps << "xy" << "" << 0 << 2 << 801 << xy;
    QTest::newRow("every step") << "0" << "1" << " All " << "xy" << "" << 0 << 1 << int(PointSelection::AllSteps)
                                << xy;
    QTest::newRow("the most steps") << "0" << "1" << "10000000" << "xy" << "" << 0 << 1 << 10000000 << xy;
    QTest::newRow("empty first step") << "" << "1" << steps << "xy" << "'' is not a valid integer value" << 0 << 0
                                      << 0 << 0;
    QTest::newRow("stride too large") << "0" << "2147483648" << steps << "xy"
                                      << "'2147483648' is not a valid integer value" << 0 << 0 << 0 << 0;
    QTest::newRow("no such plane") << "0" << "1" << steps << "zx" << "'zx' is not a plane: xy, xz or yz" << 0 << 0
                                   << 0 << 0;
    const QString countError = QStringLiteral("'%1' is not a step count: a whole number from 1 to 10000000, or all");
    for (const char *bad : {"0", "-3", "10000001", "", "12.5", "every"})
        QTest::addRow("step count '%s'", bad) << "0" << "1" << bad << "xy" << countError.arg(QLatin1String(bad)) << 0
                                              << 0 << 0 << 0;
}

void TestSelectedPoints::fromTexts()
{
    QFETCH(QString, first);
    QFETCH(QString, stride);
    QFETCH(QString, steps);
    QFETCH(QString, plane);
    QFETCH(QString, error);
    if (!error.isEmpty()) {
        QCOMPARE(messageOf([&] { PointSelection::fromTexts(first, stride, steps, plane); }), error);
        return;
    }
    QFETCH(int, firstStep);
    QFETCH(int, strideValue);
    QFETCH(int, stepsValue);
    QFETCH(int, planeValue);
    const PointSelection s = PointSelection::fromTexts(first, stride, steps, plane);
    QCOMPARE(s.firstStep, firstStep);
    QCOMPARE(s.stride, strideValue);
    QCOMPARE(s.steps, stepsValue);
    QCOMPARE(int(s.plane), planeValue);
}

void TestSelectedPoints::pointNumbersAndNames()
{
    // Far steps of a large stride do not overflow.
    QCOMPARE(selection(2147483647, 2147483647).pointAt(800), 2147483647LL * 801);
    const PointSelection yz = selection(0, 1, PointSelection::Plane::YZ);
    QCOMPARE(yz.horizontalName() + yz.verticalName() + yz.thirdName(), QStringLiteral("yzx"));
    const PointSelection xz = selection(0, 1, PointSelection::Plane::XZ);
    QCOMPARE(xz.horizontalName() + xz.verticalName() + xz.thirdName(), QStringLiteral("xzy"));
    QVERIFY(PointSelection{}.isDefault());
    QVERIFY(!xz.isDefault());
    QVERIFY(xz.takesEveryPoint());
}

void TestSelectedPoints::particleThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("particle");
    QTest::newRow("the file has lost the particle") << QByteArray("id,step,x,y,z\n1,0,1,2,3\n") << "2";
    QTest::newRow("the file's columns are not known") << QByteArray("a,b\n1,2\n") << "1";
}

// A particle entry that gives no point fails as a data file that cannot be
// opened: every step stores nothing, however it is asked for.
void TestSelectedPoints::particleThatCannotBeRead()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, particle);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("t.csv"));
    QVERIFY(writeFile(file, table));
    SelectedPoints points(ParticleEntry::name(file, particle), {});
    QCOMPARE(points.state(), TrajectoryReader::State::Failed);
    float h = 7, v = 8, third = 9;
    QCOMPARE(points.nextCounted(h, v, third), 0);
    points.next(h, v, third);
    QCOMPARE(h, 7.0f);
    QCOMPARE(v, 8.0f);
    QCOMPARE(third, 9.0f);
    QCOMPARE(points.state(), TrajectoryReader::State::Failed);
}

VELLISK_TEST_APPLESS_MAIN(TestSelectedPoints)

} // namespace tst_selectedpoints

#include "tst_selectedpoints.moc"
