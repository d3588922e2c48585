// The beam animation on the real windows, started with "全绘" while "束流"
// is checked: which files are drawn in which colour, the snapshot series and
// its names, the stop between two steps, the inset, points at the picture's
// edges, fields changed during a run, bad fields and files that end early.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"

#include <QDir>
#include <QScreen>
#include <QElapsedTimer>
#include <QTest>

namespace tst_drawbeam {

using namespace GuiDrive;

// The tests share one pattern: init() opens fresh windows in a fresh current directory, a test
// adds entries and sets fields, drawAll() runs the animation to its end, and the test then
// compares the picture, the snapshot files and the collected reports. A PumpHook is called in each
// message pass of a run, so a test can click or edit while the run is under way. The class
// inherits the window helpers as protected, so only the slots above are visible to the test
// runner.
class TestDrawBeam : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coloursFollowListPositions_data();
    void coloursFollowListPositions();
    void emptyListStillRunsEveryStep();
    void snapshotNames_data();
    void snapshotNames();
    void runsAfterOpeningWriteBesideTheFiles();
    void unwritableSnapshotEndsTheRun();
    void snapshotSeriesLeavesTheOpenDialogAlone();
    void stopEndsTheRunBeforeStep_data();
    void stopEndsTheRunBeforeStep();
    void insetFollowsItsCheckBoxAtStart_data();
    void insetFollowsItsCheckBoxAtStart();
    void pointsAtThePicturesEdges_data();
    void pointsAtThePicturesEdges();
    void strideSetToZeroDuringTheRun();
    void intervalSetToZeroDuringTheRun();
    void badFieldEndsTheRunBeforeLoading_data();
    void badFieldEndsTheRunBeforeLoading();
    void pointsNeverReadDrawNothing_data();
    void pointsNeverReadDrawNothing();
    void screenFollowsThePicture_data();
    void screenFollowsThePicture();

private:
    // The file is written before its path enters the list. A test that depends on ReloadPending
    // sets it after calling this.
    void addEntry(const QString &name, const QList<QPointF> &points)
    {
        writePoints(dataPath(name), points);
        form().ListView1->addEntry(dataPath(name));
    }
    // "全绘" at full speed: a speed above 1000 steps per second means no pause.
    void drawAll()
    {
        form().LabeledEdit4->setText("2000");
        // The run takes place inside this click, so when drawAll() returns the run has ended and
        // callers can check results at once.
        QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    }
    bool drawCommandsEnabled()
    {
        return form().SpeedButton1->isEnabled() && form().SpeedButton2->isEnabled()
            && form().SpeedButton3->isEnabled();
    }
    // Sorted by name, which is also the order of the numbers as long as they are padded to the
    // same width.
    static QStringList jpegsIn(const QString &folder)
    {
        return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    }
    static QStringList numbered(const QString &prefix, const QList<int> &numbers)
    {
        QStringList names;
        // The number is padded with zeros to three digits, so 1 with the prefix "run-" gives
        // "run-001.jpg" and 161 with no prefix gives "161.jpg".
        for (int n : numbers)
            names.append(prefix + QString::number(n).rightJustified(3, '0') + ".jpg");
        return names;
    }

    std::unique_ptr<QTemporaryDir> m_cwd; // the process's current directory during a test
    QString m_oldCwd;
};

// A snapshot name without a folder is resolved against the current directory, so each test gets an
// empty one of its own and can list exactly what its run wrote there.
void TestDrawBeam::init()
{
    m_cwd = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cwd->isValid());
    // Has to be read before setCurrent() below, as cleanup() returns to it.
    m_oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_cwd->path()));
    openWindows(Ranges::Pixels);
    // With "束流" unchecked, "全绘" would not start the beam animation, and the tests below would not
    // be testing it.
    QVERIFY(form().CheckBox3->isChecked());
}

// The process leaves the temporary directory before that directory is deleted, since some systems
// refuse to remove a current directory.
void TestDrawBeam::cleanup()
{
    closeWindows();
    QDir::setCurrent(m_oldCwd);
    m_cwd.reset();
}

