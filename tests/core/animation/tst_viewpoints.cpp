// Points kept in memory and drawn at a view (ViewPoints): the very end
// picture the beam's own drawing leaves at that view, on any number of
// threads; every second step for a turning frame, the last step kept. The
// projection's quick evaluation in doubles gives the floats the extended one
// gives.

#include "TestProgram.h"
#include "FilePalette.h"
#include "HeadlessHost.h"
#include "PlotFrame.h"
#include "TestFiles.h"
#include "ViewPoints.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace tst_viewpoints {

namespace {

constexpr int Steps = 801;
constexpr std::size_t Trajectories = 12;

float coordinate(std::size_t t, int k, int axis)
{
    const double s = k / double(Steps - 1);
    switch (axis) {
    case 0:
        return float(0.2 + 1.1 * s);
    case 1:
        return float(0.5 + 0.3 * std::sin(s * 9 + double(t)) * (1 + 0.05 * double(t)));
    default:
        return float(-0.3 + 0.6 * std::cos(s * 5 + double(t) * 0.7));
    }
}

} // namespace

class TestViewPoints : public QObject
{
    Q_OBJECT
private slots:
    void endPictureAsTheBeamDraws_data();
    void endPictureAsTheBeamDraws();
    void laterStepOverEarlierTrajectory();
    void quickProjectionAsExtended();
};

void TestViewPoints::endPictureAsTheBeamDraws_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << "30,20" << 1;
    QTest::newRow("two threads") << "30,20" << 2;
    QTest::newRow("from below, five threads") << "200,-40" << 5;
}

void TestViewPoints::endPictureAsTheBeamDraws()
{
    QFETCH(QString, view);
    QFETCH(int, threads);
    QTemporaryDir dir;
    QStringList files;
    ViewPoints points(Trajectories, Steps);
    for (std::size_t t = 0; t < Trajectories; ++t) {
        QByteArray text;
        float *p = points.points(t);
        for (int k = 0; k < Steps; ++k) {
            for (int axis = 0; axis < 3; ++axis) {
                p[3 * k + axis] = coordinate(t, k, axis);
                text += QByteArray::number(p[3 * k + axis], 'g', 9) + (axis < 2 ? ' ' : '\n');
            }
        }
        files.append(dir.filePath(QStringLiteral("t%1.dat").arg(t, 2, 10, QLatin1Char('0'))));
        writeFile(files.last(), text);
    }
    HeadlessHost::Settings settings;
    settings.texts.ViewEdit = view;
    HeadlessHost host(settings, files);
    host.ReloadPending = 1;
    host.resetPicture();
    host.draw();
    const QImage expected = host.picture().image();

    std::vector<QRgb> colours;
    for (std::size_t t = 0; t < Trajectories; ++t)
        colours.push_back(toRgb(host.Run.colourOf(std::int64_t(t))));
    QImage drawn(expected.size(), expected.format());
    {
        QPainter painter(&drawn);
        PlotFrame::paint(painter, drawn.size(), settings.texts, false, PlotFrame::Strokes::OnPixels);
    }
    const PlotMap plot(float(drawn.width()), float(drawn.height()), 0.2f, 1.3f, 0.2f, 1.3f);
    const ViewProjection projection = ViewProjection::fromTexts(settings.texts);
    QImage exact = drawn;
    points.draw(exact, plot, projection, colours, threads);
    QVERIFY(exact == expected);

    // A turning frame: every second step, and the last.
    QImage turning = drawn;
    points.draw(turning, plot, projection, colours, threads, 2);
    ViewPoints everySecond(Trajectories, Steps / 2 + 1);
    for (std::size_t t = 0; t < Trajectories; ++t)
        for (int k = 0; k < Steps; k += 2)
            std::copy_n(points.points(t) + 3 * k, 3, everySecond.points(t) + 3 * (k / 2));
    QImage expectedTurning = drawn;
    everySecond.draw(expectedTurning, plot, projection, colours, 1);
    QVERIFY(turning == expectedTurning);
}

// Trajectory 0 reaches a pixel at step 5, trajectory 1 the same pixel at
// step 2: the beam draws step by step, so trajectory 0's colour shows, on
// one thread as on two.
void TestViewPoints::laterStepOverEarlierTrajectory()
{
    ViewPoints points(2, 6);
    for (std::size_t t = 0; t < 2; ++t)
        for (int k = 0; k < 6; ++k) {
            float *p = points.points(t) + 3 * k;
            const bool meeting = (t == 0 && k == 5) || (t == 1 && k == 2);
            p[0] = meeting ? 0.5f : 0.3f + 0.1f * float(t);
            p[1] = meeting ? 0.5f : 0.3f + 0.05f * float(k);
            p[2] = 0;
        }
    const PlotMap plot(100, 100, 0, 1, 0, 1);
    const std::vector<QRgb> colours = {0xFFFF0000, 0xFF00FF00};
    for (int threads : {1, 2}) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        points.draw(image, plot, ViewProjection(0, 90), colours, threads);
        QCOMPARE(image.pixel(*plot.map(0.5f, 0.5f)), colours[0]);
    }
}

// Coordinates of every size and sign, and views at many angles: the
// doubles' answer, where they give one, is the extended evaluation's.
void TestViewPoints::quickProjectionAsExtended()
{
    QRandomGenerator random(7);
    int checked = 0;
    for (int a = 0; a < 40; ++a) {
        const double azimuth = random.bounded(720.0) - 360, elevation = random.bounded(178.0) - 89;
        const ViewProjection view(azimuth, elevation);
        const ViewProjection extended(azimuth, elevation, 0, {}, true); // hiding: no quick path; no sphere hides
        for (int i = 0; i < 20000; ++i) {
            float p[3];
            for (float &c : p)
                c = float((random.bounded(2.0) - 1) * std::pow(10.0, random.bounded(12) - 6));
            float h, v, eh, ev;
            view.project(p[0], p[1], p[2], h, v);
            extended.project(p[0], p[1], p[2], eh, ev);
            QCOMPARE(h, eh);
            QCOMPARE(v, ev);
            ++checked;
        }
    }
    QCOMPARE(checked, 800000);
}

VELLISK_TEST_MAIN(TestViewPoints)

} // namespace tst_viewpoints

#include "tst_viewpoints.moc"
