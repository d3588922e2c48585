// Views from a direction: the axis views draw their planes' very pictures;
// crafted points at a turned view (their projections on pixel edges, behind
// and in front of the sphere) land on the pixels a projection written out
// here gives; 适合 fits the projected points; picking names the trajectory
// under a pixel of any view.

#include "TestProgram.h"
#include "DrawingLog.h"
#include "FitToData.h"
#include "HeadlessHost.h"
#include "LoggedHost.h"
#include "PlotMap.h"
#include "PointSelection.h"
#include "TestFiles.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_view {

namespace {

constexpr int LongRun = 2000;
constexpr int Steps = 801; // the points a drawing takes
constexpr long double Pi = 3.14159265358979323846264338327950288L;

struct Point
{
    double x, y, z;
};

Point longRunPoint(int k)
{
    const double t = double(k) / LongRun;
    return {0.25 + 1.0 * t, 0.75 + 0.4 * std::sin(t * 31.0) * std::cos(t * 7.0), 0.5 + 0.2 * std::cos(t * 13.0)};
}

QByteArray row(const Point &p, bool withZ = true)
{
    const auto number = [](double v) { return QByteArray::number(double(float(v)), 'g', 9); };
    return number(p.x) + ' ' + number(p.y) + (withZ ? ' ' + number(p.z) : QByteArray()) + '\n';
}

QString longRunFile(const QTemporaryDir &dir, bool withZ)
{
    QByteArray text;
    for (int k = 0; k < LongRun; ++k)
        text += row(longRunPoint(k), withZ);
    const QString file = dir.filePath(withZ ? "long.dat" : "flat.dat");
    writeFile(file, text);
    return file;
}

// The turn of a view written out: the picture's right and up and the
// direction to the eye, for an eye at the azimuth about z (from -y) and
// the elevation above the xy plane.
struct Turn
{
    long double right[3], up[3], eye[3];

    Turn(long double azimuth, long double elevation)
    {
        const long double a = azimuth * Pi / 180, e = elevation * Pi / 180;
        const long double sa = std::sin(a), ca = std::cos(a), se = std::sin(e), ce = std::cos(e);
        const long double r[3] = {ca, sa, 0}, u[3] = {-se * sa, se * ca, ce}, d[3] = {ce * sa, -ce * ca, se};
        for (int i = 0; i < 3; ++i)
            right[i] = r[i], up[i] = u[i], eye[i] = d[i];
    }
    static long double along(const long double (&axis)[3], float x, float y, float z)
    {
        return axis[0] * x + axis[1] * y + axis[2] * z;
    }
};

PanelTexts viewTexts(const QString &view)
{
    PanelTexts t;
    t.ViewEdit = view;
    return t;
}

QImage drawn(const PanelTexts &texts, const QStringList &files, bool beam, bool inset)
{
    HeadlessHost::Settings settings;
    settings.beam = beam;
    settings.insetOn = inset;
    settings.texts = texts;
    HeadlessHost host(settings, files);
    host.ReloadPending = 1;
    host.resetPicture();
    host.draw();
    return host.picture().image().copy();
}

} // namespace

class TestView : public QObject
{
    Q_OBJECT
private slots:
    void axisViewsAreThePlanes_data();
    void axisViewsAreThePlanes();
    void craftedPointsOnTheirPixels_data();
    void craftedPointsOnTheirPixels();
    void fitTakesTheProjectedPoints();
    void pickingNamesTheTrajectoryAtAView();
};

void TestView::axisViewsAreThePlanes_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("sphere"); // the view's sphere centre: x, y, z
    QTest::addColumn<QString>("plane");
    QTest::addColumn<bool>("withZ");
    QTest::addColumn<bool>("beam");
    // Points on the picture's lower edge (vertical 0, the range from 0 to
    // 1e-6), the third coordinate either side of 0: a remainder of the turn,
    // however small, would bring half of them into the bottom row.
    QTest::addColumn<bool>("onEdge");
    // The plane's sphere centre is (0.75, 0.5) in its own coordinates.
    const QStringList xy = {"0.75", "0.5", "9"}, xz = {"0.75", "9", "0.5"}, yz = {"9", "0.75", "0.5"};
    QTest::newRow("from above: xy") << "0,90" << xy << "xy" << true << true << false;
    QTest::newRow("from above, one by one") << "0,90" << xy << "xy" << true << false << false;
    QTest::newRow("from above, a file of x and y") << "0,90" << xy << "xy" << false << true << false;
    QTest::newRow("a whole turn more") << "360,90" << xy << "xy" << true << true << false;
    QTest::newRow("from -y: xz") << "0,0" << xz << "xz" << true << true << false;
    QTest::newRow("from -y, one by one") << "0,0" << xz << "xz" << true << false << false;
    QTest::newRow("from +x: yz") << "90,0" << yz << "yz" << true << true << false;
    QTest::newRow("from +x, turned back") << "-270,0" << yz << "yz" << true << false << false;
    QTest::newRow("xy, points on the edge") << "0,90" << xy << "xy" << true << false << true;
    QTest::newRow("xz, points on the edge") << "0,0" << xz << "xz" << true << false << true;
    QTest::newRow("yz, points on the edge") << "90,0" << yz << "yz" << true << false << true;
}