// Entry p holds one point, at its own place of a grid.
static QPoint gridPixel(int p)
{
    // Entries are 30 columns and 40 rows apart, 25 to a row, so no two share a pixel. Entry 300
    // lies at column 20 + 0 · 30 = 20 and row 20 + 12 · 40 = 500. Row 16 of the grid, at 660, is
    // the last that fits in the picture's 683 rows, which leaves room for 425 entries.
    return QPoint(20 + (p % 25) * 30, 20 + (p / 25) * 40);
}

void TestDrawBeam::coloursFollowListPositions_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("stride"); // the text of "线间隔"
    QTest::addColumn<QList<int>>("drawn"); // list positions
    QTest::addColumn<int>("strideAfter");

    QTest::newRow("stride 3 over seven entries") << 7 << "3" << QList<int>{0, 3, 6} << 3;
    QTest::newRow("stride 0 is taken as 1") << 4 << "0" << QList<int>{0, 1, 2, 3} << 1;
    QTest::newRow("negative stride is taken as 1") << 4 << "-2" << QList<int>{0, 1, 2, 3} << 1;
    QTest::newRow("the ninth entry in the first one's colour")
        << 9 << "1" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << 1;
    QList<int> all;
    for (int p = 0; p < 301; ++p)
        all.append(p);
    QTest::newRow("more entries than colour slots and table rows") << 301 << "1" << all << 1;
}

