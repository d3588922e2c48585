// The data-file list on the real main window: filling it through the open
// dialog and through drops, deleting and clearing, the hint, and files
// dropped on the picture window, which are drawn at once.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "ColumnDialog.h"
#include "FileListModel.h"
#include "GuiDrive.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tst_filelist {

using namespace GuiDrive;

// Qt Test calls init before each data row and cleanup after it, so a row never relies on entries
// or settings left by an earlier one. The tests act through real clicks, keys and drops on the
// windows, then compare the list's captions, the ReloadPending and FileNumber values and, where
// something is drawn, the changed pixels. The _data slots only fill tables; the slot of the same
// name without the suffix runs once per row.
class TestFileList : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entriesStaySortedByCaption_data();
    void entriesStaySortedByCaption();
    void longPathsShowTheirFileNames();
    void particleEntriesShowTheirParticles_data();
    void particleEntriesShowTheirParticles();
    void openDialogAddsDataFiles_data();
    void openDialogAddsDataFiles();
    void openDialogListsFilesAddedSinceItsLastRun();
    void particleFilesGiveOneEntryPerParticle_data();
    void particleFilesGiveOneEntryPerParticle();
    void columnDialogWithoutParticle();
    void dropOnMainWindow_data();
    void dropOnMainWindow();
    void droppedFolderIsListedButNeverDrawn();
    void deleteSelectedEntries_data();
    void deleteSelectedEntries();
    void clearList_data();
    void clearList();
    void hintShowsFirstSelectedEntry();
    void dropOnPictureWindow_data();
    void dropOnPictureWindow();
    void droppedParticlesDrawAsOneBeam_data();
    void droppedParticlesDrawAsOneBeam();

private:
    QString path(const QString &name) const { return dataPath(name); }
    // The whole captions in row order, not the shortened texts that the list paints; shownTextAt
    // gives those.
    QStringList captions() const
    {
        QStringList list;
        for (int p = 0; p < m_app->form1->ListView1->entryCount(); ++p)
            list.append(m_app->form1->ListView1->captionAt(p));
        return list;
    }
    // Lets the tables hold bare names while captions are whole paths. The order is kept, so
    // comparing the result with captions() checks the sorting too.
    QStringList paths(const QStringList &names) const
    {
        QStringList list;
        for (const QString &n : names)
            list.append(path(n));
        return list;
    }
    // Answers the column dialog by answer whenever it is open.
    void answerColumnDialog(QTimer &timer, const std::function<void(ColumnDialog &)> &answer)
    {
        // A modal dialog keeps the code that opened it waiting in a nested event loop, so the
        // answer has to come from a timer that fires inside that loop. Start it before the drop or
        // click. It ticks every 20 ms and calls answer again while the dialog stays open, so
        // answer must close the dialog.
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [answer] {
            // With no modal window, or one of another type, the cast gives null and the tick does
            // nothing.
            if (auto *dialog = qobject_cast<ColumnDialog *>(QApplication::activeModalWidget()))
                answer(*dialog);
        });
        timer.start();
    }
    // The header's second, third and fourth names as step, x and y; OK.
    static void chooseStepXYAndAccept(ColumnDialog &dialog)
    {
        // Item 0 of each box stands for no column, so the header's names begin at 1: for "who,
        // when, px, py", items 2, 3 and 4 are when, px and py.
        dialog.roleBox(ColumnChoice::Step)->setCurrentIndex(2);
        dialog.roleBox(ColumnChoice::X)->setCurrentIndex(3);
        dialog.roleBox(ColumnChoice::Y)->setCurrentIndex(4);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // The position is a row in the present sorted order. Callers pass Ctrl to add entries to the
    // selection one by one, and no modifier to select a single one.
    void clickEntry(int position, Qt::KeyboardModifiers modifiers)
    {
        FileListView *list = form().ListView1;
        const QRect r = list->entryRect(position);
        // The click goes to the viewport, which is the widget that receives an item view's mouse
        // events, at the middle of the entry's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, r.center());
    }

};

void TestFileList::init()
{
    openWindows(Ranges::Designed);
}

// Runs after a failed row as well, so the windows are closed even when a check returned early from
// the test.
void TestFileList::cleanup()
{
    closeWindows();
}

