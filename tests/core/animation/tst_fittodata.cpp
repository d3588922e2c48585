// "适合" and --fit on crafted files, from the files to the drawing: the ranges
// hold every point the drawing plots, with one data unit the same number of
// pixels on both axes, and the drawing with them puts every point on the
// picture.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "CraftedTrajectories.h"
#include "FitToData.h"
#include "PlotMap.h"
#include "VelliskError.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_fittodata {

// Qt Test calls fitHoldsEveryPoint() once for each row that fitHoldsEveryPoint_data() adds,
// matching the two by the _data suffix, so renaming one means renaming the other.
class TestFitToData : public QObject
{
    Q_OBJECT
private slots:
    void fitHoldsEveryPoint_data();
    void fitHoldsEveryPoint();
    void noPointsIsAnError();
};

void TestFitToData::fitHoldsEveryPoint_data()
{
    // One entry per file, holding its raw text.
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QString>("plane");
    // Listed by hand, or built beside the text, apart from the code under test; equal points need
    // listing only once.
    QTest::addColumn<QList<QPointF>>("points"); // every point drawn, in the plane

    QByteArray units;
    QList<QPointF> unitPoints;
    // k = 40 comes back to the start, closing the circle: k = 0 gives 50.000 25.000 and k = 10
    // gives 25.000 50.000, so both axes run from 0 to 50.
    for (int k = 0; k <= 40; ++k) {
        const double a = k * 2 * M_PI / 40;
        units += QByteArray::number(25 + 25 * std::cos(a), 'f', 3) + ' ' +
                 QByteArray::number(25 + 25 * std::sin(a), 'f', 3) + " 7\n";
        // Read back from the same three-decimal text, so the expected points carry the rounding
        // the file has.
        unitPoints.append({QByteArray::number(25 + 25 * std::cos(a), 'f', 3).toDouble(),
                           QByteArray::number(25 + 25 * std::sin(a), 'f', 3).toDouble()});
    }
    QTest::newRow("a circle in other units") << QList<QByteArray>{units} << "xy" << unitPoints;
    // Both extents are zero here, yet the fit must still return ranges wide enough to give a
    // finite scale.
    QTest::newRow("a single point") << QList<QByteArray>{"3 4 5\n"} << "xy" << QList<QPointF>{{3, 4}};
    QTest::newRow("all points equal, two files")
        << QList<QByteArray>{"-2 -6 1\n-2 -6 1\n-2 -6 1\n", "-2 -6 1\n"} << "xy" << QList<QPointF>{{-2, -6}};
    // The lowest y, -0.75, is in the second file, so fitting the first alone would miss it. x
    // spans 200 and y only 0.5, so equal scales need a y range far wider than its data.
    QTest::newRow("negative values") << QList<QByteArray>{"-300 -0.5 0\n-100 -0.25 0\n", "-150 -0.75 0\n"} << "xy"
                                     << QList<QPointF>{{-300, -0.5}, {-100, -0.25}, {-150, -0.75}};
    // At the ends of single precision the drawing still shows every point.
    QTest::newRow("the smallest floats") << QList<QByteArray>{"1e-45 2e-45 0\n5e-45 4e-45 0\n"} << "xy"
                                         << QList<QPointF>{{1e-45, 2e-45}, {5e-45, 4e-45}};
    QTest::newRow("near the largest float") << QList<QByteArray>{"-3.4e38 3.3e38 0\n-3.3e38 3.4e38 0\n"} << "xy"
                                            << QList<QPointF>{{-3.4e38, 3.3e38}, {-3.3e38, 3.4e38}};
    // The xz plane pairs the first and third columns: "0 9 -4" is expected at (0, -4), and the
    // constant 9 must not count.
    QTest::newRow("y constant, in the xz plane") << QList<QByteArray>{"0 9 -4\n10 9 4\n5 9 0\n"} << "xz"
                                                 << QList<QPointF>{{0, -4}, {10, 4}, {5, 0}};
}

void TestFitToData::fitHoldsEveryPoint()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QString, plane);
    QFETCH(QList<QPointF>, points);
    QTemporaryDir dir;
    QStringList names;
    for (const QByteArray &content : files) {
        // The size is taken before the append, so the files are f0.dat, f1.dat and so on.
        names.append(dir.filePath(QStringLiteral("f%1.dat").arg(names.size())));
        writeFile(names.last(), content);
    }
    for (bool beam : {true, false}) {
        HeadlessHost::Settings settings;
        settings.beam = beam;
        settings.texts.PlaneBox = plane;
        // This host serves the fit and gives the picture's size; the fitted ranges go to a second
        // host below.
        HeadlessHost host(settings, names);
        const std::optional<RangeFit::Ranges> ranges = FitToData::fit(host, beam);
        QVERIFY(ranges);
        // The drawing gets the ranges as text while the map below uses the numbers, so the two
        // must agree for the pixel checks to hold.
        settings.texts.XSLEdit = ranges->x.startText;
        settings.texts.XELEdit = ranges->x.endText;
        settings.texts.YSLEdit = ranges->y.startText;
        settings.texts.YELEdit = ranges->y.endText;
        const QSize size = host.picture().image().size();
        const PlotMap map(size.width(), size.height(), ranges->x.start, ranges->x.end, ranges->y.start,
                          ranges->y.end);
        QVERIFY(std::fabs(map.kx() / map.ky() - 1) < 1e-5);

        // Drawn with the fitted ranges, every point lands on the picture,
        // clear of its edges by the margin.
        HeadlessHost drawing(settings, names);
        drawing.ReloadPending = 1;
        drawing.resetPicture();
        drawing.draw();
        const QImage &picture = drawing.picture().image();
        for (const QPointF &p : points) {
            const auto pixel = map.map(float(p.x()), float(p.y()));
            QVERIFY(pixel);
            // On a picture 100 pixels wide this allows columns 10 to 89.
            QVERIFY2(QRect(QPoint(10, 10), size - QSize(20, 20)).contains(*pixel),
                     qPrintable(QStringLiteral("%1, %2").arg(pixel->x()).arg(pixel->y())));
            QVERIFY(QColor(picture.pixel(*pixel)) != QColor(Qt::white));
        }
    }
}

void TestFitToData::noPointsIsAnError()
{
    QTemporaryDir dir;
    // Reading stops at the header's 'x', so the row of numbers after it gives no point.
    writeFile(dir.filePath("header.dat"), "x y z\n1 2 3\n");
    HeadlessHost host({}, {dir.filePath("header.dat"), dir.filePath("missing.dat")});
    try {
        FitToData::fit(host, true);
        // Reached only when fit() returns instead of throwing.
        QFAIL("no error");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), QStringLiteral("No points to fit the ranges to"));
    }
}

VELLISK_TEST_MAIN(TestFitToData)

} // namespace tst_fittodata

#include "tst_fittodata.moc"
