// The extent of the points a drawing would plot, over many files read on
// several threads: the selection's points only, in its plane; a point cut
// short at the end counts as the drawing draws it; numbers beyond the float
// range and files without points count for nothing.

#include "TestProgram.h"
#include "CraftedTrajectories.h"
#include "DataExtent.h"
#include "PointSelection.h"
#include "TrajectoryReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_dataextent {

namespace {

PointSelection selection(int first, int stride, PointSelection::Plane plane = PointSelection::Plane::XY)
{
    PointSelection s;
    s.firstStep = first;
    s.stride = stride;
    s.plane = plane;
    return s;
}

struct Box
{
    float xMin, xMax, yMin, yMax;
};

void compareBox(const DataExtent &e, const Box &b)
{
    QVERIFY(e.points() > 0);
    QCOMPARE(e.xMin(), b.xMin);
    QCOMPARE(e.xMax(), b.xMax);
    QCOMPARE(e.yMin(), b.yMin);
    QCOMPARE(e.yMax(), b.yMax);
}

} // namespace

class TestDataExtent : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void selectedPointsOnly_data();
    void selectedPointsOnly();
    void cutPointAsTheDrawingDrawsIt();
    void nothingToFit();
    void sameOnEveryNumberOfThreads();

private:
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, content);
        return path;
    }
    QTemporaryDir m_dir;
};

void TestDataExtent::selectedPointsOnly_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("plane");
    QTest::addColumn<float>("xMin");
    QTest::addColumn<float>("xMax");
    QTest::addColumn<float>("yMin");
    QTest::addColumn<float>("yMax");
    // File a: point k = (k, -3k, 100 + k) for k < 2000, a huge point 0
    // replaced by (5000, 5000, 5000). File b: (-7, 0.5, 1e30) then nothing.
    using P = PointSelection::Plane;
    QTest::newRow("first 801 points") << 0 << 1 << int(P::XY) << -7.f << 5000.f << -2400.f << 5000.f;
    QTest::newRow("first step passes the outlier") << 1 << 1 << int(P::XY) << 1.f << 801.f << -2403.f << -3.f;
    QTest::newRow("stride reaches further") << 1 << 2 << int(P::XY) << 1.f << 1601.f << -4803.f << -3.f;
    QTest::newRow("xz plane") << 1 << 1 << int(P::XZ) << 1.f << 801.f << 101.f << 901.f;
    QTest::newRow("yz plane, the other file too") << 0 << 1 << int(P::YZ) << -2400.f << 5000.f << 101.f << 1e30f;
}

void TestDataExtent::selectedPointsOnly()
{
    QFETCH(int, first);
    QFETCH(int, stride);
    QFETCH(int, plane);
    QFETCH(float, xMin);
    QFETCH(float, xMax);
    QFETCH(float, yMin);
    QFETCH(float, yMax);
    QByteArray a = "5000 5000 5000\n";
    for (int k = 1; k < 2000; ++k)
        a += QByteArray::number(k) + ' ' + QByteArray::number(-3 * k) + ' ' + QByteArray::number(100 + k) + '\n';
    const QStringList files{file("a.dat", a), file("b.dat", "-7 0.5 1e30\n")};
    const DataExtent e(files, 801, selection(first, stride, PointSelection::Plane(plane)),
                       DataExtent::CutPoint::NotDrawn);
    compareBox(e, {xMin, xMax, yMin, yMax});
}

// A beam leaves a point cut short undrawn; a file drawn on its own draws it
// with the earlier numbers in place of the missing ones.
void TestDataExtent::cutPointAsTheDrawingDrawsIt()
{
    const QStringList files{file("cut.dat", "1 2 3\n4 5 6\n-10")};
    compareBox(DataExtent(files, 801, {}, DataExtent::CutPoint::NotDrawn), {1, 4, 2, 5});
    const DataExtent alone(files, 801, {}, DataExtent::CutPoint::KeepsEarlierNumbers);
    compareBox(alone, {-10, 4, 2, 5});
    // And text that is not a number stores 0 in its place, which is drawn.
    const QStringList stopped{file("stopped.dat", "1 2 3\n4 x 6\n")};
    compareBox(DataExtent(stopped, 801, {}, DataExtent::CutPoint::NotDrawn), {1, 4, 0, 2});
}

void TestDataExtent::nothingToFit()
{
    const QStringList files{file("empty.dat", ""), file("header.dat", "x y z\n1 2 3\n"),
                            file("huge.dat", "1e39 1 0\n2 -1e39 0\n"), m_dir.filePath("missing.dat")};
    for (auto cut : {DataExtent::CutPoint::NotDrawn, DataExtent::CutPoint::KeepsEarlierNumbers}) {
        const DataExtent e(files, 801, {}, cut);
        QCOMPARE(e.points(), 0);
    }
    QCOMPARE(DataExtent(QStringList(), 801, {}, DataExtent::CutPoint::NotDrawn).points(), 0);
}

// Each thread keeps a box of its own; together they are the one box.
void TestDataExtent::sameOnEveryNumberOfThreads()
{
    QTemporaryDir crafted;
    const QStringList files = craftedTrajectories(crafted.path(), 300);
    const PointSelection s = selection(3, 2, PointSelection::Plane::XZ);
    DataExtent oneByOne;
    for (const QString &f : files)
        oneByOne.addFile(f, 801, s, DataExtent::CutPoint::NotDrawn);
    for (int threads : {1, 2, 5}) {
        const DataExtent e(files, 801, s, DataExtent::CutPoint::NotDrawn, threads);
        QCOMPARE(e.points(), oneByOne.points());
        compareBox(e, {oneByOne.xMin(), oneByOne.xMax(), oneByOne.yMin(), oneByOne.yMax()});
    }
}

VELLISK_TEST_APPLESS_MAIN(TestDataExtent)

} // namespace tst_dataextent

#include "tst_dataextent.moc"
