// What is drawn over the picture reaches every output of a batch drawing:
// film frames (a GIF's, decoded exactly), snapshots, and the end picture
// that --picture saves, at the step each shows, beam and one by one; the
// drawing's own picture never gets any of it; and with nothing asked for,
// every output is the drawing's own picture.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "FilmReader.h"
#include "FilmedDrawing.h"
#include "PictureOverlays.h"
#include "SaveSnapshot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace tst_overlays {

namespace {

// Straight lines at pixel rows 300 + 40 i, one pixel further each step.
QStringList writeLines(const QString &folder, int files)
{
    QStringList names;
    for (int i = 0; i < files; ++i) {
        names << QDir(folder).filePath(QString("line%1.dat").arg(i, 2, 10, QChar('0')));
        QFile f(names.last());
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(names.last()));
        for (int k = 0; k < 801; ++k)
            f.write(QByteArray::number(5.5 + k * 0.9) + ' ' + QByteArray::number(300.5 + 40 * i) + " 0\n");
    }
    return names;
}

HeadlessHost::Settings pixelWorld(bool beam)
{
    HeadlessHost::Settings s;
    s.texts.XSLEdit = "0";
    s.texts.XELEdit = "810";
    s.texts.YSLEdit = "0";
    s.texts.YELEdit = "683";
    s.beam = beam;
    return s;
}

// Keeps, at one step, the drawing's own picture and the picture it shows.
class KeepingHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;
    int keepStep = -1;
    QImage ownAtStep;
    QImage shownAtStep;
    void stepDrawn(int step) override
    {
        HeadlessHost::stepDrawn(step);
        if (step == keepStep) {
            ownAtStep = picture().image().copy();
            shownAtStep = shownPicture().copy();
        }
    }
};

} // namespace

} // namespace tst_overlays
Q_DECLARE_METATYPE(OverlaySettings)
namespace tst_overlays {

class TestOverlays : public QObject
{
    Q_OBJECT

private slots:
    void endPictureShowsTheLastStep_data();
    void endPictureShowsTheLastStep();
    void filmFramesAndSnapshotsShowTheirStep_data();
    void filmFramesAndSnapshotsShowTheirStep();
};

void TestOverlays::endPictureShowsTheLastStep_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<QString>("colourBy");
    QTest::addColumn<bool>("legend");
    QTest::newRow("beam straight to the end, legend") << true << false << "file" << true;
    QTest::newRow("beam step by step, legend") << true << true << "file" << true;
    QTest::newRow("one by one straight to the end, legend") << false << false << "file" << true;
    QTest::newRow("one by one step by step, colour bar") << false << true << "step" << false;
    QTest::newRow("beam, colour bar") << true << true << "step" << false;
}

// As --picture saves it: the title, the time of the last step (after the
// first step) and the key, over the drawing's own picture, which stays
// exactly the picture drawn without them.
void TestOverlays::endPictureShowsTheLastStep()
{
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(QString, colourBy);
    QFETCH(bool, legend);
    QTemporaryDir dir;
    const QStringList files = writeLines(dir.path(), 3);

    HeadlessHost::Settings plain = pixelWorld(beam);
    plain.everyStep = everyStep;
    plain.texts.FirstStepEdit = "100";
    plain.look.colourBy = colourBy;
    // A quantity has its colour bar unless it is asked to stand nowhere.
    plain.look.overlays.corner = OverlaySettings::Corner::None;
    HeadlessHost plainHost(plain, files);
    plainHost.resetPicture();
    plainHost.draw();
    // Nothing asked for: the picture as drawn, not even copied.
    QCOMPARE(plainHost.shownPicture().constBits(), plainHost.picture().image().constBits());

    HeadlessHost::Settings labelled = plain;
    labelled.look.overlays.title = "Three lines";
    labelled.look.overlays.timeFormat = "t = %.2f s";
    labelled.look.overlays.dt = 0.01;
    labelled.look.overlays.legend = legend;
    labelled.look.overlays.corner = OverlaySettings::Corner::TopRight;
    HeadlessHost host(labelled, files);
    host.resetPicture();
    host.draw();
    QCOMPARE(host.picture().image(), plainHost.picture().image());

    // The same overlays laid out by hand: step 800 shows point 900.
    PictureOverlays expected(labelled.look.overlays, host.picture().image().size(), 100, 1);
    QCOMPARE(expected.timeText(800), QString("t = 9.00 s"));
    if (legend) {
        std::vector<PictureOverlays::Entry> entries;
        for (int i = 0; i < files.size(); ++i)
            entries.push_back({files[i], paletteColour(i)});
        expected.setEntries(entries);
        QVERIFY(expected.legend());
    } else {
        // The drawing's own range: points 100 .. 800 of the files are
        // drawn at steps 0 .. 700.
        expected.setScale({"step", ColourMap(), 0, 700});
    }
    QCOMPARE(host.shownPicture(), expected.over(plainHost.picture().image(), 800));
}