// Each entry has a single point at its own pixel, so the set of changed pixels tells which files
// were drawn, and their colours tell which list position each was coloured by.
void TestDrawBeam::coloursFollowListPositions()
{
    QFETCH(int, entries);
    QFETCH(QString, stride);
    QFETCH(QList<int>, drawn);
    QFETCH(int, strideAfter);

    for (int p = 0; p < entries; ++p)
        addEntry(QString("p%1.dat").arg(p, 3, 10, QLatin1Char('0')), {pixelPoint(gridPixel(p).x(), gridPixel(p).y())});
    form().LEdit->setText(stride);
    drawAll();

    QList<Pixel> expected;
    // The colour goes by the position in the list, not by the count of files drawn: with stride 3,
    // the second file drawn is entry 3 and has the colour of position 3, not of position 1.
    for (int p : drawn)
        expected.append({gridPixel(p), fileRgb(p)});
    QCOMPARE(changedPixels(frame()), rowMajor(expected));
    // A stride below 1 at the start is corrected in the stored value itself, so "0" and "-2" both
    // leave 1 here.
    QCOMPARE(form().Run.FileStride, strideAfter);
    QCOMPARE(form().ReloadPending, 0);
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::emptyListStillRunsEveryStep()
{
    // "全绘" opens the dialog for an empty list, so the run is started directly.
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    QVERIFY(form().CheckBox4->isChecked());
    QCOMPARE(form().Run.SnapshotInterval, 5);
    // The hook does nothing itself; it is there for its count of passes.
    PumpHook steps([] {});
    ErrorReport::guard([this] { form().DrawBeam(); });

    // One pass for each of the steps 0 to 800, even with nothing to draw.
    QCOMPARE(steps.passes, 801);
    QList<int> numbers;
    // A snapshot is taken at each step divisible by 5, numbered step / 5 + 1: step 0 gives 1 and
    // step 800 gives 161.
    for (int n = 1; n <= 161; ++n)
        numbers.append(n);
    QCOMPARE(jpegsIn(m_cwd->path()), numbered("", numbers));
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::snapshotNames_data()
{
    QTest::addColumn<bool>("listChanged"); // ReloadPending at the start
    QTest::addColumn<QString>("extraName"); // the text of "附加名字"
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("list changed, extra name") << true << "run" << true << "run-";
    QTest::newRow("list unchanged, extra name") << false << "run" << false << "run-";
    QTest::newRow("list changed, no extra name") << true << "" << true << "";
    QTest::newRow("list unchanged, no extra name") << false << "" << false << "";
}

// ReloadPending at the start of a run decides where its snapshots go: beside the data files when
// it is set, under the bare name in the current directory when it is 0. The extra name adds a
// prefix and a hyphen, and an empty one adds neither.
void TestDrawBeam::snapshotNames()
{
    QFETCH(bool, listChanged);
    QFETCH(QString, extraName);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, prefix);

    addEntry("t.dat", {pixelPoint(100, 100)});
    form().SaveEdit->setText(extraName);
    form().SeEdit->setText("400"); // snapshots at steps 0, 400 and 800
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    // Set last, so that it overrides whatever adding the entry did to the flag.
    form().ReloadPending = listChanged ? 1 : 0;
    drawAll();

    const QStringList expected = numbered(prefix, {1, 2, 3});
    QCOMPARE(jpegsIn(m_data->path()), inDataFolder ? expected : QStringList());
    QCOMPARE(jpegsIn(m_cwd->path()), inDataFolder ? QStringList() : expected);
    const QString folder = inDataFolder ? m_data->path() : m_cwd->path();
    // Loading the file shows that it is a complete image: a file that can't be read gives a null
    // image, whose size is 0 × 0.
    const QImage last(QDir(folder).filePath(expected.last()));
    QCOMPARE(last.size(), picture().size());
    QCOMPARE(form().ReloadPending, 0);
    QCOMPARE(m_app->reports, QStringList());

    // The next run with the list unchanged writes beside the process.
    drawAll();
    // The first run cleared ReloadPending, so in the "list changed" rows this is the first time
    // files appear here. In the other rows the same three names are written again.
    QCOMPARE(jpegsIn(m_cwd->path()), expected);
}

// Files chosen with "打开" make their folder the current one, as the
// desktop's open dialog does: the first run after the change names its
// snapshots with the folder, the next without it, and both series land
// beside the files, the second replacing the first.
void TestDrawBeam::runsAfterOpeningWriteBesideTheFiles()
{
    // Written without addEntry(), because here the entry has to reach the list through the dialog.
    writePoints(QDir(m_data->path()).filePath("t.dat"), {pixelPoint(100, 100)});
    answerFileDialog(form().OpenDialog1(), m_data->path(), {"t.dat"});
    QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);
    QCOMPARE(form().ListView1->entryCount(), 1);
    form().SaveEdit->setText("run");
    form().SeEdit->setText("400");
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    const QStringList expected = numbered("run-", {1, 2, 3});
    for (const int reloadPending : {1, 0}) {
        QCOMPARE(form().ReloadPending, reloadPending);
        // Without this, a second run that wrote nothing would still pass on the three files of the
        // first. In the first round there is nothing to remove, and the call just returns false.
        QFile::remove(QDir(m_data->path()).filePath(expected.first()));
        drawAll();
        QCOMPARE(jpegsIn(m_data->path()), expected);
        QCOMPARE(jpegsIn(m_cwd->path()), QStringList());
    }
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::unwritableSnapshotEndsTheRun()
{
    addEntry("t.dat", rowPath(100));
    // With ReloadPending 0 this is taken relative to the empty temporary directory, so the folder
    // can't exist and the first snapshot, at step 0, fails.
    form().SaveEdit->setText("no-such-folder/run");
    form().SeEdit->setText("400");
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    form().ReloadPending = 0;
    drawAll();

    QCOMPARE(m_app->reports, QStringList{"Cannot create file no-such-folder/run-001.jpg."});
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 1); // step 0 was drawn, then the run ended
    QVERIFY(drawCommandsEnabled());
}

