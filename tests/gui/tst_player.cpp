// The player and the magnifying glass on the real windows: pausing holds the
// picture across event-loop turns and resumes at the next step, one step
// draws one step, rewinding and End, replay without snapshots, the keys as
// shortcuts of the picture window only, coordinates and picking on the status
// line, a click selecting the entry that drew a pixel, the list's swatches.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "FileListModel.h"
#include "ListLegend.h"
#include "GuiDrive.h"
#include "PictureProbe.h"
#include "PlayerControls.h"
#include "SnapshotWriter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QSlider>
#include <QTest>

#include <chrono>
#include <thread>

namespace tst_player {

using namespace GuiDrive;

namespace {

// Actions taken one after another at passes of the message pump, each once
// its condition holds: a drawing can be paused, stepped and rewound from
// inside, as the user would between two steps.
class Script
{
public:
    using Step = std::pair<std::function<bool()>, std::function<void()>>;
    explicit Script(QList<Step> steps)
        : m_steps(std::move(steps)), m_hook([this] {
              if (m_next < m_steps.size() && m_steps[m_next].first())
                  m_steps[m_next++].second();
          })
    {
    }
    bool done() const { return m_next == m_steps.size(); }
    qsizetype reached() const { return m_next; }

private:
    QList<Step> m_steps;
    qsizetype m_next = 0;
    PumpHook m_hook;
};

// Counts the requests to lay a widget out again.
class LayoutRequests : public QObject
{
public:
    explicit LayoutRequests(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LayoutRequest;
        return false;
    }
};

} // namespace

class TestPlayer : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pauseHoldsThePictureAndResumesAtTheNextStep_data();
    void pauseHoldsThePictureAndResumesAtTheNextStep();
    void oneStepDrawsExactlyOneStep();
    void countingStepsLeavesTheBarAsItIs();
    void rewindWhileRunningAndAfterTheEnd();
    void stopKeepsTheFileBeingDrawn();
    void replayedStepsWriteNoSnapshot();
    void keysActOnlyOnThePictureWindow();
    void coordinatesAndPicking_data();
    void coordinatesAndPicking();
    void aLongStatusKeepsThePickedPointInView_data();
    void aLongStatusKeepsThePickedPointInView();
    void clickSelectsTheEntryThatDrewThePixel();
    void swatchesShowTheColoursDrawnSinceTheReset();

private:
    Player &player() { return *Form2->player(); }
    DrawingLog &log() { return player().log(); }
    PlayerControls &controls() { return *Form2->playerControls(); }
    // The writer keeps its files in order: once a file written now is in
    // place, so is every snapshot taken before it.
    // Waits until the snapshots taken so far are written: the writer stores
    // files in the order taken, so they are once a probe queued after them
    // is. The wait handles no events, as a wait of the windows for a slow
    // disk would: the script's later steps must not run inside this one.
    void waitForSnapshots()
    {
        const QString name = dataPath("probe.bin");
        QFile::remove(name);
        SnapshotWriter::Series probe(form().snapshotWriter());
        probe.write(probe.prepare(name), [](QByteArray) { return QByteArray("probe"); });
        while (!QFileInfo::exists(name))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        probe.finish();
    }
    void addEntry(const QString &name, const QList<QPointF> &points)
    {
        writePoints(dataPath(name), points);
        form().ListView1->addEntry(dataPath(name));
    }
    void drawAll(bool beam = true)
    {
        if (form().CheckBox3->isChecked() != beam)
            QTest::mouseClick(form().CheckBox3, Qt::LeftButton);
        form().LabeledEdit4->setText("2000");
        QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    }
    // Keys reach a window's shortcuts only while it is the active window.
    static void activate(QWidget *window)
    {
        QApplication::setActiveWindow(window);
        window->activateWindow();
    }
    // A pixel of the picture under the mouse, as the view shows it stretched.
    QPoint viewPos(QPoint pixel)
    {
        const PictureView *view = Form2->Image1;
        return QPoint(int((pixel.x() + 0.5) * view->width() / PictureSurface::DefaultWidth),
                      int((pixel.y() + 0.5) * view->height() / PictureSurface::DefaultHeight));
    }

    // The mouse moved over a pixel of the picture. The move goes straight to
    // the view: the headless platform's pointer does not always reach a window
    // under the always-on-top main window.
    void hover(QPoint pixel)
    {
        PictureView *view = Form2->Image1;
        const QPointF at = viewPos(pixel);
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }

};

void TestPlayer::init()
{
    openWindows(Ranges::Pixels);
}