void TestFileList::entriesStaySortedByCaption_data()
{
    // Each inner list is one drop.
    QTest::addColumn<QList<QStringList>>("drops");
    // The list as it stands after the last drop, not after each one.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("reverse order in one drop")
        << QList<QStringList>{{"c.dat", "b.dat", "a.dat"}} << QStringList{"a.dat", "b.dat", "c.dat"};
    // Every name is inserted among those already there: k.DAT has to land between e.dat and m.dat
    // in spite of its upper-case extension.
    QTest::newRow("one at a time")
        << QList<QStringList>{{"m.dat"}, {"k.DAT"}, {"x.dat"}, {"e.dat"}}
        << QStringList{"e.dat", "k.DAT", "m.dat", "x.dat"};
    // A file dropped again gets a second entry; the list does not merge duplicates.
    QTest::newRow("the same file twice")
        << QList<QStringList>{{"q.dat", "f.dat"}, {"q.dat"}} << QStringList{"f.dat", "q.dat", "q.dat"};
    // A word sort, whatever the locale (the tests run under C.UTF-8): case
    // only breaks ties, hyphens are left out, symbols come before letters.
    QTest::newRow("mixed case, hyphens and dots")
        << QList<QStringList>{{"c-line.dat", "B-arc.DAT", "a-short.dat"}, {"A.dat", "a.dat", "ab.dat"}}
        << QStringList{"a.dat", "A.dat", "ab.dat", "a-short.dat", "B-arc.DAT", "c-line.dat"};
}

void TestFileList::entriesStaySortedByCaption()
{
    QFETCH(QList<QStringList>, drops);
    QFETCH(QStringList, shown);

    for (const QStringList &names : drops) {
        QVERIFY(dropFiles(&form(), middleOf(form().ListView1), paths(names)));
        // The window takes the names only after the drop has been answered, so pending events are
        // run before the next drop is made.
        QCoreApplication::processEvents();
    }
    // All the paths share one folder, so the file names alone decide the order.
    QCOMPARE(captions(), paths(shown));
}

// Deep paths are shortened in the folder part, so that each entry shows its
// file's own name; the whole path is the entry's tool tip, and the column
// follows the list's width.
void TestFileList::longPathsShowTheirFileNames()
{
    // Neither this folder nor the files are created: a .dat entry is listed by its name alone.
    const QString deep = m_data->path() + QStringLiteral("/examples/of/a/run/kept/deep/in/the/folders/");
    QStringList names;
    for (const char *n : {"beam-001.dat", "beam-002.dat", "Beam-040.DAT"})
        names.append(deep + QLatin1String(n));
    QVERIFY(dropFiles(&form(), middleOf(form().ListView1), names));
    QCoreApplication::processEvents();
    FileListView *list = form().ListView1;
    QCOMPARE(list->entryCount(), 3);

    for (int p = 0; p < list->entryCount(); ++p) {
        const QString caption = list->captionAt(p);
        const QString shown = list->shownTextAt(p);
        // Three checks place the cut: the text differs from the caption, still ends with a slash
        // and the file's whole name, and still starts with the first four characters of the
        // folder. What was left out is therefore in the middle.
        QVERIFY2(shown != caption, qPrintable(shown));
        QVERIFY2(shown.endsWith(QLatin1Char('/') + caption.section(QLatin1Char('/'), -1)), qPrintable(shown));
        QVERIFY2(shown.startsWith(m_data->path().left(4)), qPrintable(shown));
        QCOMPARE(list->entries()->index(p).data(Qt::ToolTipRole).toString(), caption);
    }

    // Wide enough for the whole path, so the shortening has to disappear. Events are run first so
    // that the column can follow the new width.
    list->resize(1600, list->height());
    QCoreApplication::processEvents();
    QCOMPARE(list->header()->sectionSize(0), list->viewport()->width());
    for (int p = 0; p < list->entryCount(); ++p)
        QCOMPARE(list->shownTextAt(p), list->captionAt(p));
}

void TestFileList::particleEntriesShowTheirParticles_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder
    QTest::addColumn<QString>("file");
    // Here the folder is what takes up the room; in the next row it is the file's name, so that
    // cutting the folder alone does not help at the narrow widths.
    QTest::newRow("deep folder") << QStringLiteral("/data/runs/tables/of/the/long/campaign") << QStringLiteral("trackpy-nan.csv");
    QTest::newRow("long file name") << QStringLiteral("/d") << QStringLiteral("a-rather-long-name-for-the-tracks-of-a-night-run.csv");
}