void TestDrawBeam::snapshotSeriesLeavesTheOpenDialogAlone()
{
    // The open dialog has listed the folder where the snapshots go; a dialog
    // that kept watching it would read it again after every snapshot, making
    // a long series ever slower.
    QTemporaryDir shown;
    // Gives the listing something to show; an empty folder would look the same as one not read
    // yet.
    writeBytes(QDir(shown.path()).filePath("marker.txt"), "");
    QFileDialog *dialog = form().OpenDialog1();
    QStringList listed;
    QElapsedTimer waited;
    // Returning false asks to be called again, and true ends the wait. The timer is not valid
    // until the first call starts it, so the directory is set just once.
    whenShown(dialog, [&] {
        if (!waited.isValid()) {
            waited.start();
            dialog->setDirectory(shown.path());
        }
        listed = listedNames(dialog, shown.path());
        // The dialog fills its list in the background, so an empty list means wait. After five
        // seconds the dialog is rejected anyway, and the comparison below fails instead of the
        // test hanging in a modal dialog.
        if (listed.isEmpty() && waited.elapsed() < 5000)
            return false;
        dialog->reject();
        return true;
    });
    QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);
    QCOMPARE(listed, QStringList{"marker.txt"});

    addEntry("t.dat", {pixelPoint(100, 100)});
    // An absolute path, so with ReloadPending 0 the series goes into the listed folder.
    form().SaveEdit->setText(QDir(shown.path()).filePath("run"));
    form().SeEdit->setText("400");
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    form().ReloadPending = 0;
    drawAll();
    // Makes sure the folder really changed; otherwise an unchanged listing would prove nothing.
    QCOMPARE(jpegsIn(shown.path()).size(), 3);
    QTest::qWait(200); // time for a watching dialog to notice
    QCOMPARE(listedNames(dialog, shown.path()), QStringList{"marker.txt"});
}

void TestDrawBeam::stopEndsTheRunBeforeStep_data()
{
    QTest::addColumn<int>("k"); // the step in whose message pass "停止" is clicked
    QTest::newRow("before the first step") << 0;
    QTest::newRow("at step 1") << 1;
    QTest::newRow("at step 250") << 250;
    QTest::newRow("at the last step") << 800;
}