void TestPlayer::cleanup()
{
    closeWindows();
}

void TestPlayer::pauseHoldsThePictureAndResumesAtTheNextStep_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam") << true;
    QTest::newRow("one by one") << false;
}

void TestPlayer::pauseHoldsThePictureAndResumesAtTheNextStep()
{
    QFETCH(bool, beam);
    addEntry("t.dat", rowPath(100));
    QImage held;
    int turns = 0;
    int heldChanged = 0;
    int stepAfterResume = -1;
    // The play button's face, drawing and paused: made once, not at every step.
    QSet<qint64> drawingFaces;
    QSet<qint64> pausedFaces;
    const auto face = [this] { return controls().playAction()->icon().cacheKey(); };
    const Script script({
        {[&] {
             drawingFaces << face();
             return log().liveStep() == 10;
         },
         [&] {
             activate(Form2);
             QTest::keyClick(Form2, Qt::Key_Space);
             held = picture().copy();
         }},
        // Every turn of the event loop while paused sees the same picture.
        {[&] {
             heldChanged += picture() != held || log().liveStep() != 10;
             pausedFaces << face();
             return ++turns == 50;
         },
         [&] { QTest::keyClick(Form2, Qt::Key_Space); }},
        {[&] { return log().liveStep() != 10; }, [&] { stepAfterResume = log().liveStep(); }},
        {[&] {
             drawingFaces << face();
             return log().liveStep() == 20;
         },
         [] {}},
    });
    drawAll(beam);

    QVERIFY(script.done());
    QCOMPARE(heldChanged, 0);
    QCOMPARE(drawingFaces.size(), 1);
    QCOMPARE(pausedFaces.size(), 1);
    QVERIFY(drawingFaces != pausedFaces);
    QCOMPARE(stepsOnRow(100, fileRgb(0), held), 11);
    QCOMPARE(stepAfterResume, 11);
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 801);
    QCOMPARE(m_app->reports, QStringList());
}

void TestPlayer::oneStepDrawsExactlyOneStep()
{
    addEntry("t.dat", rowPath(100));
    QList<int> drawn;
    auto forward = [this] { controls().forwardAction()->trigger(); };
    // Each step forward waits for the drawing to take it: it is paused again.
    auto tookIt = [this](int step) { return [this, step] { return log().liveStep() == step && log().paused(); }; };
    const Script script({
        {[&] { return log().liveStep() == 10; }, [&] { controls().playAction()->trigger(); }},
        {[] { return true; }, forward},
        {tookIt(11), [&] { drawn << stepsOnRow(100, fileRgb(0)); forward(); }},
        {tookIt(12), [&] { drawn << stepsOnRow(100, fileRgb(0)); forward(); forward(); }},
        {tookIt(14), [&] { drawn << stepsOnRow(100, fileRgb(0)); form().SpeedButton10->click(); }},
    });
    drawAll();

    QVERIFY(script.done());
    QCOMPARE(drawn, (QList<int>{12, 13, 15}));
    // "停止" ends a paused drawing; the step being held is not drawn.
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 15);
    QVERIFY(!log().running());
}

// The step count changes at every step, the bar's layout never: laying it
// out measures every control and the status line's text again.
void TestPlayer::countingStepsLeavesTheBarAsItIs()
{
    addEntry("t.dat", rowPath(100));
    form().LabeledEdit4->setText("2000");
    QTest::mouseClick(form().SpeedButton3, Qt::LeftButton); // the bar as the player shows a drawing
    QCOMPARE(controls().stepText()->text(), QString("步 800 / 800"));
    const LayoutRequests requests(Form2->ToolBar);
    int atFirstStep = -1; // the drawing's start may change the bar
    const Script script({{[&] { return log().liveStep() == 0; }, [&] { atFirstStep = requests.count; }}});
    drawAll();
    QVERIFY(script.done());
    QCOMPARE(controls().stepText()->text(), QString("步 800 / 800"));
    QCOMPARE(requests.count, atFirstStep);
}

// "停止" during the second of three files drawn one after another: the third
// is not drawn, and the player keeps the second to be played back.
void TestPlayer::stopKeepsTheFileBeingDrawn()
{
    addEntry("a.dat", rowPath(100));
    addEntry("b.dat", rowPath(200));
    addEntry("c.dat", rowPath(300));
    const Script script({
        {[&] { return form().Run.FileNumber == 1 && log().liveStep() == 300; },
         [&] { form().SpeedButton10->click(); }},
    });
    drawAll(false);
    QVERIFY(script.done());
    QVERIFY(!log().running());
    const int drawn = stepsOnRow(200, fileRgb(1));
    QVERIFY2(drawn > 300 && drawn < 801, qPrintable(QString::number(drawn)));
    QCOMPARE(stepsOnRow(300, fileRgb(2)), 0);
    QCOMPARE(log().shownStep(), drawn - 1);

    activate(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    QTest::keyClick(Form2, Qt::Key_Home);
    QCOMPARE(log().shownStep(), 0);
    QCOMPARE(stepsOnRow(200, fileRgb(1)), 1);
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 801);
}