// At every width of the list, each particle's entry shows its particle and,
// where there is room for it, the file's whole name, the folder cut in its
// middle; nothing shown is wider than its place, so that the style never
// cuts the end off.
void TestFileList::particleEntriesShowTheirParticles()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    // A table, unlike a .dat file, is read for its particles when it is listed, so the folder and
    // the file must really exist.
    QVERIFY(QDir().mkpath(m_data->path() + folder));
    const QString table = m_data->path() + folder + QLatin1Char('/') + file;
    // Particles of one and two digits give endings of different widths, so the fit is tried for
    // both.
    writeBytes(table, "id,frame,x,y\n7,0,1,1\n17,0,1,1\n");
    QVERIFY(dropFiles(&form(), middleOf(form().ListView1), {table}));
    FileListView *list = form().ListView1;
    QTRY_COMPARE(list->entryCount(), 2);
    const QFontMetricsF metrics(list->font());
    // Taken from the designed width before the loop starts resizing the list; inside the loop it
    // would grow with each step.
    const int widest = list->width() + 240;
    const QString firstOfFolder = m_data->path().left(1);
    // From too narrow for the file's name to wider than the designed list.
    for (int width = 120; width <= widest; width += 3) {
        list->resize(width, list->height());
        QCoreApplication::processEvents();
        for (int p = 0; p < list->entryCount(); ++p) {
            const QString caption = list->captionAt(p);
            const QString shown = list->shownTextAt(p);
            // The particle is whatever follows the last separator in the caption, here 7 or 17.
            const QString particle = caption.section(QStringLiteral(" \u00B7 "), -1);
            // Put into each failure message, since the same checks run at many widths.
            const QString where = QStringLiteral("width %1: %2").arg(width).arg(shown);
            // The particle has to be visible even where the file's name does not fit.
            QVERIFY2(shown.endsWith(QStringLiteral(" \u00B7 ") + particle), qPrintable(where));
            QVERIFY2(metrics.horizontalAdvance(shown) <= list->textWidthAt(p), qPrintable(where));
            const QString name = QLatin1Char('/') + file + QStringLiteral(" \u00B7 ") + particle;
            // The shortest text that still holds the whole name is the folder's first character,
            // an ellipsis and the name, such as "/…/trackpy-nan.csv · 17". Where that fits, the
            // whole name is demanded; below that width only the particle and the fit are checked.
            if (metrics.horizontalAdvance(firstOfFolder + QChar(0x2026) + name) <= list->textWidthAt(p))
                QVERIFY2(shown.startsWith(firstOfFolder) && shown.endsWith(name), qPrintable(where));
        }
    }
}

void TestFileList::openDialogAddsDataFiles_data()
{
    QTest::addColumn<QStringList>("chosen"); // none: the dialog is cancelled
    QTest::addColumn<QStringList>("added");

    // The extension counts as .dat or .DAT only: t3.Dat, in mixed case, is passed over, and so is
    // t4.txt with its bare points.
    QTest::newRow("four extensions at once")
        << QStringList{"t1.dat", "t2.DAT", "t3.Dat", "t4.txt"} << QStringList{"t1.dat", "t2.DAT"};
    QTest::newRow("cancelled") << QStringList{} << QStringList{};
}

void TestFileList::openDialogAddsDataFiles()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, added);

    // All four files are written for the cancelled row too, so its empty list comes from
    // cancelling and not from an empty folder.
    for (const char *n : {"t1.dat", "t2.DAT", "t3.Dat", "t4.txt"})
        writePoints(path(n), {QPointF(0.5, 0.5)});
    // The answer is set up before the click, because the click does not return until the dialog
    // has closed.
    answerFileDialog(form().OpenDialog1(), m_data->path(), chosen);
    QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);

    QVERIFY(!form().OpenDialog1()->isVisible());
    QCOMPARE(captions(), paths(added));
    // Holds for the cancelled row as well: the button sets ReloadPending even when nothing was
    // added. A drop that lists nothing leaves it at 0.
    QCOMPARE(form().ReloadPending, 1);
    QCOMPARE(m_app->reports, QStringList());
}

void TestFileList::openDialogListsFilesAddedSinceItsLastRun()
{
    // Both runs use this same dialog object, so a listing kept from the first run would show up as
    // a missing late.dat in the second.
    QFileDialog *dialog = form().OpenDialog1();
    // Cancels the dialog once it lists the names (or after five seconds).
    auto cancelWhenListing = [&](const QStringList &names, QStringList *listed) {
        // The callback is called repeatedly and holds its captures by value; the shared timer lets
        // each call see the clock that the first one started.
        auto waited = std::make_shared<QElapsedTimer>();
        whenShown(dialog, [=, this] {
            // An invalid timer marks the first call: the clock starts and the dialog is sent to
            // the test's folder once, not on every poll.
            if (!waited->isValid()) {
                waited->start();
                dialog->setDirectory(m_data->path());
            }
            *listed = listedNames(dialog, m_data->path());
            // Returning false asks to be called again. After five seconds the dialog is rejected
            // whatever it lists, so a missing file ends in a failed comparison below and not in an
            // endless wait.
            if (*listed != names && waited->elapsed() < 5000)
                return false;
            dialog->reject();
            return true;
        });
        QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);
    };
    writePoints(path("t1.dat"), {QPointF(0.5, 0.5)});
    QStringList listed;
    cancelWhenListing({"t1.dat"}, &listed);
    QCOMPARE(listed, QStringList{"t1.dat"});

    // Written between the two runs, while the dialog is closed.
    writePoints(path("late.dat"), {QPointF(0.5, 0.5)});
    cancelWhenListing({"late.dat", "t1.dat"}, &listed);
    QCOMPARE(listed, QStringList({"late.dat", "t1.dat"}));
}