// The message pass of a step comes before its drawing. A click in the pass that finds k steps on
// the row therefore leaves steps 0 to k − 1 drawn after k + 1 passes: for k = 250, 250 pixels and
// 251 passes.
void TestDrawBeam::stopEndsTheRunBeforeStep()
{
    QFETCH(int, k);
    addEntry("t.dat", rowPath(100));
    const QRgb red = fileRgb(0);
    bool stopped = false;
    bool disabledWhileRunning = true;
    PumpHook watch([&] {
        disabledWhileRunning = disabledWhileRunning && !form().SpeedButton1->isEnabled()
                            && !form().SpeedButton2->isEnabled() && !form().SpeedButton3->isEnabled();
        // The flag limits the hook to one click. The hook is still alive during the second run
        // below, which would otherwise be stopped at the same step.
        if (!stopped && stepsOnRow(100, red) == k) {
            stopped = true;
            QTest::mouseClick(form().SpeedButton10, Qt::LeftButton);
        }
    });
    drawAll();

    // Shows that step k was reached; a run that ended earlier would not have been stopped by the
    // click.
    QVERIFY(stopped);
    QVERIFY(disabledWhileRunning);
    QCOMPARE(watch.passes, k + 1);
    QCOMPARE(stepsOnRow(100, red), k);
    // Counts the whole picture, so a pixel drawn off the row would show up too.
    QCOMPARE(changedPixels(frame()).size(), k);
    QVERIFY(drawCommandsEnabled());
    // The flag stays set after a stopped run, so the run below also shows that a new run is not
    // held back by it.
    QCOMPARE(form().StopFlag, 1);

    // The next run starts again from step 0 and runs to the end.
    drawAll();
    QCOMPARE(stepsOnRow(100, red), 801);
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::insetFollowsItsCheckBoxAtStart_data()
{
    QTest::addColumn<bool>("shownAtStart");
    QTest::addColumn<bool>("toggledDuringRun");

    QTest::newRow("shown") << true << false;
    QTest::newRow("hidden") << false << false;
    QTest::newRow("shown, hidden during the run") << true << true;
    QTest::newRow("hidden, shown during the run") << false << true;
}

void TestDrawBeam::insetFollowsItsCheckBoxAtStart()
{
    QFETCH(bool, shownAtStart);
    QFETCH(bool, toggledDuringRun);

    // The inset magnifies the world square 300..400 × 300..400; its picture
    // square starts at column 0.75 · 810 = 607.5 and ends at row 0.25 · 810.
    form().LXSLEdit->setText("300");
    // The inset's square is 0.25 · 810 = 202.5 pixels wide for 100 world units, which gives the
    // factor 2.025 used below.
    form().LXELEdit->setText("400");
    form().LYSLEdit->setText("300");
    form().LYELEdit->setText("400");
    // Inside the inset's world square, then on its left border.
    addEntry("t.dat", {QPointF(350.5, 350.5), QPointF(300, 350.5)});
    if (shownAtStart)
        QTest::mouseClick(form().CheckBox7, Qt::LeftButton);
    QCOMPARE(form().CheckBox7->isChecked(), shownAtStart);
    // Taken after the click on the check box, so that anything the box itself changes in the
    // picture is not counted as drawn by the run.
    const QImage bare = frame();

    PumpHook toggle([&] {
        // Pass 1 comes before step 0 is drawn, and the point of step 0 is the one inside the
        // inset. A run that looked at the box at every step would already go wrong on it.
        if (toggledDuringRun && toggle.passes == 1)
            QTest::mouseClick(form().CheckBox7, Qt::LeftButton);
    });
    drawAll();

    QCOMPARE(form().CheckBox7->isChecked(), shownAtStart != toggledDuringRun);
    // ix = trunc((350.5 − 300) · 2.025 + 607.5) = 709, iy = trunc(202.5 − 50.5 · 2.025) = 100
    QList<Pixel> expected;
    // Only the first point appears in the inset. The second lies exactly on its left border, x =
    // 300, which does not count as inside.
    if (shownAtStart)
        expected.append({QPoint(709, 100), fileRgb(0)});
    // Both points appear in the main picture whether or not the inset is shown, in row trunc(683 −
    // 350.5) = 332. The list runs from top to bottom and then left to right, the order of
    // changedPixels().
    expected.append({QPoint(300, 332), fileRgb(0)});
    expected.append({QPoint(350, 332), fileRgb(0)});
    QCOMPARE(changedPixels(bare), expected);
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::pointsAtThePicturesEdges_data()
{
    QTest::addColumn<QPointF>("point"); // in a world of one unit per pixel, 0..810 × 0..683
    QTest::addColumn<QList<QPoint>>("pixel"); // none when off the picture

    // Coordinates are cut towards zero, so −0.5 and −0.99 both become column 0, while −1 stays −1
    // and is off the picture. The same holds for rows: 683 − 683.5 = −0.5 gives row 0.
    QTest::newRow("half a pixel left of x start") << QPointF(-0.5, 350.5) << QList<QPoint>{{0, 332}};
    QTest::newRow("almost a pixel left of x start") << QPointF(-0.99, 350.5) << QList<QPoint>{{0, 332}};
    QTest::newRow("a whole pixel left of x start") << QPointF(-1, 350.5) << QList<QPoint>{};
    QTest::newRow("half a pixel above y end") << QPointF(350.5, 683.5) << QList<QPoint>{{350, 0}};
    // Row 683 − 0 = 683, one past the last row, 682.
    QTest::newRow("on y start, one row below the picture") << QPointF(350.5, 0) << QList<QPoint>{};
    // Converting a floating point value that an int can't hold is undefined in C++, so such a
    // point has to be rejected before it becomes a pixel number.
    QTest::newRow("far beyond the 32-bit range") << QPointF(350.5, 1e30) << QList<QPoint>{};
    QTest::newRow("far beyond the 32-bit range, negative") << QPointF(-1e30, 350.5) << QList<QPoint>{};
}

void TestDrawBeam::pointsAtThePicturesEdges()
{
    QFETCH(QPointF, point);
    QFETCH(QList<QPoint>, pixel);

    addEntry("t.dat", {point});
    drawAll();
    QList<Pixel> expected;
    for (const QPoint &p : pixel)
        expected.append({p, fileRgb(0)});
    QCOMPARE(changedPixels(frame()), expected);
}

// Fields are read again while the run is going. Only files chosen by the stride at the start have
// points, so a smaller stride later visits more entries but draws nothing new.
void TestDrawBeam::strideSetToZeroDuringTheRun()
{
    addEntry("a.dat", rowPath(100));
    addEntry("b.dat", rowPath(200));
    addEntry("c.dat", rowPath(300));
    form().LEdit->setText("2");
    PumpHook edit([&] {
        if (edit.passes == 400)
            form().LEdit->setText("0");
    });
    drawAll();

    // Unlike at the start, a 0 entered during the run stays in the stored value and is only
    // treated as 1 when used. A stride of 0 used as it stands would never move past the first
    // entry.
    QCOMPARE(form().Run.FileStride, 0);
    QCOMPARE(edit.passes, 801);
    // Positions 0 and 2 were loaded; 1, visited once the stride is 1, has no points.
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 801);
    QCOMPARE(stepsOnRow(300, fileRgb(2)), 801);
    // Two full rows and nothing else: b.dat would have added pixels in row 200.
    QCOMPARE(changedPixels(frame()).size(), 2 * 801);
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::intervalSetToZeroDuringTheRun()
{
    addEntry("t.dat", {pixelPoint(100, 100)});
    form().SeEdit->setText("400");
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    form().ReloadPending = 0;
    PumpHook edit([&] {
        // The hook's count already includes the current pass, so pass 791 belongs to step 790, and
        // the new interval applies to that step's own snapshot.
        if (edit.passes == 791) // the pass of step 790
            form().SeEdit->setText("0");
    });
    drawAll();

    // Steps 0 and 400 with interval 400; from step 790 on, interval 1.
    QList<int> numbers{1, 2};
    // The number is step / interval + 1 with the interval of the moment: step 400 gives 400 / 400
    // + 1 = 2, step 790 gives 790 / 1 + 1 = 791. The numbering therefore jumps instead of going on
    // from 3.
    for (int step = 790; step <= 800; ++step)
        numbers.append(step + 1);
    QCOMPARE(jpegsIn(m_cwd->path()), numbered("", numbers));
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::badFieldEndsTheRunBeforeLoading_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("report");

    QTest::newRow("x start not a number") << "XSLEdit" << "1.2.3" << "'1.2.3' is not a valid floating point value.";
    QTest::newRow("equal x ends") << "XELEdit" << "0" << "Division by zero.";
    // The inset's fields are converted and divided by even when the inset is not shown, so a bad
    // one ends the run all the same.
    QTest::newRow("inset x end not a number, inset hidden")
        << "LXELEdit" << "-" << "'-' is not a valid floating point value.";
    QTest::newRow("equal inset y ends, inset hidden") << "LYELEdit" << "0.45" << "Division by zero.";
}

// All fields are checked before the commands are disabled and before any file is loaded, so a run
// that fails here leaves the form's state as it was.
void TestDrawBeam::badFieldEndsTheRunBeforeLoading()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, report);

    addEntry("t.dat", rowPath(100));
    m_app->field(field)->setText(text);
    form().ReloadPending = 1;

    // Counts every change of the enabled state of the three commands.
    struct EnabledChanges : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::EnabledChange;
            // Lets the event go on to the button, so that watching changes nothing.
            return false;
        }
    } changes;
    for (QWidget *b : {form().SpeedButton1, form().SpeedButton2, form().SpeedButton3})
        b->installEventFilter(&changes);
    drawAll();

    QCOMPARE(m_app->reports, QStringList{report});
    QCOMPARE(changes.count, 0);
    // Loading clears the flag, so a 1 here means the run ended before that.
    QCOMPARE(form().ReloadPending, 1); // nothing was loaded
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 0);
}