void TestView::axisViewsAreThePlanes()
{
    QFETCH(QString, view);
    QFETCH(QStringList, sphere);
    QFETCH(QString, plane);
    QFETCH(bool, withZ);
    QFETCH(bool, beam);
    QFETCH(bool, onEdge);
    QTemporaryDir dir;
    QStringList files = {longRunFile(dir, withZ)};
    PanelTexts planeTexts;
    if (onEdge) {
        QByteArray text;
        for (int k = 0; k < 40; ++k) {
            // Every fourth point is above the edge, where the plane shows it.
            const double across = 0.1 + k * 0.02, third = k % 2 ? 0.5 : -0.5, up = k % 4 == 3 ? 5e-7 : 0;
            text += row(plane == "xy" ? Point{across, up, third}
                                      : plane == "xz" ? Point{across, third, up} : Point{third, across, up});
        }
        files = {dir.filePath("edge.dat")};
        writeFile(files[0], text);
        planeTexts.XSLEdit = "0", planeTexts.XELEdit = "1", planeTexts.YSLEdit = "0", planeTexts.YELEdit = "0.000001";
    }
    planeTexts.PlaneBox = plane;
    PanelTexts texts = planeTexts;
    texts.PlaneBox = "xy";
    texts.ViewEdit = view;
    texts.SXEdit = sphere[0], texts.SYEdit = sphere[1], texts.SZEdit = sphere[2];
    const QImage expected = drawn(planeTexts, files, beam, true);
    const QImage seen = drawn(texts, files, beam, true);
    QVERIFY(expected != drawn(planeTexts, {}, beam, true)); // the points are there
    QVERIFY(seen == expected);
}

void TestView::craftedPointsOnTheirPixels_data()
{
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<double>("distance"); // of the eye; 0: no perspective
    QTest::newRow("turned, the sphere hiding") << 30.0 << 20.0 << true << 0.0;
    QTest::newRow("turned, the sphere not hiding") << 30.0 << 20.0 << false << 0.0;
    QTest::newRow("from below") << 200.0 << -55.0 << true << 0.0;
    QTest::newRow("in perspective, the sphere hiding") << 30.0 << 20.0 << true << 5.0;
    QTest::newRow("in perspective, the sphere not hiding") << 120.0 << 40.0 << false << 5.0;
}

// Points made from chosen projections: on the edges between pixels (their
// float coordinates fall either side), and inside the sphere's circle
// behind it and in front of it. The drawing sets exactly the pixels that
// the projection here, mapped as a plane's points are, gives.
void TestView::craftedPointsOnTheirPixels()
{
    QFETCH(double, azimuth);
    QFETCH(double, elevation);
    QFETCH(bool, hide);
    QFETCH(double, distance);
    const Turn turn(azimuth, elevation);
    const long double radius = 0.1L;
    const long double centre[3] = {Turn::along(turn.right, 0.75f, 0.5f, 0.25f),
                                   Turn::along(turn.up, 0.75f, 0.5f, 0.25f),
                                   Turn::along(turn.eye, 0.75f, 0.5f, 0.25f)};
    PanelTexts texts = viewTexts(QStringLiteral("%1,%2").arg(azimuth).arg(elevation));
    texts.SXEdit = "0.75", texts.SYEdit = "0.5", texts.SZEdit = "0.25", texts.SREdit = "0.1";
    texts.HideBehindSphere = hide;
    if (distance > 0)
        texts.PerspectiveEdit = QString::number(distance);
    const PlotMap plot(810, 683, 0.2f, 1.3f, 0.2f, 1.3f);

    QByteArray text;
    QSet<QPoint> expected;
    int hidden = 0;
    const auto add = [&](long double h, long double v, long double d, bool behind) {
        float p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = float(h * turn.right[i] + v * turn.up[i] + d * turn.eye[i]);
        text += row({p[0], p[1], p[2]});
        if (behind && hide) {
            ++hidden;
            return;
        }
        // Nearer points look larger: by D / (D - depth) with the eye at D.
        const long double f =
            distance > 0 ? distance / (distance - Turn::along(turn.eye, p[0], p[1], p[2])) : 1.0L;
        const float ph = float(Turn::along(turn.right, p[0], p[1], p[2]) * f);
        const float pv = float(Turn::along(turn.up, p[0], p[1], p[2]) * f);
        if (const auto pixel = plot.map(ph, pv); pixel && QRect(0, 0, 810, 683).contains(*pixel))
            expected.insert(*pixel);
    };
    // Pixel edges of the upper part of the picture, away from the frame.
    for (int c = 100; c < 700; c += 37) {
        for (int r = 40; r < 300; r += 29) {
            const long double h = 0.2L + (long double)c / plot.kx();
            const long double v = 0.2L + (683 - (long double)r) / plot.ky();
            add(h, v, 0.3L * std::sin(c * 0.1L), false);
            add(h + 0.5L / plot.kx(), v, -0.2L, false);
        }
    }
    // Inside the sphere's circle, well clear of its outline: behind it and
    // in front of it.
    // In perspective, on the ways from the eye through the sphere, beyond
    // it and before it.
    for (int i = 0; i < 12; ++i) {
        const long double a = i * Pi / 6, s = 0.06L * (i % 3 + 1) / 3;
        const long double h = centre[0] + s * std::cos(a), v = centre[1] + s * std::sin(a);
        if (distance > 0) {
            const auto along = [&](long double k, bool behind) {
                add(k * h, k * v, distance + k * (centre[2] - distance), behind);
            };
            along(1.3L, true);
            along(0.7L, false);
            continue;
        }
        add(h, v, centre[2] - 0.3L, true);
        add(h, v, centre[2] + radius + 0.05L, false);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("crafted.dat");
    writeFile(file, text);

    HeadlessHost::Settings settings;
    settings.beam = false;
    settings.texts = texts;
    HeadlessHost host(settings, {file});
    host.ReloadPending = 1;
    host.resetPicture();
    const QImage frame = host.picture().image().copy();
    host.draw();
    const QImage picture = host.picture().image();
    QSet<QPoint> set;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != frame.pixel(x, y))
                set.insert(QPoint(x, y));
    QCOMPARE(set.size(), expected.size());
    QVERIFY(set == expected);
    QCOMPARE(hidden, hide ? 12 : 0);
}