// A table lists its particles in numeric order; one whose header is not
// recognised asks for its columns, and a text file without a header is
// passed over, as other names always are.
void TestFileList::particleFilesGiveOneEntryPerParticle_data()
{
    QTest::addColumn<bool>("dropped"); // else chosen in the open dialog
    QTest::addColumn<bool>("answerColumns"); // else the column dialog is cancelled
    QTest::addColumn<QStringList>("added");
    // A table's entry is its path, the separator and the particle. The particle comes last, so
    // paths() can put the folder in front of these names as well.
    const QString table = QStringLiteral("beam.csv \u00B7 ");
    const QString other = QStringLiteral("cols.tsv \u00B7 ");
    QTest::newRow("open dialog, columns chosen")
        << false << true << QStringList{"a.dat", table + "2", table + "10", other + "5"};
    // Cancelling the column dialog drops only cols.tsv; the files with nothing to ask are still
    // listed.
    QTest::newRow("dropped, column dialog cancelled") << true << false << QStringList{"a.dat", table + "2", table + "10"};
}

void TestFileList::particleFilesGiveOneEntryPerParticle()
{
    QFETCH(bool, dropped);
    QFETCH(bool, answerColumns);
    QFETCH(QStringList, added);

    writePoints(path("a.dat"), {QPointF(0.5, 0.5)});
    // Particle 10 comes first and has two rows, yet the list must show 2 before 10 and each of
    // them once. A plain text sort would put 10 first.
    writeBytes(path("beam.csv"), "track_id,frame,x,y\n10,0,1,1\n2,0,1,1\n10,1,2,2\n");
    // None of these names is recognised, so this file brings up the column dialog; beam.csv must
    // not.
    writeBytes(path("cols.tsv"), "who\twhen\tpx\tpy\n5\t0\t1\t1\n");
    writeBytes(path("notes.txt"), "0.5 0.5 0\n");
    // Declared before the timer, whose callback refers to it, so that it outlives the timer.
    int asked = 0;
    QTimer answer;
    answerColumnDialog(answer, [&](ColumnDialog &dialog) {
        ++asked;
        // The header's names are offered; the recognised ones are preset.
        QComboBox *particle = dialog.roleBox(ColumnChoice::Particle);
        // The four names of the header and the empty choice at 0. That choice is current because
        // "who" is not recognised as a particle column.
        QCOMPARE(particle->count(), 5);
        QCOMPARE(particle->currentIndex(), 0);
        if (!answerColumns) {
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        particle->setCurrentIndex(particle->findText("who"));
        chooseStepXYAndAccept(dialog);
    });

    const QStringList names{"notes.txt", "cols.tsv", "beam.csv", "a.dat"};
    if (dropped) {
        QVERIFY(dropFiles(&form(), middleOf(form().ListView1), paths(names)));
        // After a drop the files are read in later events, the column dialog among them, so the
        // count is polled. In the other branch the click returns only when all is done.
        QTRY_COMPARE(form().ListView1->entryCount(), added.size());
    } else {
        answerFileDialog(form().OpenDialog1(), m_data->path(), names);
        QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);
    }
    // One question for four files: only cols.tsv asked, and the answer closed the dialog at once,
    // so no later tick was counted.
    QCOMPARE(asked, 1);
    QCOMPARE(captions(), paths(added));
    QCOMPARE(form().ReloadPending, 1);
    QCOMPARE(m_app->reports, QStringList());
}

// The particle left unnamed in the column dialog: the table is one
// trajectory, even where a column (a row's own id) would be taken for it.
void TestFileList::columnDialogWithoutParticle()
{
    // "id" is recognised as the particle, the other names are not, so the dialog opens with "id"
    // preset. Taken as the particle, it would give two entries, 7 and 8, of one row each.
    writeBytes(path("walk.csv"), "id,when,px,py\n7,0,1,1\n8,1,2,2\n");
    QTimer answer;
    answerColumnDialog(answer, [](ColumnDialog &dialog) {
        QComboBox *particle = dialog.roleBox(ColumnChoice::Particle);
        QCOMPARE(particle->currentText(), QStringLiteral("id"));
        // Item 0 takes the preset away and leaves the particle unnamed.
        particle->setCurrentIndex(0);
        chooseStepXYAndAccept(dialog);
    });
    QVERIFY(dropFiles(&form(), middleOf(form().ListView1), paths({"walk.csv"})));
    QTRY_COMPARE(form().ListView1->entryCount(), 1);
    // The single trajectory of a table without a particle column is listed as particle 0.
    QCOMPARE(captions(), paths({QStringLiteral("walk.csv \u00B7 0")}));
    QCOMPARE(m_app->reports, QStringList());
}