void TestDrawBeam::pointsNeverReadDrawNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no such file
    QTest::addColumn<QList<QPoint>>("drawn");

    // A null array means no file is written, while the empty but non-null one in the next row
    // creates a file of zero bytes.
    QTest::newRow("missing file") << QByteArray() << QList<QPoint>{};
    QTest::newRow("empty file") << QByteArray("") << QList<QPoint>{};
    QTest::newRow("a word first") << QByteArray("abc 100.5 200.5 0\n") << QList<QPoint>{};
    // World y grows upwards and rows grow downwards, so the last point in the file is the topmost
    // and comes first: trunc(683 − 600.5) = 82.
    QTest::newRow("three points") << QByteArray("100.5 200.5 0\n300.5 400.5 0\n500.5 600.5 0\n")
                                  << QList<QPoint>{{500, 82}, {300, 282}, {100, 482}};
    // Reading ends at the first word that is not a number; the good third line after it is not
    // reached.
    QTest::newRow("a word after the first point") << QByteArray("100.5 200.5 0\nx 400.5 0\n300.5 400.5 0\n")
                                                  << QList<QPoint>{{100, 482}};
    QTest::newRow("only x of the second point") << QByteArray("100.5 200.5 0\n300.5") << QList<QPoint>{{100, 482}};
    // A point counts once its x and y are read, so a missing z does not drop it, while the missing
    // y in the row above does.
    QTest::newRow("x and y of the second point, no z")
        << QByteArray("100.5 200.5 0\n300.5 400.5") << QList<QPoint>{{300, 282}, {100, 482}};
}

