// The player's log on the windowless host: a drawing rewound to step k shows
// the picture of the same drawing stopped after step k (beam and one by one,
// with the inset, with a nested drawing, with a reset inside a drawing); the
// live picture comes back exactly; picking and the legend follow the writes;
// a paused drawing takes only the steps it is granted; a drawing whose set-up
// fails leaves the log as it was; millions of trajectories keep their own
// points.

#include "TestProgram.h"
#include "Animations.h"
#include "HeadlessHost.h"
#include "DrawingLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>

namespace tst_drawinglog {

// While set, blocks of at least this many bytes are refused, as a full
// memory would refuse them. The program's every plain new and delete come
// here, so that each block is given back where it was taken.
std::atomic<std::size_t> refusedFrom{SIZE_MAX};

void *allocate(std::size_t bytes)
{
    if (bytes >= refusedFrom.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void *p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

void *allocateOrNull(std::size_t bytes) noexcept
{
    try {
        return allocate(bytes);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace tst_drawinglog

void *operator new(std::size_t bytes)
{
    return tst_drawinglog::allocate(bytes);
}
void *operator new[](std::size_t bytes)
{
    return tst_drawinglog::allocate(bytes);
}
void *operator new(std::size_t bytes, const std::nothrow_t &) noexcept
{
    return tst_drawinglog::allocateOrNull(bytes);
}
void *operator new[](std::size_t bytes, const std::nothrow_t &) noexcept
{
    return tst_drawinglog::allocateOrNull(bytes);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace tst_drawinglog {

namespace {

// The batch host with a log, a reset that the log hears of, and a hook at
// every pass of the outermost drawing's pump.
class RecordingHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;

    DrawingLog log;
    std::function<void(int pass)> onOuterPass; // pass 1 is the first step's
    bool nested = false;

    DrawingLog *drawingLog() override { return &log; }
    void resetPicture() override
    {
        HeadlessHost::resetPicture();
        log.pictureReset(picture(), std::nullopt, std::nullopt);
    }
    void pumpMessages() override
    {
        HeadlessHost::pumpMessages();
        if (!nested && onOuterPass)
            onOuterPass(++m_outerPasses);
    }
    // A drawing started from inside the pump, as an add-draw would.
    void drawNested(const QString &file)
    {
        nested = true;
        Animations::DrawFile(*this, file);
        nested = false;
    }

private:
    int m_outerPasses = 0;
};

HeadlessHost::Settings settings(bool beam, bool inset)
{
    HeadlessHost::Settings s;
    // One world unit a pixel: x from 0 to 810, y from 0 to 683.
    s.texts.XSLEdit = "0";
    s.texts.XELEdit = "810";
    s.texts.YSLEdit = "0";
    s.texts.YELEdit = "683";
    // The inset shows x 100..200, y 500..600 magnified in the top-right corner.
    s.texts.LXSLEdit = "100";
    s.texts.LXELEdit = "200";
    s.texts.LYSLEdit = "500";
    s.texts.LYELEdit = "600";
    s.beam = beam;
    s.insetOn = inset;
    return s;
}

// A trajectory that crosses the others: point k of file i at a place that
// files drawn later overwrite, and some points in the inset's window.
void writeFile(const QString &path, int i)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int k = 0; k < 801; ++k) {
        const double x = 50 + (k * (i + 1)) % 300 + 0.5;
        const double y = 520 + (k * 7 + i * 13) % 90 + 0.5;
        f.write(QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' + QByteArray::number(k * 0.25) + '\n');
    }
}

// 30 points in a row at y 582.5 (pixel row 100), x 400 + k except at
// stepAtCross, where the point lies on pixel (300, 100).
void writeCrossing(const QString &path, int stepAtCross)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int k = 0; k < 30; ++k) {
        const int x = k == stepAtCross ? 300 : 400 + k;
        f.write(QByteArray::number(x + 0.25) + " 582.5 " + QByteArray::number(k) + ".5\n");
    }
}

} // namespace

class TestDrawingLog : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rewoundStepEqualsStoppedDrawing_data();
    void rewoundStepEqualsStoppedDrawing();
    void longDrawingRewoundEqualsStopped_data();
    void longDrawingRewoundEqualsStopped();
    void pickingFollowsThePictureShown();
    void aRestingMouseReadsOnlyTheNewWrites();
    void legendKeepsEachEntrysLastColour();
    void pausedDrawingTakesOnlyGrantedSteps();
    void failedSetUpLeavesTheLogAsItWas_data();
    void failedSetUpLeavesTheLogAsItWas();
    void trajectoriesPastFourMillionKeepTheirOwnPoints();

private:
    QStringList files(int n)
    {
        QStringList names;
        for (int i = 0; i < n; ++i) {
            names.append(m_dir->filePath(QString("t%1.dat").arg(i)));
            writeFile(names.last(), i);
        }
        return names;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDrawingLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDrawingLog::rewoundStepEqualsStoppedDrawing_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<int>("nestedAtPass"); // 0: no nested drawing
    QTest::addColumn<bool>("nestedResets"); // the nested drawing resets the picture first
    QTest::addColumn<int>("spacing");       // the least writes between checkpoints, 0: none this small

    QTest::newRow("beam") << true << false << 0 << false << 0;
    QTest::newRow("beam with inset") << true << true << 0 << false << 0;
    QTest::newRow("one by one with inset") << false << true << 0 << false << 0;
    QTest::newRow("beam, nested add-draw at step 300") << true << true << 301 << false << 0;
    QTest::newRow("one by one, nested add-draw at step 300") << false << false << 301 << false << 0;
    QTest::newRow("beam, nested drawing resets at step 300") << true << false << 301 << true << 0;
    QTest::newRow("beam, from checkpoints") << true << true << 0 << false << 40;
    QTest::newRow("one by one, from checkpoints") << false << false << 0 << false << 7;
    QTest::newRow("beam, nested reset, from checkpoints") << true << false << 301 << true << 40;
}

void TestDrawingLog::rewoundStepEqualsStoppedDrawing()
{
    QFETCH(bool, beam);
    QFETCH(bool, inset);
    QFETCH(int, nestedAtPass);
    QFETCH(bool, nestedResets);
    QFETCH(int, spacing);

    const QStringList list = files(3);
    const QString extra = m_dir->filePath("extra.dat");
    writeFile(extra, 7);
    // One by one draws the last file alone; with a drawing of its own the
    // rewound steps are its steps.
    const QStringList drawn = beam ? list : QStringList{list.last()};

    // A run of the same drawing, stopped once step `stopAfter` is drawn
    // (none: to its end).
    auto run = [&](RecordingHost &host, int stopAfter) {
        host.onOuterPass = [&, stopAfter](int pass) {
            // A beam tests the flag after the pump of the step it ends before,
            // so a drawing nested in that pump is not part of the steps kept;
            // a single file tests it before the pump of the step after, and
            // the step whose pump stopped it is drawn whole.
            const bool stopHere = pass == stopAfter + (beam ? 2 : 1);
            if (pass == nestedAtPass && !(beam && stopHere)) {
                host.ResetPending = nestedResets ? 1 : 0;
                host.drawNested(extra);
            }
            if (stopHere)
                host.StopFlag = 1;
        };
        host.draw();
    };

    RecordingHost whole(settings(beam, inset), drawn);
    whole.log.setCheckpointSpacing(std::size_t(spacing));
    run(whole, -10);
    const QImage live = whole.picture().image().copy();
    QCOMPARE(whole.log.liveStep(), 800);
    if (spacing > 0)
        QVERIFY(whole.log.checkpointCount() > 10);

    for (int k : {0, 1, 299, 300, 301, 799, 800, 17}) {
        RecordingHost stopped(settings(beam, inset), drawn);
        run(stopped, k);
        whole.log.showStep(whole.picture(), k);
        QCOMPARE(whole.log.shownStep(), k);
        QVERIFY2(whole.picture().image() == stopped.picture().image(), qPrintable(QString("step %1").arg(k)));
    }
    whole.log.showLive(whole.picture());
    QVERIFY(!whole.log.rewound());
    QVERIFY(whole.picture().image() == live);
}

// A drawing longer than two bytes count, with and without trails that
// fade or mark heads: each rewound step, shown from a checkpoint, is the
// picture of the drawing stopped there, either side of step 32767 too.
void TestDrawingLog::longDrawingRewoundEqualsStopped_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<int>("trail");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<bool>("head");
    QTest::newRow("beam, whole trails") << true << 0 << false << false;
    QTest::newRow("beam, a fading trail") << true << 300 << true << false;
    // Shown from a checkpoint past step 32767, whose points are still in it.
    QTest::newRow("beam, a long trail") << true << 3000 << false << false;
    QTest::newRow("one by one, a trail with heads") << false << 500 << false << true;
}

void TestDrawingLog::longDrawingRewoundEqualsStopped()
{
    QFETCH(bool, beam);
    QFETCH(int, trail);
    QFETCH(bool, fade);
    QFETCH(bool, head);
    constexpr int Steps = 36000;
    QStringList drawn;
    for (int i = 0; i < (beam ? 3 : 1); ++i) {
        drawn.append(m_dir->filePath(QString("long%1.dat").arg(i)));
        QFile f(drawn.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int k = 0; k < Steps; ++k) {
            const double x = 20 + (k * (i + 3)) % 700 + 0.5;
            const double y = 40 + (k / 7 + i * 150) % 600 + 0.5;
            text += QByteArray::number(x) + ' ' + QByteArray::number(y) + " 0\n";
        }
        f.write(text);
    }
    HeadlessHost::Settings s = settings(beam, false);
    s.texts.StepsEdit = QString::number(Steps);
    s.look.trail.length = trail;
    s.look.trail.fade = fade;
    s.look.trail.head = head;
    auto run = [&](RecordingHost &host, int stopAfter) {
        host.onOuterPass = [&host, stopAfter, beam](int pass) {
            if (pass == stopAfter + (beam ? 2 : 1))
                host.StopFlag = 1;
        };
        host.draw();
    };
    RecordingHost whole(s, drawn);
    whole.log.setCheckpointSpacing(std::size_t(11000 * drawn.size()));
    run(whole, -10);
    QCOMPARE(whole.log.liveStep(), Steps - 1);
    QCOMPARE(whole.log.drawingSteps(), Steps);
    QVERIFY(whole.log.checkpointCount() > 2);
    for (int k : {Steps - 2, 35000, 32768, 32767, 17001, 3}) {
        RecordingHost stopped(s, drawn);
        run(stopped, k);
        whole.log.showStep(whole.picture(), k);
        QCOMPARE(whole.log.shownStep(), k);
        QVERIFY2(whole.picture().image() == stopped.picture().image(), qPrintable(QString("step %1").arg(k)));
    }
}

void TestDrawingLog::pickingFollowsThePictureShown()
{
    // Two files cross at pixel (300, 100): the first reaches it at step 10,
    // the second at step 20.
    const QString a = m_dir->filePath("a.dat"), b = m_dir->filePath("b.dat");
    writeCrossing(a, 10);
    writeCrossing(b, 20);
    RecordingHost host(settings(true, false), {a, b});
    host.draw();

    const QPoint cross(300, 100);
    auto picked = host.log.pick(cross);
    QVERIFY(picked);
    QCOMPARE(picked->fileName, b);
    QCOMPARE(picked->entryId, std::uint64_t(2)); // the batch host's id of position 1
    QCOMPARE(picked->step, 20);
    QCOMPARE(picked->x, 300.25f);
    QCOMPARE(picked->y, 582.5f);
    QCOMPARE(picked->z, 20.5f);

    host.log.showStep(host.picture(), 15);
    picked = host.log.pick(cross);
    QVERIFY(picked);
    QCOMPARE(picked->fileName, a);
    QCOMPARE(picked->step, 10);
    host.log.showStep(host.picture(), 9);
    QVERIFY(!host.log.pick(cross));
    QVERIFY(!host.log.pick(QPoint(5, 5)));     // never drawn
    QVERIFY(!host.log.pick(QPoint(-1, 100)));  // off the picture
    QVERIFY(!host.log.pick(QPoint(810, 100)));

    host.log.showLive(host.picture());
    QVERIFY(host.log.pick(cross));
    host.resetPicture();
    QVERIFY(!host.log.pick(cross));
    QVERIFY(!host.log.hasDrawing());

    // A single file past its data holds its last point, set again at every
    // step to the end: the step that read it is named, with the point as read.
    RecordingHost single(settings(false, false), {a});
    single.draw();
    picked = single.log.pick(QPoint(429, 100));
    QVERIFY(picked);
    QCOMPARE(picked->step, 29);
    QCOMPARE(picked->x, 429.25f);
    QCOMPARE(picked->z, 29.5f);
}

void TestDrawingLog::aRestingMouseReadsOnlyTheNewWrites()
{
    // The status line asks for the pixel under a resting mouse at every
    // step: a pixel the drawing crosses (file a at step 10, file b at step
    // 20) and one it never reaches.
    const QString a = m_dir->filePath("a.dat"), b = m_dir->filePath("b.dat");
    writeCrossing(a, 10);
    writeCrossing(b, 20);
    const QPoint cross(300, 100), empty(5, 5);
    for (const QPoint resting : {cross, empty}) {
        RecordingHost host(settings(true, false), {a, b});
        std::size_t writesBefore = 0;
        QStringList faults;
        host.onOuterPass = [&](int) {
            const int step = host.log.liveStep();
            const auto picked = host.log.pick(resting);
            const std::size_t newWrites = host.log.writeCount() - writesBefore;
            writesBefore = host.log.writeCount();
            if (step > 0 && host.log.writesReadByLastPick() > newWrites)
                faults << QString("step %1: read %2 writes, %3 new").arg(step).arg(host.log.writesReadByLastPick()).arg(newWrites);
            const QString expected = resting == empty || step < 10 ? QString() : step < 20 ? a : b;
            if ((picked ? picked->fileName : QString()) != expected)
                faults << QString("step %1: picked %2").arg(step).arg(picked ? picked->fileName : "nothing");
        };
        host.draw();
        QCOMPARE(host.log.liveStep(), 800);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join('\n')));
    }
}