void TestFileList::dropOnMainWindow_data()
{
    QTest::addColumn<QString>("target"); // the control the drop lands on
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("listed");

    // 100 + 1 + 100 + 1 + 80 + 4 = 286 characters, split into folders because file systems
    // commonly limit one name to 255 bytes.
    const QString longName = QString(100, 'd') + '/' + QString(100, 'e') + '/' + QString(80, 'f') + ".dat";
    QVERIFY(longName.size() > 259);

    QTest::newRow("data files on the list")
        << "ListView1" << QStringList{"b.DAT", "a.dat"} << QStringList{"a.dat", "b.DAT"};
    // Only the last extension counts, and only as .dat or .DAT: f.dat.txt, c.Dat and the bare "e"
    // are all passed over.
    QTest::newRow("mixed names on the panel")
        << "Panel1" << QStringList{"a.dat", "b.txt", "c.Dat", "d.DAT", "e", "f.dat.txt"}
        << QStringList{"a.dat", "d.DAT"};
    QTest::newRow("only other extensions")
        << "ListView1" << QStringList{"b.txt", "c.Dat", "e"} << QStringList{};
    QTest::newRow("a name longer than 259 characters") << "ListView1" << QStringList{longName} << QStringList{longName};
    // Percent and hash have a meaning of their own in a URL, and dropped files travel as URLs, so
    // the name must survive being encoded and decoded.
    QTest::newRow("spaces, percent and hash in the name")
        << "ListView1" << QStringList{"run 1%20#2.dat"} << QStringList{"run 1%20#2.dat"};
    QTest::newRow("non-ASCII name") << "ListView1" << QStringList{"轨迹 甲.dat"} << QStringList{"轨迹 甲.dat"};
    QTest::newRow("on the column header") << "header" << QStringList{"a.dat"} << QStringList{"a.dat"};
    // This row and those after it drop on input fields. A line edit accepts drops by itself, so
    // the window has to get them first.
    QTest::newRow("on the extra-name field") << "SaveEdit" << QStringList{"a.dat"} << QStringList{"a.dat"};
    QTest::newRow("on a labelled range field") << "XSLEdit" << QStringList{"a.dat"} << QStringList{"a.dat"};
    QTest::newRow("on the speed field") << "LabeledEdit4" << QStringList{"a.dat"} << QStringList{"a.dat"};
    QTest::newRow("on the stride field") << "LEdit" << QStringList{"a.dat"} << QStringList{"a.dat"};
}

void TestFileList::dropOnMainWindow()
{
    QFETCH(QString, target);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listed);

    // The header belongs to the list and is fetched from it; the other targets are looked up by
    // name.
    QWidget *on = target == "header" ? form().ListView1->header() : m_app->control(target);
    QVERIFY(on);
    // The texts of all line edits are kept, not just the target's, so a drop that ends up in
    // another field is noticed too.
    QList<QLineEdit *> fields = form().findChildren<QLineEdit *>();
    QStringList textsBefore;
    for (QLineEdit *f : fields)
        textsBefore.append(f->text());

    QVERIFY(dropFiles(&form(), middleOf(on), paths(dropped)));
    // The names are taken after the drop has been answered.
    QCOMPARE(form().ListView1->entryCount(), 0);
    QCoreApplication::processEvents();

    QCOMPARE(captions(), paths(listed));
    // A drop with no usable name must not ask for a reload.
    QCOMPARE(form().ReloadPending, listed.isEmpty() ? 0 : 1);
    // No field took the drop itself (a line edit would paste the URL).
    QStringList textsAfter;
    for (QLineEdit *f : fields)
        textsAfter.append(f->text());
    QCOMPARE(textsAfter, textsBefore);
    QCOMPARE(m_app->reports, QStringList());
}

