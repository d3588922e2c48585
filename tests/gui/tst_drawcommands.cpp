// The draw commands on the real windows: "全绘" one file after another, the
// speed field, "加绘", the double-click, "停止" and "清图", the running file
// number, commands run inside a running animation, and the list changed
// while a drawing goes on.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"

#include <QDir>
#include <QTest>

namespace tst_drawcommands {

using namespace GuiDrive;

// Each test clicks a real button and then checks two things: the run state in `form()` and the
// pixels that differ from a fresh frame. The buttons appear by number only: 3 draws all, 7
// add-draws the selection, 10 stops, 9 clears the picture, 8 empties the list and 4 deletes the
// selected entry. Every data file draws along its own pixel row, so a row tells which file was
// drawn and its colour tells under which file number. Tests that act in the middle of a run do so
// from a `PumpHook`, whose action runs while the drawing command is still on the call stack.
class TestDrawCommands : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void drawAllOneByOneSkipsMissingFiles();
    void drawAllWithEmptyListAndCancelledDialog();
    void speedBecomesDelay_data();
    void speedBecomesDelay();
    void addDrawWithoutSelectionOnlyClearsStop();
    void fileNumberAcrossCommands();
    void clearPictureOnlyMarksTheReset();
    void doubleClick_data();
    void doubleClick();
    void commandInsideARunningBeam_data();
    void commandInsideARunningBeam();
    void stopEndsNestedAndOuterRun();
    void listChangedDuringAnAddDrawWalk_data();
    void listChangedDuringAnAddDrawWalk();
    void listChangedDuringDrawAll_data();
    void listChangedDuringDrawAll();

private:
    QString path(const QString &name) const { return dataPath(name); }
    // Entries whose files move one column per step, each along its own row.
    void addRowEntries(const QList<std::pair<QString, int>> &entries)
    {
        // The file is written before its entry is added, and the row must differ between entries,
        // because the tests tell files apart by row.
        for (const auto &[name, row] : entries) {
            writePoints(path(name), rowPath(row));
            form().ListView1->addEntry(path(name));
        }
    }
    // Looks the entry up by its full path on each call, since deletions and drops shift positions
    // during a test. Gives -1 when the entry is not listed.
    int positionOf(const QString &name)
    {
        for (int p = 0; p < form().ListView1->entryCount(); ++p) {
            if (form().ListView1->captionAt(p) == path(name))
                return p;
        }
        return -1;
    }
    // The name must be in the list, as a missing one would pass -1 on to `entryRect`. The point is
    // in viewport coordinates, which is why the clicks go to the viewport and not to the list
    // itself.
    QPoint entryPoint(const QString &name)
    {
        FileListView *list = form().ListView1;
        return list->entryRect(positionOf(name)).center();
    }
    void clickEntry(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(form().ListView1->viewport(), Qt::LeftButton, modifiers, entryPoint(name));
    }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Switches from the beam, where all files advance together, to one file after another. The
    // click toggles the box, so this works once per test, from the checked state the windows open
    // with.
    void oneByOne()
    {
        click(form().CheckBox3);
        QVERIFY(!form().CheckBox3->isChecked());
    }
    // "全绘" at full speed: a speed above 1000 steps per second means no pause.
    void drawAll()
    {
        // Typed anew on every call, because the command rewrites 2000 to 1000 in the field, and
        // 1000 would mean a pause of 1 ms per step the next time.
        form().LabeledEdit4->setText("2000");
        click(form().SpeedButton3);
    }
    bool drawCommandsEnabled()
    {
        return form().SpeedButton1->isEnabled() && form().SpeedButton2->isEnabled()
            && form().SpeedButton3->isEnabled();
    }

};

// Qt Test calls this before each test function and each data row, so file number, pending flags
// and list start afresh every time.
void TestDrawCommands::init()
{
    openWindows(Ranges::Pixels);
}