void TestDrawingLog::legendKeepsEachEntrysLastColour()
{
    const QStringList list = files(3);
    RecordingHost host(settings(false, false), list);
    bool added = false;
    host.onOuterPass = [&](int pass) {
        if (!added && pass > 900 && host.Run.FileNumber == 1) {
            added = true;
            // A nested add-draw of the first entry moves the colour of the
            // interrupted second file from then on.
            ++host.Run.FileNumber;
            host.nested = true;
            Animations::DrawFile(host, list[0], host.entryId(0));
            host.nested = false;
        }
    };
    host.draw();
    QVERIFY(added);
    // The draw-all goes on from the advanced number: the third entry is not
    // drawn and has no colour.
    const auto legend = host.log.legend();
    QCOMPARE(legend.size(), std::size_t(2));
    QCOMPARE(legend.at(host.entryId(0)), paletteColour(2)); // its nested drawing came last
    QCOMPARE(legend.at(host.entryId(1)), paletteColour(2)); // drawn on in the moved colour

    const std::uint64_t before = host.log.legendRevision();
    host.resetPicture();
    QVERIFY(host.log.legend().empty());
    QVERIFY(host.log.legendRevision() != before);
}

void TestDrawingLog::pausedDrawingTakesOnlyGrantedSteps()
{
    const QStringList list = files(1);
    RecordingHost host(settings(true, false), list);
    QList<bool> taken;
    host.onOuterPass = [&](int pass) {
        if (pass == 3) {
            host.log.setPaused(true);
            taken << host.log.takeStep();
            host.log.grantStep();
            host.log.grantStep();
            taken << host.log.takeStep() << host.log.takeStep() << host.log.takeStep();
            // Rewound, even a playing drawing waits until it is live again.
            host.log.setPaused(false);
            host.log.showStep(host.picture(), 0);
            taken << host.log.takeStep();
            host.log.showLive(host.picture());
            taken << host.log.takeStep();
            host.StopFlag = 1;
        }
    };
    host.draw();
    QCOMPARE(taken, (QList<bool>{false, true, true, false, false, true}));
    QCOMPARE(host.log.liveStep(), 1);
    QVERIFY(!host.log.running());
    QVERIFY(host.log.takeStep()); // nothing runs: nothing to wait for
}