void TestFileList::droppedFolderIsListedButNeverDrawn()
{
    usePixelWorld(form());
    // A folder whose name ends in .dat: the list goes by the name, so it gets an entry like a
    // file.
    QVERIFY(QDir(m_data->path()).mkdir("x.dat"));
    writePoints(path("y.dat"), {pixelPoint(200, 300)});
    QVERIFY(dropFiles(&form(), middleOf(form().ListView1), paths({"x.dat", "y.dat"})));
    QCoreApplication::processEvents();
    QCOMPARE(captions(), paths({"x.dat", "y.dat"}));

    // Draw all, one file after another: the folder is skipped but counted.
    QTest::mouseClick(form().CheckBox3, Qt::LeftButton);
    QVERIFY(!form().CheckBox3->isChecked());
    QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    QCOMPARE(form().Run.FileNumber, 2);
    // The only point is y.dat's, in the colour of place 1: the skipped folder still uses up place
    // 0.
    const QList<Pixel> drawn{{QPoint(200, 300), fileRgb(1)}};
    QCOMPARE(changedPixels(frame()), drawn);

    // Add-draw and double-click on the folder alone: skipped, not counted.
    clickEntry(0, Qt::NoModifier);
    QTest::mouseClick(form().SpeedButton7, Qt::LeftButton);
    const QRect folderRow = form().ListView1->entryRect(0);
    QTest::mouseDClick(form().ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, folderRow.center());
    // Still 2: neither the add-draw button nor the double-click moved the count for an entry that
    // cannot be drawn.
    QCOMPARE(form().Run.FileNumber, 2);

    // The beam reads the folder as a file that could not be opened.
    QTest::mouseClick(form().CheckBox3, Qt::LeftButton);
    QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    // The beam gives the same single pixel in the same colour, so the folder keeps its place there
    // as well.
    QCOMPARE(changedPixels(frame()), drawn);
    QCOMPARE(m_app->reports, QStringList());
}

void TestFileList::deleteSelectedEntries_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("left");

    const QStringList all{"a.dat", "b.dat", "c.dat", "d.dat"};
    QTest::newRow("button, nothing selected") << QList<int>{} << "button" << all;
    QTest::newRow("Del, nothing selected") << QList<int>{} << "Del" << all;
    QTest::newRow("button, one entry") << QList<int>{1} << "button" << QStringList{"a.dat", "c.dat", "d.dat"};
    // Rows that are not adjacent: were they removed in ascending order by their old numbers,
    // taking out 0 would make 2 mean d.dat. Only b.dat may be left.
    QTest::newRow("Del, entries apart") << QList<int>{0, 2, 3} << "Del" << QStringList{"b.dat"};
    QTest::newRow("Shift+Del, every entry") << QList<int>{0, 1, 2, 3} << "Shift+Del" << QStringList{};
}

void TestFileList::deleteSelectedEntries()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, how);
    QFETCH(QStringList, left);

    for (const char *n : {"a.dat", "b.dat", "c.dat", "d.dat"})
        form().ListView1->addEntry(path(n));
    // Selecting does not reorder the list, so the row numbers from the table stay valid through
    // the loop.
    for (int p : selected)
        clickEntry(p, Qt::ControlModifier);
    QCOMPARE(form().ListView1->selectedEntries().size(), selected.size());

    if (how == "button")
        QTest::mouseClick(form().SpeedButton4, Qt::LeftButton);
    else
        QTest::keyClick(form().ListView1, Qt::Key_Delete, how == "Del" ? Qt::NoModifier : Qt::ShiftModifier);

    QCOMPARE(captions(), paths(left));
    // With nothing selected, both the button and the key leave ReloadPending at 0.
    QCOMPARE(form().ReloadPending, selected.isEmpty() ? 0 : 1);
}

void TestFileList::clearList_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("empty list") << 0;
    QTest::newRow("three entries") << 3;
}

void TestFileList::clearList()
{
    QFETCH(int, entries);
    for (int i = 0; i < entries; ++i)
        form().ListView1->addEntry(path(QString("e%1.dat").arg(i)));
    QTest::mouseClick(form().SpeedButton8, Qt::LeftButton);
    QCOMPARE(form().ListView1->entryCount(), 0);
    // Clearing sets ReloadPending even if the list was already empty, unlike deleting with nothing
    // selected.
    QCOMPARE(form().ReloadPending, 1);
}