void TestPlayer::rewindWhileRunningAndAfterTheEnd()
{
    addEntry("a.dat", rowPath(100));
    // A second trajectory draws over the first one's row from the right.
    QList<QPointF> back;
    for (int k = 0; k < 801; ++k)
        back.append(pixelPoint(800 - k, 100));
    addEntry("b.dat", back);
    QImage atStep300, atEnd;
    bool pausedByDrag = false;
    int shownWhileRewound = -1;
    QSlider *timeline = controls().timeline();
    const Script script({
        {[&] { return log().liveStep() == 300; },
         [&] {
             atStep300 = picture().copy();
             // Dragging the timeline pauses and shows the step dragged to.
             QTest::mousePress(timeline, Qt::LeftButton, {}, timeline->rect().center());
             pausedByDrag = log().paused();
             timeline->setSliderPosition(100);
             QTest::mouseRelease(timeline, Qt::LeftButton, {}, timeline->rect().center());
             shownWhileRewound = log().shownStep();
         }},
        {[] { return true; },
         [&] {
             QCOMPARE(stepsOnRow(100, fileRgb(0)), 101);
             controls().lastAction()->trigger();
             QVERIFY(picture() == atStep300);
             controls().playAction()->trigger();
         }},
    });
    drawAll();
    QVERIFY(script.done());
    QVERIFY(pausedByDrag);
    QCOMPARE(shownWhileRewound, 100);
    atEnd = picture().copy();
    // Where the two cross, the later write stands: b left of the middle.
    QCOMPARE(columnsOnRow(100, fileRgb(1)), 401);

    // After the end: Home, steps back and forth, the slider, End.
    controls().firstAction()->trigger();
    QCOMPARE(log().shownStep(), 0);
    QCOMPARE(changedPixels(frame()).size(), 2);
    controls().backAction()->trigger();
    QCOMPARE(log().shownStep(), 0);
    controls().forwardAction()->trigger();
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 2);
    QCOMPARE(controls().stepText()->text(), QString("步 1 / 800"));
    controls().lastAction()->trigger();
    QVERIFY(picture() == atEnd);
    QCOMPARE(controls().timeline()->value(), 800);
    QCOMPARE(m_app->reports, QStringList());
}

void TestPlayer::replayedStepsWriteNoSnapshot()
{
    addEntry("t.dat", rowPath(100));
    form().SeEdit->setText("1");
    QTest::mouseClick(form().CheckBox4, Qt::LeftButton);
    // The list has changed since the last beam: the series goes beside the data.
    auto snapshots = [&] { return QDir(m_data->path()).entryList({"*.jpg"}, QDir::Files).size(); };
    qsizetype atPause = -1, afterReplay = -1;
    int liveAfterReplay = -1;
    const Script script({
        {[&] { return log().liveStep() == 20; },
         [&] {
             controls().playAction()->trigger();
             waitForSnapshots();
             atPause = snapshots();
             controls().firstAction()->trigger();
             controls().playAction()->trigger(); // replays 1..20, then draws on
         }},
        // Back at the live step the drawing goes on at once: at the next
        // pass it has drawn one more step, with its snapshot.
        {[&] { return !log().rewound(); },
         [&] {
             waitForSnapshots();
             afterReplay = snapshots();
             liveAfterReplay = log().liveStep();
         }},
    });
    drawAll();
    QVERIFY(script.done());
    QCOMPARE(atPause, 21);
    QCOMPARE(liveAfterReplay, 21);
    QCOMPARE(afterReplay, 22);
    QCOMPARE(snapshots(), 801);
}