void TestDrawCommands::cleanup()
{
    closeWindows();
}

void TestDrawCommands::drawAllOneByOneSkipsMissingFiles()
{
    addRowEntries({{"a.dat", 100}, {"c.dat", 300}});
    // Added last but listed between a and c, which puts c at position 2.
    form().ListView1->addEntry(path("b.dat")); // no such file
    oneByOne();
    drawAll();

    // The missing file still uses up a number: a, b and c count to 3, and c is drawn in colour 2,
    // not 1.
    QCOMPARE(form().Run.FileNumber, 3);
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 801);
    QCOMPARE(stepsOnRow(300, fileRgb(2)), 801);
    // 1602 pixels in total, so nothing was drawn outside the two rows.
    QCOMPARE(changedPixels(frame()).size(), 2 * 801);
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawCommands::drawAllWithEmptyListAndCancelledDialog()
{
    const QImage before = picture();
    // With an empty list the command asks for files. The answer has to be in place before the
    // click that opens the dialog, and its empty file list stands for a cancel.
    answerFileDialog(form().OpenDialog1(), m_data->path(), {});
    drawAll();

    QVERIFY(!Form2->isVisible());
    QCOMPARE(picture(), before);
    // Both marks survive a cancelled command, so the next drawing still starts with a reset.
    QCOMPARE(form().ResetPending, 1);
    QCOMPARE(form().ReloadPending, 1);
    QCOMPARE(m_app->reports, QStringList());
}

// The pause is 1000 divided by the speed in whole milliseconds: 3 gives 333. Speeds above 1000 or
// below zero give no pause and put 1000 in the field. The nonzero `delayBefore` values show
// whether the old pause was replaced or kept.
void TestDrawCommands::speedBecomesDelay_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("delayBefore");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<QString>("report");

    QTest::newRow("1000 steps a second") << "1000" << 0 << 1 << "1000" << "";
    QTest::newRow("500 steps a second") << "500" << 0 << 2 << "500" << "";
    QTest::newRow("3 steps a second, truncated") << "3" << 0 << 333 << "3" << "";
    QTest::newRow("blanks and a plus sign") << " +4" << 0 << 250 << " +4" << "";
    QTest::newRow("above 1000") << "2000" << 7 << 0 << "1000" << "";
    QTest::newRow("negative") << "-5" << 7 << 0 << "1000" << "";
    QTest::newRow("empty, no delay yet") << "" << 0 << 0 << "1000" << "";
    QTest::newRow("empty keeps the delay") << "" << 40 << 40 << "" << "";
    QTest::newRow("zero") << "0" << 7 << 7 << "0" << "Division by zero.";
    QTest::newRow("minus zero") << "-0" << 7 << 7 << "-0" << "Division by zero.";
    QTest::newRow("a fraction") << "1.5" << 7 << 7 << "1.5" << "'1.5' is not a valid integer value.";
    QTest::newRow("a lone minus") << "-" << 7 << 7 << "-" << "'-' is not a valid integer value.";
    QTest::newRow("beyond 32 bits") << "2147483648" << 7 << 7 << "2147483648"
                                    << "'2147483648' is not a valid integer value.";
}