void TestDrawingLog::failedSetUpLeavesTheLogAsItWas_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam") << true;
    QTest::newRow("one by one") << false;
}

// A trail's per-pixel record cannot be made (memory is full): the drawing
// fails before its first step and the log does not go on recording, so a
// reset forgets everything and the next drawing is recorded as usual.
void TestDrawingLog::failedSetUpLeavesTheLogAsItWas()
{
    QFETCH(bool, beam);
    HeadlessHost::Settings s = settings(beam, true);
    s.look.trail.length = 40;
    RecordingHost host(s, files(2));
    bool failed = false;
    refusedFrom = std::size_t(PictureSurface::DefaultWidth) * PictureSurface::DefaultHeight * sizeof(std::int32_t);
    try {
        host.draw();
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    refusedFrom = SIZE_MAX;
    QVERIFY(failed);
    QVERIFY(!host.log.running());
    host.resetPicture();
    QCOMPARE(host.log.writeCount(), std::size_t(0));
    QVERIFY(!host.log.hasDrawing());

    host.draw();
    QVERIFY(host.log.hasDrawing());
    QVERIFY(!host.log.running());
    QCOMPARE(host.log.liveStep(), 800);
}

// Since a reset the log may hold more than 2^22 trajectories (beams of many
// particles drawn one after another): the one after them is still itself
// for the legend and the status line, not the first of the log.
void TestDrawingLog::trajectoriesPastFourMillionKeepTheirOwnPoints()
{
    PictureSurface surface;
    DrawingLog log;
    log.pictureReset(surface, std::nullopt, std::nullopt);
    // Rows that are no list entry and write nothing: only their numbers count.
    auto beam = std::make_shared<BeamTables>(BeamTables{{}, {}, {}, 0, TrajectoryTables({}, 801)});
    beam->rows.assign(std::size_t(1) << 22, BeamTables::Row{0, paletteColour(1)});
    QCOMPARE(log.addBeamRows(beam, {}, 0), 0u);

    const std::uint32_t late = log.addFileTrajectory(QStringLiteral("late.dat"), 7);
    QCOMPARE(late, 1u << 22);
    log.recordFilePoint(late, 5, 5, 1.5f, 2.5f, 3.5f, paletteColour(4));
    QVERIFY(log.draw(surface, QPoint(20, 30), paletteColour(4), DrawingLog::ref(late, 5)));

    const auto legend = log.legend();
    QCOMPARE(legend.size(), std::size_t(1));
    QCOMPARE(legend.at(7), paletteColour(4));
    const auto picked = log.pick(QPoint(20, 30));
    QVERIFY(picked);
    QCOMPARE(picked->fileName, QStringLiteral("late.dat"));
    QCOMPARE(picked->entryId, std::uint64_t(7));
    QCOMPARE(picked->x, 1.5f);
    QCOMPARE(picked->y, 2.5f);
}

VELLISK_TEST_MAIN(TestDrawingLog)

} // namespace tst_drawinglog

#include "tst_drawinglog.moc"