void TestPlayer::keysActOnlyOnThePictureWindow()
{
    addEntry("t.dat", rowPath(100));
    drawAll();
    QCOMPARE(log().shownStep(), 800);

    // Typing in the main window's fields and list is theirs alone.
    activate(&form());
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    form().XSLEdit->setFocus();
    form().XSLEdit->setCursorPosition(1);
    QTest::keyClick(form().XSLEdit, Qt::Key_Home);
    QCOMPARE(form().XSLEdit->cursorPosition(), 0);
    QTest::keyClick(form().XSLEdit, Qt::Key_End);
    QCOMPARE(form().XSLEdit->cursorPosition(), 1);
    QTest::keyClick(form().ListView1, Qt::Key_Space);
    QTest::keyClick(form().ListView1, Qt::Key_Left);
    QCOMPARE(log().shownStep(), 800);
    QVERIFY(!player().playing());

    activate(Form2);
    QVERIFY(QTest::qWaitForWindowActive(Form2));
    const QList<std::pair<Qt::Key, int>> keys = {
        {Qt::Key_Home, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_End, 800}};
    for (const auto &[key, shown] : keys) {
        QTest::keyClick(Form2, key);
        QCOMPARE(log().shownStep(), shown);
    }
    // Space at the end of an ended drawing plays it again from the start.
    QTest::keyClick(Form2, Qt::Key_Space);
    QVERIFY(player().playing());
    QCOMPARE(log().shownStep(), 0);
    QTRY_COMPARE(log().shownStep(), 800);
    QVERIFY(!player().playing());
    // The bar's controls never take the focus from the keys.
    QCOMPARE(controls().timeline()->focusPolicy(), Qt::NoFocus);
    for (QAction *a : {controls().firstAction(), controls().backAction(), controls().playAction(),
                       controls().forwardAction(), controls().lastAction()})
        QCOMPARE(Form2->ToolBar->widgetForAction(a)->focusPolicy(), Qt::NoFocus);
}

void TestPlayer::coordinatesAndPicking_data()
{
    QTest::addColumn<bool>("pixelWorld");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("status");

    QTest::newRow("a drawn pixel") << true << false << QPoint(5, 100) << "x = 5  y = 583    t.dat 步 5 (5.5, 582.5, 0)";
    QTest::newRow("an empty pixel") << true << false << QPoint(300, 200) << "x = 300  y = 483";
    QTest::newRow("inside the inset") << true << true << QPoint(700, 50) << "局部图 x = 145.7  y = 574.9";
    QTest::newRow("initial world, 0.001 a pixel") << false << false << QPoint(404, 496) << "x = 0.749  y = 0.500";
}

void TestPlayer::coordinatesAndPicking()
{
    QFETCH(bool, pixelWorld);
    QFETCH(bool, inset);
    QFETCH(QPoint, pixel);
    QFETCH(QString, status);

    if (!pixelWorld) {
        form().XSLEdit->setText("0.2");
        form().XELEdit->setText("1.3");
        form().YSLEdit->setText("0.2");
        form().YELEdit->setText("1.3");
    }
    if (inset) {
        QTest::mouseClick(form().CheckBox7, Qt::LeftButton);
        m_app->typeFields({"LXSLEdit=100", "LXELEdit=200", "LYSLEdit=500", "LYELEdit=600"});
    }
    addEntry("t.dat", rowPath(100, 10));
    drawAll();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    hover(pixel);
    QCOMPARE(Form2->ToolBar->status(), status);
    // The status line has the room the bar's controls leave, to show it in.
    const auto *line = Form2->ToolBar->findChild<QLabel *>("PictureStatus");
    QVERIFY(line->isVisible());
    QVERIFY2(line->width() >= line->fontMetrics().horizontalAdvance(status), qPrintable(QString::number(line->width())));
    QCOMPARE(Form2->probe()->describe(pixel), status);

    // A reset forgets what drew the pixels; the status line follows at once.
    if (!pixelWorld)
        return;
    hover(QPoint(5, 100));
    QVERIFY(Form2->ToolBar->status().contains("t.dat"));
    Form2->ResetPicture();
    QVERIFY(!Form2->ToolBar->status().contains("t.dat"));
}

void TestPlayer::aLongStatusKeepsThePickedPointInView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pointFits");

    QTest::newRow("the point fits alone") << "beam-017.dat" << true;
    QTest::newRow("not even the point fits") << QString("trajectory-%1-0042.dat").arg(QString(60, 'x')) << false;
}