void TestDrawCommands::speedBecomesDelay()
{
    QFETCH(QString, speed);
    QFETCH(int, delayBefore);
    QFETCH(int, delay);
    QFETCH(QString, fieldAfter);
    QFETCH(QString, report);

    // The entry is drawn only when no pause makes that slow.
    const bool drawable = delay == 0 || !report.isEmpty();
    // A pause applies to each of the 801 steps, so 333 ms would take over four minutes. Those rows
    // list a missing file instead, which is skipped but still counted, so the file number ends at
    // 1 either way.
    if (drawable)
        addRowEntries({{"a.dat", 100}});
    else
        form().ListView1->addEntry(path("missing.dat"));
    oneByOne();
    Form2->Image1->surface().fill(Qt::black); // a picture that a reset would wipe
    form().Run.DelayMs = delayBefore;
    // A stop flag of 1 and a file number of 5 are values a started run would change, so finding
    // them intact later shows that the command ended early.
    form().StopFlag = 1;
    form().Run.FileNumber = 5;
    form().LabeledEdit4->setText(speed);
    click(form().SpeedButton3);

    QCOMPARE(form().Run.DelayMs, delay);
    QCOMPARE(form().LabeledEdit4->text(), fieldAfter);
    QCOMPARE(m_app->reports, report.isEmpty() ? QStringList() : QStringList{report});
    // The reset comes before the speed is read, so it is done even when the speed is refused.
    QCOMPARE(form().ResetPending, 0);
    if (report.isEmpty()) {
        QCOMPARE(form().StopFlag, 0);
        QCOMPARE(form().Run.FileNumber, 1);
    } else {
        // Reset, then ended before drawing anything.
        QCOMPARE(changedPixels(frame()), QList<Pixel>());
        QCOMPARE(form().StopFlag, 1);
        QCOMPARE(form().Run.FileNumber, 5);
    }
}

void TestDrawCommands::addDrawWithoutSelectionOnlyClearsStop()
{
    addRowEntries({{"a.dat", 100}});
    click(form().SpeedButton10);
    form().Run.FileNumber = 5;
    const QImage before = picture();
    // Nothing is selected, so the walk finds no entry: the stop flag set by button 10 is cleared,
    // while the file number, the pending reset and the hidden picture stay as they were.
    click(form().SpeedButton7);

    QCOMPARE(form().StopFlag, 0);
    QCOMPARE(form().Run.FileNumber, 5);
    QCOMPARE(form().ResetPending, 1);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(picture(), before);
}