void TestFileList::hintShowsFirstSelectedEntry()
{
    FileListView *list = form().ListView1;
    const QString designHint = list->toolTip();
    for (const char *n : {"a.dat", "b.dat", "c.dat"})
        list->addEntry(path(n));
    // Below the entries, so that hovering selects nothing.
    const QPoint emptySpace(10, list->viewport()->height() - 5);
    // A negative position means that there is no entry under the point; otherwise the moves below
    // could meet an entry.
    QVERIFY(list->positionAt(emptySpace) < 0);
    // Counts the moves that reach the list. Without it, a hint that stays as it was could just
    // mean that no move arrived.
    int moves = 0;
    connect(list, &FileListView::mouseMoved, this, [&] { ++moves; });

    QTest::mouseMove(list->viewport(), emptySpace);
    QCOMPARE(moves, 1);
    // With nothing selected, a move leaves the designed hint in place.
    QCOMPARE(list->toolTip(), designHint);

    clickEntry(2, Qt::ControlModifier);
    clickEntry(1, Qt::ControlModifier);
    // One pixel away from the last point, so that the pointer really moves. The hint names b.dat
    // although c.dat was clicked first: the first selected row counts, not the first click.
    QTest::mouseMove(list->viewport(), emptySpace - QPoint(0, 1));
    QCOMPARE(list->toolTip(), path("b.dat"));

    list->clearSelection();
    QTest::mouseMove(list->viewport(), emptySpace);
    // Losing the selection does not bring the designed hint back; the last path stays.
    QCOMPARE(list->toolTip(), path("b.dat"));
    QTest::mouseClick(form().SpeedButton8, Qt::LeftButton);
    QTest::mouseMove(list->viewport(), emptySpace - QPoint(0, 1));
    // One for each mouseMove call above, four in all; the clicks added none. The hint outlives
    // even the clearing of the list.
    QCOMPARE(moves, 4);
    QCOMPARE(list->toolTip(), path("b.dat"));
}

void TestFileList::dropOnPictureWindow_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QList<int>>("drawnRows"); // the rows of the files drawn, in order
    QTest::addColumn<bool>("stopFirst");

    QTest::newRow("two data files and a text file") << QStringList{"a.dat", "b.txt", "c.DAT"} << QList<int>{100, 300}
                                                    << false;
    QTest::newRow("only a text file") << QStringList{"b.txt"} << QList<int>{} << false;
    // A stop pressed while nothing draws must not hold back the files dropped later.
    QTest::newRow("after a stop") << QStringList{"a.dat"} << QList<int>{100} << true;
}

void TestFileList::dropOnPictureWindow()
{
    QFETCH(QStringList, dropped);
    QFETCH(QList<int>, drawnRows);
    QFETCH(bool, stopFirst);

    usePixelWorld(form());
    writePoints(path("a.dat"), rowPath(100));
    // The text file holds a path that could be drawn, so an empty row 200 shows that it was passed
    // over for its name.
    writePoints(path("b.txt"), rowPath(200));
    writePoints(path("c.DAT"), rowPath(300));
    // Never written to disk: it only has to stay the list's single entry.
    form().ListView1->addEntry(path("listed.dat"));
    // Dropped files take the colour of this number, fileRgb(3), and must leave it at 3 for the
    // next file drawn from the list.
    form().Run.FileNumber = 3;
    // Reset so that the change to 1 can be awaited below as the sign that the dropped files are
    // done.
    form().ReloadPending = 0;
    if (stopFirst)
        QTest::mouseClick(form().SpeedButton10, Qt::LeftButton);
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QImage before = picture();
    const QRgb colour = fileRgb(3);

    // A file is drawn whole before the next one starts.
    bool interleaved = false;
    // Looks at the picture while events are pumped during the drawing. Any step on row 300 while
    // row 100 has fewer than its 801 means that c.DAT began before a.dat was whole.
    PumpHook watch([&] {
        if (stepsOnRow(300, colour) > 0 && stepsOnRow(100, colour) < 801 && dropped.contains("a.dat"))
            interleaved = true;
    });

    QVERIFY(dropFiles(Form2, middleOf(Form2->Image1), paths(dropped)));
    // Nothing is drawn inside the drag-and-drop exchange.
    QCOMPARE(changedPixels(before), QList<Pixel>());
    QCOMPARE(form().ReloadPending, 0);

    QTRY_COMPARE(form().ReloadPending, 1);
    QList<Pixel> expected;
    for (int row : drawnRows) {
        // One pixel for each column from 0 to 800, row after row; the comparison depends on this
        // order.
        for (int column = 0; column < 801; ++column)
            expected.append({QPoint(column, row), colour});
    }
    QCOMPARE(changedPixels(frame()), expected);
    QVERIFY(!interleaved);
    QCOMPARE(captions(), paths({"listed.dat"}));
    QCOMPARE(form().Run.FileNumber, 3);
    QCOMPARE(m_app->reports, QStringList());
}

void TestFileList::droppedParticlesDrawAsOneBeam_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("snapshots");
    QTest::addColumn<bool>("duringDrawing"); // dropped while "全绘" draws the listed file
    QTest::newRow("a table of three particles") << QStringList{"beam.csv"} << false << false;
    QTest::newRow("a data file, then the table") << QStringList{"a.dat", "beam.csv"} << false << false;
    QTest::newRow("with snapshots") << QStringList{"beam.csv"} << true << false;
    QTest::newRow("while a beam draws") << QStringList{"beam.csv"} << false << true;
}