void TestOverlays::filmFramesAndSnapshotsShowTheirStep_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("overlays");
    QTest::newRow("beam") << true << true;
    QTest::newRow("one by one") << false << true;
    QTest::newRow("beam, nothing over it") << true << false;
}

// Every film frame is the picture shown at its step, and so is every
// snapshot, within what JPEG keeps; the time moves on with the steps.
void TestOverlays::filmFramesAndSnapshotsShowTheirStep()
{
    QFETCH(bool, beam);
    QFETCH(bool, overlays);
    QTemporaryDir dir;
    const QStringList files = writeLines(dir.path(), 2);
    HeadlessHost::Settings s = pixelWorld(beam);
    s.snapshotsOn = true;
    s.extraName = dir.filePath("snap");
    if (overlays) {
        s.look.overlays.title = "Film";
        s.look.overlays.timeFormat = "step %.0f";
        s.look.overlays.legend = true;
        s.look.overlays.corner = OverlaySettings::Corner::BottomLeft;
    }
    KeepingHost host(s, files);
    host.keepStep = 400;
    host.Run.SnapshotInterval = 200;
    host.resetPicture();
    FilmSettings film;
    film.fileName = dir.filePath("film.gif");
    film.every = 200;
    film.holdSeconds = 0;
    {
        FilmedDrawing run(host, film);
        host.draw();
        run.finish();
    }
    QVERIFY(!host.shownAtStep.isNull());
    if (overlays)
        QVERIFY(host.shownAtStep != host.ownAtStep);
    else
        QCOMPARE(host.shownAtStep, host.ownAtStep);

    // Frames at steps 0, 200, 400, 600 and 800 of each drawing.
    std::vector<QImage> frames;
    readFilm(film.fileName, [&](const AVFrame &f) { frames.push_back(rgbOf(f)); });
    QCOMPARE(int(frames.size()), beam ? 5 : 10);
    const QImage frameAt400 = frames[beam ? 2 : 7];
    QCOMPARE(frameAt400, host.shownAtStep);
    // The time label moves on from frame to frame: the frames differ in the
    // margin even where no line is drawn yet.
    if (overlays)
        QVERIFY(frames[1].copy(0, 0, 200, 20) != frames[2].copy(0, 0, 200, 20));

    // The snapshot of step 400 (the third; one by one, of the last file) is
    // that picture as JPEG keeps it; without the overlays it would be white
    // under the title.
    const QString base = beam ? s.extraName + "-" : files.last();
    const QImage snapshot = QImage(base + Snapshot::numberText(3) + ".jpg").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(snapshot.size(), host.shownAtStep.size());
    long long differ = 0;
    long long darkInMargin = 0;
    for (int y = 0; y < snapshot.height(); ++y) {
        for (int x = 0; x < snapshot.width(); ++x) {
            const QRgb a = snapshot.pixel(x, y);
            const QRgb b = host.shownAtStep.pixel(x, y);
            differ += std::abs(qGray(a) - qGray(b)) > 96;
            darkInMargin += y < 14 && qGray(a) < 96;
        }
    }
    QCOMPARE(differ, 0LL);
    QCOMPARE(darkInMargin > 20, overlays);
}

VELLISK_TEST_MAIN(TestOverlays)

} // namespace tst_overlays

#include "tst_overlays.moc"