void TestView::fitTakesTheProjectedPoints()
{
    QTemporaryDir dir;
    const QString file = longRunFile(dir, true);
    const Turn turn(40, 25);
    float h0 = INFINITY, h1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    for (int k = 0; k < Steps; ++k) {
        const Point p = longRunPoint(k);
        const float h = float(Turn::along(turn.right, float(p.x), float(p.y), float(p.z)));
        const float v = float(Turn::along(turn.up, float(p.x), float(p.y), float(p.z)));
        h0 = std::min(h0, h), h1 = std::max(h1, h), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    for (bool beam : {true, false}) {
        HeadlessHost::Settings settings;
        settings.beam = beam;
        settings.texts = viewTexts("40,25");
        HeadlessHost host(settings, {file});
        host.resetPicture();
        const auto fitted = FitToData::fit(host, beam);
        QVERIFY(fitted);
        const RangeFit::Ranges expected = RangeFit::fit(h0, h1, v0, v1, host.picture().image().size());
        QCOMPARE(fitted->x.startText, expected.x.startText);
        QCOMPARE(fitted->x.endText, expected.x.endText);
        QCOMPARE(fitted->y.startText, expected.y.startText);
        QCOMPARE(fitted->y.endText, expected.y.endText);
        // Not the plane's.
        const RangeFit::Ranges plane = RangeFit::fit(0.25f, 1.25f, 0.35f, 1.15f, host.picture().image().size());
        QVERIFY(fitted->y.startText != plane.y.startText || fitted->x.startText != plane.x.startText);
    }
}

void TestView::pickingNamesTheTrajectoryAtAView()
{
    QTemporaryDir dir;
    const QString file = longRunFile(dir, true);
    for (const char *view : {"40,25", "300,-60"}) {
        HeadlessHost::Settings settings;
        settings.texts = viewTexts(view);
        settings.texts.PerspectiveEdit = "5";
        settings.texts.XSLEdit = "-1.5", settings.texts.XELEdit = "1.5";
        settings.texts.YSLEdit = "-1.5", settings.texts.YELEdit = "1.5";
        LoggedHost host(settings, {file});
        host.ReloadPending = 1;
        host.resetPicture();
        host.draw();
        const DrawingLog &log = host.log;
        QVERIFY(log.selection().view.isView());
        const PlotMap &plot = *log.plotMap();
        int named = 0;
        for (int step : {0, 400, Steps - 1}) {
            const Point p = longRunPoint(step);
            float h, v;
            log.selection().view.project(float(p.x), float(p.y), float(p.z), h, v);
            const auto pixel = plot.map(h, v);
            QVERIFY(pixel);
            const auto picked = log.pick(*pixel);
            QVERIFY2(picked, qPrintable(QStringLiteral("%1: %2 %3").arg(view).arg(pixel->x()).arg(pixel->y())));
            QCOMPARE(picked->fileName, file);
            // A later point may cover this one's pixel; then it is that one.
            const Point q = longRunPoint(int(picked->point));
            float qh, qv;
            log.selection().view.project(float(q.x), float(q.y), float(q.z), qh, qv);
            QCOMPARE(plot.map(qh, qv), pixel);
            named += picked->point == step;
        }
        QVERIFY(named >= 2);
    }
}

VELLISK_TEST_MAIN(TestView)

} // namespace tst_view

#include "tst_view.moc"