void TestDrawBeam::pointsNeverReadDrawNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<QPoint>, drawn);

    if (!content.isNull())
        writeBytes(dataPath("t.dat"), content);
    // The path goes into the list directly, because addEntry() of this class would create the
    // file.
    form().ListView1->addEntry(dataPath("t.dat"));
    drawAll();

    QList<Pixel> expected;
    for (const QPoint &p : drawn)
        expected.append({p, fileRgb(0)});
    QCOMPARE(changedPixels(frame()), expected);
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawBeam::screenFollowsThePicture_data()
{
    QTest::addColumn<bool>("scattered");
    QTest::newRow("a beam in lockstep, one column a step") << false;
    QTest::newRow("points scattered over the picture") << true;
}

// Compares what is really on the screen with the picture in memory, so a repaint that leaves out a
// changed pixel shows up as a difference.
void TestDrawBeam::screenFollowsThePicture()
{
    QFETCH(bool, scattered);
    // 300 trajectories: each step changes 300 pixels, which the window must
    // repaint however it groups them.
    for (int p = 0; p < 300; ++p) {
        QList<QPointF> points;
        for (int k = 0; k < 801; ++k) {
            // Unsigned arithmetic wraps around, so this gives the same scattered points in every
            // run. The remainders keep them inside the 810 × 683 picture. The lockstep beam stays
            // inside as well: its last row is 2 · 299 + 40 = 638.
            const unsigned h = unsigned(p) * 2654435761u ^ unsigned(k) * 40503u;
            points.append(scattered ? pixelPoint(int(h % 810), int((h / 810) % 683)) : pixelPoint(k, 2 * p + 40));
        }
        addEntry(QString("p%1.dat").arg(p, 3, 10, QLatin1Char('0')), points);
    }
    drawAll();

    // The label has to show the picture pixel for pixel; a scaled one could not match the grab
    // below.
    QCOMPARE(Form2->Image1->size(), picture().size());
    // The grab is relative to the window, so the picture's offset within it is needed.
    const QPoint at = Form2->Image1->mapTo(Form2, QPoint(0, 0));
    auto screen = [&] {
        return Form2->screen()
            ->grabWindow(Form2->winId(), at.x(), at.y(), picture().width(), picture().height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // The last repaint may reach the screen some time after the run has ended, so the grab is
    // repeated until it matches or the time is up.
    QTRY_COMPARE(screen(), picture());
}

VELLISK_TEST_MAIN(TestDrawBeam)

} // namespace tst_drawbeam

#include "tst_drawbeam.moc"