void TestPlayer::aLongStatusKeepsThePickedPointInView()
{
    QFETCH(QString, name);
    QFETCH(bool, pointFits);

    // Coordinates of eight digits and more: with the pixel's place in front,
    // the whole text is wider than the line.
    const QPointF at = pixelPoint(100, 100) + QPointF(0.0123457, 0.0123457);
    writeBytes(dataPath(name),
               QByteArray::number(at.x(), 'g', 9) + ' ' + QByteArray::number(at.y(), 'g', 9) + " 0.00123456791\n");
    form().ListView1->addEntry(dataPath(name));
    drawAll();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    hover(QPoint(100, 100));

    const QString whole = Form2->ToolBar->status();
    const QString point = whole.mid(whole.indexOf(name));
    QVERIFY2(whole.startsWith("x = 100  y = ") && point.endsWith(", 0.001234568)"), qPrintable(whole));
    const auto *line = Form2->ToolBar->findChild<QLabel *>("PictureStatus");
    const int room = line->contentsRect().width();
    const QFontMetrics metrics = line->fontMetrics();
    QVERIFY(metrics.horizontalAdvance(whole) > room);
    QCOMPARE(line->toolTip(), whole);

    // What is shown fits, and ends with the point's last coordinate.
    const QString shown = line->text();
    QVERIFY2(metrics.horizontalAdvance(shown) <= room, qPrintable(shown));
    if (pointFits) {
        QCOMPARE(shown, point);
    } else {
        QVERIFY2(shown.startsWith(QChar(0x2026)) && shown.endsWith(", 0.001234568)"), qPrintable(shown));
        QVERIFY(shown.size() > 20);
    }
}

void TestPlayer::clickSelectsTheEntryThatDrewThePixel()
{
    addEntry("a.dat", {pixelPoint(10, 10)});
    addEntry("b.dat", {pixelPoint(20, 20)});
    writePoints(dataPath("dropped.dat"), {pixelPoint(30, 30)});
    drawAll();
    QVERIFY(dropFiles(Form2, middleOf(Form2->Image1), {dataPath("dropped.dat")}));
    QTRY_COMPARE(picture().pixel(30, 30), fileRgb(form().Run.FileNumber));
    FileListView *list = form().ListView1;
    auto selected = [list] {
        QStringList names;
        for (const int e : list->selectedEntries())
            names << QFileInfo(list->captionAt(e)).fileName();
        return names;
    };

    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, viewPos(QPoint(20, 20)));
    QCOMPARE(selected(), QStringList{"b.dat"});
    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, viewPos(QPoint(10, 10)));
    QCOMPARE(selected(), QStringList{"a.dat"});
    // A dropped file and an empty pixel select nothing and leave the selection.
    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, viewPos(QPoint(30, 30)));
    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, viewPos(QPoint(40, 40)));
    QCOMPARE(selected(), QStringList{"a.dat"});
    // A removed entry is not found again.
    form().SpeedButton4Click();
    QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, viewPos(QPoint(10, 10)));
    QCOMPARE(selected(), QStringList());
    QCOMPARE(list->entryCount(), 1);
}

void TestPlayer::swatchesShowTheColoursDrawnSinceTheReset()
{
    for (int p = 0; p < 3; ++p)
        addEntry(QString("p%1.dat").arg(p), {pixelPoint(10 + p, 10)});
    form().LEdit->setText("2"); // positions 0 and 2 are drawn
    drawAll();
    addEntry("p3.dat", {pixelPoint(40, 10)});
    QTest::qWait(20); // the list settles after the entry is added
    const std::uint64_t revisionAfterDrawing = form().ListView1->revision();
    FileListView *list = form().ListView1;
    auto swatch = [list](int position) -> QRgb {
        const auto colour = Form2->legend()->colourOf(list->idAt(position));
        return colour ? toRgb(*colour) : 0;
    };
    // How many pixels of an entry's row on screen have a colour.
    auto onScreen = [list](int position, QRgb colour) {
        QCoreApplication::processEvents();
        const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect row = list->entryRect(position);
        return AppFixture::countOf(shown.copy(row), colour);
    };
    QCOMPARE(swatch(0), fileRgb(0));
    QCOMPARE(swatch(1), QRgb(0));
    QCOMPARE(swatch(2), fileRgb(2));
    QCOMPARE(swatch(3), QRgb(0));
    QVERIFY(onScreen(0, fileRgb(0)) > 0);
    QVERIFY(onScreen(2, fileRgb(2)) > 0);
    QCOMPARE(onScreen(1, fileRgb(1)), 0);
    // Showing the swatches is no change of the list a running beam would see.
    QCOMPARE(list->revision(), revisionAfterDrawing);

    Form2->ResetPicture();
    QCOMPARE(swatch(0), QRgb(0));
    QCOMPARE(swatch(2), QRgb(0));
    QCOMPARE(onScreen(0, fileRgb(0)), 0);
}

VELLISK_TEST_MAIN(TestPlayer)

} // namespace tst_player

#include "tst_player.moc"