void TestDrawCommands::fileNumberAcrossCommands()
{
    addRowEntries({{"a.dat", 100}, {"b.dat", 200}, {"c.dat", 300}});

    // After a stop, the first add-draw since start-up draws number 1 in full.
    click(form().SpeedButton10);
    clickEntry("b.dat");
    click(form().SpeedButton7);
    // Add-draw raises the number before it draws: 0 becomes 1, and b takes colour 1.
    QCOMPARE(form().Run.FileNumber, 1);
    QCOMPARE(stepsOnRow(200, fileRgb(1)), 801);

    // Draw all, one by one, numbers the entries by position; the next
    // add-draw goes on from the number of entries.
    oneByOne();
    drawAll();
    QCOMPARE(form().Run.FileNumber, 3);
    clickEntry("a.dat");
    click(form().SpeedButton7);
    // Draw all left the number at 3, one past the last position, so the raise gives 4 and colour 3
    // is passed over.
    QCOMPARE(form().Run.FileNumber, 4);
    QCOMPARE(stepsOnRow(100, fileRgb(4)), 801);
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawCommands::clearPictureOnlyMarksTheReset()
{
    addRowEntries({{"a.dat", 100}, {"b.dat", 200}});
    clickEntry("a.dat");
    click(form().SpeedButton7);
    QCOMPARE(form().ResetPending, 0);
    const QImage drawn = picture();
    const int stop = form().StopFlag;

    click(form().SpeedButton9);
    QCOMPARE(form().ResetPending, 1);
    QCOMPARE(form().StopFlag, stop);
    // The old drawing stays on screen until another drawing carries out the pending reset.
    QCOMPARE(picture(), drawn);

    // The next drawing starts from a fresh frame.
    clickEntry("b.dat");
    click(form().SpeedButton7);
    QCOMPARE(stepsOnRow(100, fileRgb(1)), 0);
    // Clearing the picture does not restart the numbering, so b is number 2 here.
    QCOMPARE(stepsOnRow(200, fileRgb(2)), 801);
    QCOMPARE(changedPixels(frame()).size(), 801);
}

void TestDrawCommands::doubleClick_data()
{
    QTest::addColumn<bool>("onEntry");
    QTest::newRow("on an entry") << true;
    QTest::newRow("on empty space, nothing selected") << false;
}

void TestDrawCommands::doubleClick()
{
    QFETCH(bool, onEntry);
    addRowEntries({{"a.dat", 100}, {"b.dat", 200}});
    click(form().SpeedButton10);
    FileListView *list = form().ListView1;
    const QPoint at = onEntry ? entryPoint("b.dat") : QPoint(10, list->viewport()->height() - 5);
    // Guards the setup: the lower point must really miss both entries, or the second data row
    // would test the wrong thing.
    QVERIFY(onEntry == (list->positionAt(at) >= 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(form().StopFlag, 0);
    QCOMPARE(form().Run.FileNumber, onEntry ? 1 : 0);
    QCOMPARE(Form2->isVisible(), onEntry);
    // Only the double-clicked entry is drawn, although the list holds two.
    if (onEntry)
        QCOMPARE(changedPixels(frame()).size(), 801);
    QCOMPARE(stepsOnRow(200, fileRgb(1)), onEntry ? 801 : 0);
}

void TestDrawCommands::commandInsideARunningBeam_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("add-draw") << "加绘";
    QTest::newRow("double-click") << "double-click";
}

void TestDrawCommands::commandInsideARunningBeam()
{
    QFETCH(QString, command);
    // The beam draws a, b, n at positions 0, 1, 2 (red, olive, yellow); the
    // nested drawing of n has file number 1 (olive).
    addRowEntries({{"a.dat", 100}, {"b.dat", 200}, {"n.dat", 300}});
    const QRgb red = fileRgb(0), olive = fileRgb(1), yellow = fileRgb(2);

    bool fired = false;
    int beamStepsAfterNested = -1, nestedSteps = -1;
    bool enabledAfterNested = false;
    PumpHook hook([&] {
        if (fired || stepsOnRow(100, red) != 100)
            return;
        // Set before the click, because the nested run pumps messages too and calls this hook
        // again while row 100 still shows 100 steps. Without it the command would start itself
        // over and over.
        fired = true;
        if (command == "加绘") {
            clickEntry("n.dat");
            click(form().SpeedButton7);
        } else {
            QTest::mouseDClick(form().ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, entryPoint("n.dat"));
        }
        // The nested drawing has run to its end before the beam's next step.
        beamStepsAfterNested = stepsOnRow(100, red);
        nestedSteps = stepsOnRow(300, olive);
        // The nested run switches the draw buttons back on at its end, even though the beam around
        // it is still running.
        enabledAfterNested = drawCommandsEnabled();
    });
    drawAll();

    QVERIFY(fired);
    QCOMPARE(beamStepsAfterNested, 100);
    QCOMPARE(nestedSteps, 801);
    QVERIFY(enabledAfterNested);
    // The beam then went on to its end, over the nested drawing.
    QCOMPARE(stepsOnRow(100, red), 801);
    QCOMPARE(stepsOnRow(200, olive), 801);
    // Row 300 was painted three times: the beam set columns 0 to 99 yellow, the nested run set all
    // 801 olive, and the beam then went on from column 100. That leaves 100 olive and 801 - 100 =
    // 701 yellow.
    QCOMPARE(stepsOnRow(300, olive), 100);
    QCOMPARE(columnsOnRow(300, yellow), 701);
    // The beam leaves the number at 0, so the 1 comes from the nested add-draw.
    QCOMPARE(form().Run.FileNumber, 1);
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(m_app->reports, QStringList());
}

void TestDrawCommands::stopEndsNestedAndOuterRun()
{
    addRowEntries({{"a.dat", 100}, {"b.dat", 200}, {"n.dat", 300}});
    const QRgb red = fileRgb(0), olive = fileRgb(1), yellow = fileRgb(2);

    // The phase moves on before each click, so that calls of the hook from inside the nested run
    // cannot repeat a step.
    enum { Beam, Nested, Stopped } phase = Beam;
    PumpHook hook([&] {
        if (phase == Beam && stepsOnRow(100, red) == 100) {
            phase = Nested;
            clickEntry("n.dat");
            click(form().SpeedButton7);
        } else if (phase == Nested && stepsOnRow(300, olive) == 50) {
            phase = Stopped;
            click(form().SpeedButton10);
        }
    });
    drawAll();

    QCOMPARE(phase, Stopped);
    // The nested run drew the point of the step in progress, then ended; the
    // beam ended at its next step.
    QCOMPARE(stepsOnRow(300, olive), 51);
    QCOMPARE(stepsOnRow(100, red), 100);
    QCOMPARE(stepsOnRow(200, olive), 100);
    QList<Pixel> row300;
    for (Pixel p : changedPixels(frame())) {
        if (p.at.y() == 300)
            row300.append(p);
    }
    // The beam's first 100 columns, of which the nested run repainted 0 to 50. Index 51 is
    // therefore the first pixel still yellow.
    QCOMPARE(row300.size(), 100);
    QCOMPARE(row300.at(51), (Pixel{QPoint(51, 300), yellow}));
    QCOMPARE(row300.at(99), (Pixel{QPoint(99, 300), yellow}));
    QCOMPARE(changedPixels(frame()).size(), 300);
    QCOMPARE(form().StopFlag, 1);
    QVERIFY(drawCommandsEnabled());
}

void TestDrawCommands::listChangedDuringAnAddDrawWalk_data()
{
    QTest::addColumn<int>("duringRow"); // the change comes while this file is drawn
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<int>>("rowsDrawn"); // in the colours of file numbers 1, 2, ...
    QTest::addColumn<QStringList>("left");

    // a and b are selected.
    QTest::newRow("both deleted while a is drawn, c selected")
        << 100 << "Del, then select c" << QList<int>{100, 300} << QStringList{"c.dat"};
    // The walk goes on after the place b had, not from the top.
    QTest::newRow("b deleted while drawn, a selected again")
        << 200 << "Del b, then select a" << QList<int>{100, 200} << QStringList{"a.dat", "c.dat"};
    QTest::newRow("list cleared while a is drawn") << 100 << "清空" << QList<int>{100} << QStringList{};
}

void TestDrawCommands::listChangedDuringAnAddDrawWalk()
{
    QFETCH(int, duringRow);
    QFETCH(QString, change);
    QFETCH(QList<int>, rowsDrawn);
    QFETCH(QStringList, left);

    addRowEntries({{"a.dat", 100}, {"b.dat", 200}, {"c.dat", 300}});
    clickEntry("a.dat");
    clickEntry("b.dat", Qt::ControlModifier);
    bool changed = false;
    PumpHook hook([&] {
        // Rows 100 and 200 belong to the first and second file drawn, so row / 100 is also the
        // file number whose colour is awaited.
        if (changed || stepsOnRow(duringRow, fileRgb(duringRow / 100)) != 10)
            return;
        changed = true;
        if (change == "清空") {
            click(form().SpeedButton8);
        } else if (change == "Del b, then select a") {
            // Control-click takes a out of the selection, so Delete removes b alone. The second
            // control-click selects a again, which must not get it drawn twice.
            clickEntry("a.dat", Qt::ControlModifier);
            QTest::keyClick(form().ListView1, Qt::Key_Delete);
            clickEntry("a.dat", Qt::ControlModifier);
        } else {
            // Both a and b are still selected, so one key press removes them together.
            QTest::keyClick(form().ListView1, Qt::Key_Delete);
            clickEntry("c.dat", Qt::ControlModifier);
        }
    });
    click(form().SpeedButton7);

    QVERIFY(changed);
    // The file being drawn is drawn to its end; a removed entry is never drawn.
    for (int i = 0; i < rowsDrawn.size(); ++i)
        QCOMPARE(stepsOnRow(rowsDrawn[i], fileRgb(i + 1)), 801);
    // The total rules out pixels on other rows, such as those of a removed entry.
    QCOMPARE(changedPixels(frame()).size(), rowsDrawn.size() * 801);
    QCOMPARE(form().Run.FileNumber, rowsDrawn.size());
    QStringList captions;
    for (int p = 0; p < form().ListView1->entryCount(); ++p)
        captions.append(form().ListView1->captionAt(p));
    QStringList expected;
    for (const QString &n : left)
        expected.append(path(n));
    QCOMPARE(captions, expected);
    QCOMPARE(m_app->reports, QStringList());
}

// One by one goes by the current position, so a deletion can make it pass over an entry: with a
// gone, position 1 is c, in colour 1. The beam ties colour to the file instead: after b is
// deleted, c moves to position 1 but stays in colour 2.
void TestDrawCommands::listChangedDuringDrawAll_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<QString>("change"); // made when a has been drawn for 100 steps
    QTest::addColumn<QList<int>>("steps"); // drawn steps of a, b, c on rows 100, 200, 300
    QTest::addColumn<QList<int>>("colours"); // palette entries they are drawn in
    QTest::addColumn<int>("fileNumber");

    QTest::newRow("one by one, list cleared")
        << false << "clear" << QList<int>{801, 0, 0} << QList<int>{0, 1, 2} << 1;
    // b moves to position 0 and c to position 1, which is drawn next.
    QTest::newRow("one by one, entry being drawn deleted")
        << false << "delete a" << QList<int>{801, 0, 801} << QList<int>{0, 1, 1} << 2;
    QTest::newRow("beam, list cleared") << true << "clear" << QList<int>{100, 100, 100} << QList<int>{0, 1, 2} << 0;
    QTest::newRow("beam, middle entry deleted")
        << true << "delete b" << QList<int>{801, 100, 801} << QList<int>{0, 1, 2} << 0;
    // ab sorts between a and b, shifting them; it has no points.
    QTest::newRow("beam, entry dropped in")
        << true << "drop ab" << QList<int>{801, 801, 801} << QList<int>{0, 1, 2} << 0;
}

void TestDrawCommands::listChangedDuringDrawAll()
{
    QFETCH(bool, beam);
    QFETCH(QString, change);
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, colours);
    QFETCH(int, fileNumber);

    addRowEntries({{"a.dat", 100}, {"b.dat", 200}, {"c.dat", 300}});
    // A real file on a row of its own, so that any drawing of the dropped entry would show up in
    // the pixel total.
    writePoints(path("ab.dat"), rowPath(400));
    if (!beam)
        oneByOne();
    bool changed = false;
    PumpHook hook([&] {
        if (changed || stepsOnRow(100, fileRgb(0)) != 100)
            return;
        changed = true;
        if (change == "clear") {
            click(form().SpeedButton8);
        } else if (change.startsWith("delete")) {
            // Cuts off the seven characters of "delete ", so "delete b" clicks b.dat. The plain
            // click leaves only that entry selected for the button.
            clickEntry(change.mid(7) + ".dat");
            click(form().SpeedButton4);
        } else {
            QVERIFY(dropFiles(&form(), middleOf(form().ListView1), {path("ab.dat")}));
        }
    });
    drawAll();

    QVERIFY(changed);
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(stepsOnRow(100 * (i + 1), fileRgb(colours[i])), steps[i]);
        total += steps[i];
    }
    QCOMPARE(changedPixels(frame()).size(), total);
    QCOMPARE(form().Run.FileNumber, fileNumber);
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(m_app->reports, QStringList());
}

VELLISK_TEST_MAIN(TestDrawCommands)

} // namespace tst_drawcommands

#include "tst_drawcommands.moc"