// The particles of a file dropped on the picture window move together, one
// step of every particle at a time, each in its place's colour, as a beam
// of them would be drawn from the list; a data file dropped with it is
// drawn first, as always. The beam's snapshots are named after the file.
void TestFileList::droppedParticlesDrawAsOneBeam()
{
    QFETCH(QStringList, dropped);
    QFETCH(bool, snapshots);
    QFETCH(bool, duringDrawing);

    usePixelWorld(form());
    writePoints(path("a.dat"), rowPath(50));
    writePoints(path("listed.dat"), rowPath(400));
    // The table is written step by step, with particles 1, 2 and 3 in each step: 801 × 3 = 2403
    // rows under the header. Each particle runs along its own picture row, so its progress can be
    // counted there.
    QByteArray table("track_id,frame,x,y\n");
    const QList<int> rows{100, 200, 300}; // of particles 1, 2 and 3
    for (int k = 0; k < 801; ++k)
        for (int p = 0; p < rows.size(); ++p) {
            const QPointF at = pixelPoint(k, rows[p]);
            table += QByteArray::number(p + 1) + ',' + QByteArray::number(k) + ',' + QByteArray::number(at.x()) + ','
                     + QByteArray::number(at.y()) + '\n';
        }
    writeBytes(path("beam.csv"), table);
    form().ListView1->addEntry(path("listed.dat"));
    // A data file dropped along is drawn in fileRgb(3), while the particles must use places 0, 1
    // and 2 whatever this number is.
    form().Run.FileNumber = 3;
    form().ReloadPending = 0;
    if (snapshots) {
        // With 400 here, the 801 steps give the three pictures expected at the end.
        form().SeEdit->setText(QStringLiteral("400"));
        form().CheckBox4->setChecked(true);
    }
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));

    int widestGap = 0;
    bool droppedYet = false;
    PumpHook watch([&] {
        // The gap is how far the leading particle is ahead of the last one. Counts of 5, 5 and 4
        // give 1, which is as much as a beam allows; particles drawn one after another would reach
        // 801.
        const auto [fewest, most] = std::minmax({stepsOnRow(100, fileRgb(0)), stepsOnRow(200, fileRgb(1)),
                                                 stepsOnRow(300, fileRgb(2))});
        widestGap = std::max(widestGap, most - fewest);
        // Waits until the listed file is well under way, with more than 100 steps on its row, so
        // that the drop falls in the middle of a drawing.
        if (duringDrawing && !droppedYet && stepsOnRow(400, fileRgb(0)) > 100) {
            // Set before the drop, because events pumped during the drop could call this hook
            // again and drop a second time.
            droppedYet = true;
            QVERIFY(dropFiles(Form2, middleOf(Form2->Image1), paths(dropped)));
        }
    });
    if (duringDrawing) {
        form().LabeledEdit4->setText(QStringLiteral("500"));
        // The click returns only when the listed file is drawn, so the next two checks can follow
        // directly. The dropped beam is awaited further down.
        QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
        QVERIFY(droppedYet);
        QCOMPARE(stepsOnRow(400, fileRgb(0)), 801); // the drawing went on to its end
    } else {
        QVERIFY(dropFiles(Form2, middleOf(Form2->Image1), paths(dropped)));
    }
    QTRY_COMPARE(form().ReloadPending, 1);

    QList<Pixel> expected;
    for (const int row : {50, 100, 200, 300, 400}) {
        // Row 50 is drawn only if a.dat was dropped, and row 400 only if the listed file was
        // drawn; in the other cases any pixel there is an error.
        if ((row == 50 && !dropped.contains("a.dat")) || (row == 400 && !duringDrawing))
            continue;
        // a.dat takes the file number's colour, the listed file that of place 0, and each particle
        // that of its index in rows: row 200 gives fileRgb(1).
        const QRgb colour = row == 50 ? fileRgb(3) : row == 400 ? fileRgb(0) : fileRgb(rows.indexOf(row));
        for (int column = 0; column < 801; ++column)
            expected.append({QPoint(column, row), colour});
    }
    // Both sides are put into the same order first, so only the pixels and their colours matter
    // here.
    QCOMPARE(rowMajor(changedPixels(frame())), rowMajor(expected));
    QVERIFY2(widestGap <= 1, qPrintable(QString::number(widestGap)));
    QCOMPARE(captions(), paths({"listed.dat"}));
    const QStringList series = QDir(m_data->path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const QStringList named{"beam.csv-001.jpg", "beam.csv-002.jpg", "beam.csv-003.jpg"};
    // Without snapshots the folder must hold no picture at all. With them the names carry the
    // table's name and a running number, not the particles.
    QCOMPARE(series, snapshots ? named : QStringList());
    QCOMPARE(m_app->reports, QStringList());
}

VELLISK_TEST_MAIN(TestFileList)

} // namespace tst_filelist

#include "tst_filelist.moc"
