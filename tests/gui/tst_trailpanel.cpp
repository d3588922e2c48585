// The trail and colour group, driven on the real windows: it opens with the
// extended options, below the point selection; its values reach the drawing
// only while it is shown; "默认" restores the defaults; bad values are reported as the panel's others are;
// the captions read in English under the English language.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "ColourMap.h"
#include "FileListModel.h"
#include "GuiDrive.h"
#include "Language.h"
#include "SelectionGroup.h"
#include "OptionsPanel.h"
#include "OverlayGroup.h"
#include "PictureProbe.h"
#include "ParticleStore.h"
#include "TrailColourGroup.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QThread>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <new>

namespace tst_trailpanel {

using namespace GuiDrive;

class TestTrailPanel : public QObject, protected ShownWindows
{
    Q_OBJECT
private slots:
    void init()
    {
        openWindows(Ranges::Designed);
    }
    void cleanup()
    {
        closeWindows();
        Language::install(Language::Ui::Chinese);
    }

    void groupsStandBelowTheSelection();
    void valuesReachTheDrawingWhileShown();
    void colourByStepUsesTheMapAndRange();
    void colourByATypedColumn();
    void pickingTellsTheColouredQuantity_data();
    void pickingTellsTheColouredQuantity();
    void tablesAreReadOnceAndNeverOnTheWindowsThread();
    void columnsOfferReportsWhatItsThreadMeets();
    void badValuesAreReported();
    void rangeNotRisingIsReported_data();
    void rangeNotRisingIsReported();
    void presetsRestoreTheDefaults();
    void englishCaptions();

private:
    TrailColourGroup &group() { return *form().TrailColour; }
    void click(QCheckBox *box) { clickCheckBox(box); }
    void showGroup()
    {
        if (!form().OptionsBox->isChecked())
            click(form().OptionsBox);
        QVERIFY(group().isVisible());
    }
    void choose(QComboBox *box, const QString &text) { QVERIFY(chooseByKeys(box, text)); }
    void listTwoRows() { GuiDrive::listTwoRows(form(), m_data->path()); }
    void drawAll() { drawAllUnpaused(form()); }

};

// The trail's group and the labels' open with the selection's, in this
// order below it, each control inside its group.
void TestTrailPanel::groupsStandBelowTheSelection()
{
    QVERIFY(!group().isVisible());
    form().ResetPending = 0;
    click(form().OptionsBox);
    QVERIFY(group().isVisible());
    QVERIFY(form().Overlays->isVisible());
    QCOMPARE(int(form().ResetPending), 1);
    const QList<QWidget *> column = {form().Selection, &group(), form().Overlays};
    for (qsizetype i = 0; i < column.size(); ++i) {
        QCOMPARE(column[i]->parentWidget(), form().Options);
        QVERIFY(form().Options->rect().contains(column[i]->geometry()));
        if (i > 0)
            QVERIFY(column[i]->y() > column[i - 1]->geometry().bottom());
        for (QWidget *w : column[i]->findChildren<QWidget *>()) {
            if (w->window() == column[i]->window()) // not a combo box's list
                QVERIFY2(column[i]->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
    }
    // The inset's group shown or hidden leaves them where they are.
    const QRect trail = group().geometry();
    click(form().CheckBox7);
    QCOMPARE(group().geometry(), trail);
    click(form().CheckBox7);
    click(form().OptionsBox);
    QVERIFY(!group().isVisible());
    QVERIFY(!form().Overlays->isVisible());
    QCOMPARE(form().size(), QSize(372, 344));
    QVERIFY(m_app->reports.isEmpty());
}

void TestTrailPanel::valuesReachTheDrawingWhileShown()
{
    listTwoRows();
    showGroup();
    AppFixture::typeInto(group().TrailEdit, "1");
    QCOMPARE(form().trailColour().trail.length, 1);
    drawAll();
    // A trail of one step: only the last point of each file stays.
    QCOMPARE(columnsOnRow(100, fileRgb(0)), 1);
    QCOMPARE(columnsOnRow(200, fileRgb(1)), 1);
    QCOMPARE(picture().pixel(49, 100), fileRgb(0));
    QCOMPARE(picture().pixel(49, 200), fileRgb(1));

    // Hidden, the group's values stay but the drawing takes the defaults.
    click(form().OptionsBox);
    QCOMPARE(group().TrailEdit->text(), QStringLiteral("1"));
    QVERIFY(form().trailColour().isDefault());
    drawAll();
    QCOMPARE(stepsOnRow(100, fileRgb(0)), 50);
    QCOMPARE(stepsOnRow(200, fileRgb(1)), 50);

    // Shown again with heads marked: the current point gets a 3 x 3 dot.
    click(form().OptionsBox);
    click(group().HeadBox);
    QVERIFY(form().trailColour().trail.head);
    drawAll();
    QCOMPARE(picture().pixel(49, 100), fileRgb(0));
    QCOMPARE(picture().pixel(49, 99), fileRgb(0));
    QCOMPARE(picture().pixel(50, 101), fileRgb(0));
    QVERIFY(m_app->reports.isEmpty());
}

// Colour by step under the grey map with the range 0 to 1600: the last step,
// 800, is the map's middle, on both files.
void TestTrailPanel::colourByStepUsesTheMapAndRange()
{
    listTwoRows();
    showGroup();
    AppFixture::typeInto(group().TrailEdit, "1");
    choose(group().ColourByBox, "step");
    choose(group().MapBox, "grey");
    AppFixture::typeInto(group().RangeLowEdit, "0");
    AppFixture::typeInto(group().RangeHighEdit, "1600");
    const TrailColourSettings s = form().trailColour();
    QCOMPARE(s.colourBy, QStringLiteral("step"));
    QCOMPARE(s.colourMap, ColourMap::Name::Grey);
    QVERIFY(s.range && s.range->first == 0 && s.range->second == 1600);
    drawAll();
    const QRgb middle = toRgb(ColourMap(ColourMap::Name::Grey).of(800, 0, 1600));
    QCOMPARE(picture().pixel(49, 100), middle);
    QCOMPARE(picture().pixel(49, 200), middle);
    QCOMPARE(picture().pixel(48, 100), picture().pixel(0, 150)); // gone with its trail
    // Both ends empty: the drawing's own range, 0 to 800, puts step 800 at the top.
    AppFixture::typeInto(group().RangeLowEdit, "");
    AppFixture::typeInto(group().RangeHighEdit, "");
    QVERIFY(!form().trailColour().range);
    drawAll();
    QCOMPARE(picture().pixel(49, 100), toRgb(ColourMap(ColourMap::Name::Grey).at(1)));
    QVERIFY(m_app->reports.isEmpty());
}

// A column of a dropped table, offered in 着色: each particle takes the
// colour of its diameter; the offer goes with the table.
void TestTrailPanel::colourByATypedColumn()
{
    usePixelWorld(form());
    const QString table = m_data->filePath(QStringLiteral("sizes.csv"));
    QByteArray rows = "id,step,x,y,diameter\n";
    for (int row : {100, 200}) {
        const QList<QPointF> points = rowPath(row, 50);
        for (int step = 0; step < points.size(); ++step)
            rows += QByteArray::number(row / 100) + ',' + QByteArray::number(step) + ',' +
                    QByteArray::number(points[step].x()) + ',' + QByteArray::number(points[step].y()) + ',' +
                    (row == 100 ? "0.25" : "0.75") + '\n';
    }
    writeBytes(table, rows);
    form().WMDropFiles({table});
    QCOMPARE(form().ListView1->entryCount(), 2);
    showGroup();
    QTRY_COMPARE(group().ColourByBox->count(), 5);
    choose(group().ColourByBox, "diameter");
    AppFixture::typeInto(group().RangeLowEdit, "0");
    AppFixture::typeInto(group().RangeHighEdit, "1");
    QCOMPARE(form().trailColour().colourBy, QStringLiteral("diameter"));
    drawAll();
    const ColourMap viridis(ColourMap::Name::Viridis);
    QCOMPARE(picture().pixel(49, 100), toRgb(viridis.of(0.25, 0, 1)));
    QCOMPARE(picture().pixel(49, 200), toRgb(viridis.of(0.75, 0, 1)));
    QVERIFY(m_app->reports.isEmpty());

    // Cleared, the list offers the built-in quantities alone again.
    QTest::mouseClick(form().SpeedButton8, Qt::LeftButton);
    QTRY_COMPARE(group().ColourByBox->count(), 4);
    QCOMPARE(group().ColourByBox->currentText(), QStringLiteral("file"));
}

// The status line's answer for a drawn pixel ends in the value its colour
// shows, or the name of its category; colouring by file adds nothing.
void TestTrailPanel::pickingTellsTheColouredQuantity_data()
{
    QTest::addColumn<QString>("colourBy");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("point"); // what the status line ends in
    QTest::newRow("by file") << "file" << 100 << "0 步 10 (10.5, 582.5, 0)";
    QTest::newRow("by a column") << "diameter" << 200 << "1 步 10 (10.5, 482.5, 0)  diameter = 0.75";
    QTest::newRow("by the step") << "step" << 100 << "0 步 10 (10.5, 582.5, 0)  step = 10";
    QTest::newRow("by a category") << "species" << 100 << "0 步 10 (10.5, 582.5, 0)  species = Fe";
    QTest::newRow("by a category, the other") << "species" << 200 << "1 步 10 (10.5, 482.5, 0)  species = O";
}

void TestTrailPanel::pickingTellsTheColouredQuantity()
{
    QFETCH(QString, colourBy);
    QFETCH(int, row);
    QFETCH(QString, point);
    usePixelWorld(form());
    const QString table = m_data->filePath(QStringLiteral("kinds.extxyz"));
    QByteArray rows;
    for (int step = 0; step < 50; ++step) {
        rows += "2\nProperties=species:S:1:pos:R:3:diameter:R:1\n";
        for (int r : {100, 200}) {
            const QPointF p = pixelPoint(step, r);
            rows += (r == 100 ? "Fe " : "O ") + QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) +
                    (r == 100 ? " 0 0.25\n" : " 0 0.75\n");
        }
    }
    writeBytes(table, rows);
    form().WMDropFiles({table});
    showGroup();
    QTRY_VERIFY(group().ColourByBox->findText(colourBy) >= 0);
    choose(group().ColourByBox, colourBy);
    drawAll();
    const QString status = Form2->probe()->describe(QPoint(10, row));
    QVERIFY2(status.endsWith(QStringLiteral("kinds.extxyz \u00B7 ") + point), qPrintable(status));
    QVERIFY(m_app->reports.isEmpty());
}

// Listed tables are read once, and with more of them listed than the store
// keeps readings of, changes of the list offer their columns without reading
// any of them again; a table that changed on disk is read once more. No
// reading is on the windows' thread.
void TestTrailPanel::tablesAreReadOnceAndNeverOnTheWindowsThread()
{
    QStringList tables;
    for (int t = 0; t < 5; ++t) {
        tables.append(m_data->filePath(QStringLiteral("t%1.csv").arg(t)));
        writeBytes(tables.back(), "id,step,x,y,size" + QByteArray::number(t) + "\n1,0,1,1,0.5\n1,1,2,2,0.5\n");
    }
    std::atomic<int> readings{0};
    std::atomic<int> onTheWindowsThread{0};
    QThread *const windows = QThread::currentThread();
    ParticleStore::setReadHook([&](const QString &) {
        ++readings;
        if (QThread::currentThread() == windows)
            ++onTheWindowsThread;
    });
    const auto hookGone = qScopeGuard([] { ParticleStore::setReadHook({}); });
    form().WMDropFiles(tables);
    QCOMPARE(form().ListView1->entryCount(), 5);
    showGroup();
    QTRY_COMPARE(group().ColourByBox->count(), 4 + 5);
    QCOMPARE(readings.exchange(0), 5); // each once, as it entered the list

    // A data file added, then the first table's entry deleted.
    writeBytes(m_data->filePath(QStringLiteral("a.dat")), "1 1 0\n");
    form().ListView1->addEntry(m_data->filePath(QStringLiteral("a.dat")));
    QCOMPARE(form().ListView1->captionAt(0), m_data->filePath(QStringLiteral("a.dat"))); // sorted first
    form().ListView1->selectEntry(1);
    QTest::mouseClick(form().SpeedButton4, Qt::LeftButton);
    QTRY_COMPARE(group().ColourByBox->count(), 4 + 4);
    QCOMPARE(readings.load(), 0);

    // The last table gains a column on disk.
    writeBytes(tables.back(), "id,step,x,y,size4,mass\n1,0,1,1,0.5,2\n1,1,2,2,0.5,2\n");
    writeBytes(m_data->filePath(QStringLiteral("b.dat")), "1 1 0\n");
    form().ListView1->addEntry(m_data->filePath(QStringLiteral("b.dat"))); // any change of the list
    QTRY_COMPARE(group().ColourByBox->count(), 4 + 5);
    QCOMPARE(readings.exchange(0), 1);

    // A drawing reads what the store no longer holds.
    ParticleStore::clear();
    drawAll();
    QCOMPARE(readings.load(), 4);
    QCOMPARE(onTheWindowsThread.load(), 0);
    QVERIFY(m_app->reports.isEmpty());
}

// Out of memory on the thread that reads for the column offer is reported
// in the windows, which go on; it does not end the program.
void TestTrailPanel::columnsOfferReportsWhatItsThreadMeets()
{
    const QString table = m_data->filePath(QStringLiteral("t.csv"));
    writeBytes(table, "id,step,x,y,size\n1,0,1,1,0.5\n1,1,2,2,0.5\n");
    form().WMDropFiles({table});
    showGroup();
    QTRY_COMPARE(group().ColourByBox->count(), 4 + 1);
    QThread *const windows = QThread::currentThread();
    ParticleStore::setReadHook([windows](const QString &) {
        if (QThread::currentThread() != windows)
            throw std::bad_alloc();
    });
    const auto hookGone = qScopeGuard([] { ParticleStore::setReadHook({}); });
    writeBytes(table, "id,step,x,y,size,mass\n1,0,1,1,0.5,2\n1,1,2,2,0.5,2\n");
    writeBytes(m_data->filePath(QStringLiteral("a.dat")), "1 1 0\n");
    form().ListView1->addEntry(m_data->filePath(QStringLiteral("a.dat")));
    QTRY_COMPARE(m_app->reports, QStringList{QStringLiteral("Out of memory.")});
    QCOMPARE(form().ListView1->entryCount(), 2);
}

void TestTrailPanel::badValuesAreReported()
{
    showGroup();
    AppFixture::typeInto(group().TrailEdit, "1a-2.");
    QCOMPARE(group().TrailEdit->text(), QStringLiteral("12"));
    AppFixture::typeInto(group().RangeLowEdit, "-1.5e");
    QCOMPARE(group().RangeLowEdit->text(), QStringLiteral("-1.5"));

    // One end alone is not a range: the empty one is reported as an empty
    // field of the panel is, and nothing is drawn.
    listTwoRows();
    drawAll();
    QCOMPARE(m_app->reports, QStringList{"'' is not a valid floating point value."});
    QCOMPARE(columnsOnRow(100, fileRgb(0)), 0);
    m_app->reports.clear();
    AppFixture::typeInto(group().TrailEdit, "");
    AppFixture::typeInto(group().RangeLowEdit, "");
    drawAll();
    QCOMPARE(m_app->reports, QStringList{"'' is not a valid integer value."});
}

void TestTrailPanel::rangeNotRisingIsReported_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::newRow("reversed") << "2" << "1";
    QTest::newRow("equal") << "1" << "1.0";
    // Two texts, one single-precision number.
    QTest::newRow("equal as read") << "16777216" << "16777217";
}

// As --color-range is refused: reported, and nothing is drawn.
void TestTrailPanel::rangeNotRisingIsReported()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    listTwoRows();
    showGroup();
    choose(group().ColourByBox, "step");
    AppFixture::typeInto(group().RangeLowEdit, low);
    AppFixture::typeInto(group().RangeHighEdit, high);
    drawAll();
    QCOMPARE(m_app->reports,
             QStringList{QStringLiteral("'%1:%2' is not two numbers A:B with A below B.").arg(low, high)});
    // Row 100 as bare as row 150, which no trajectory crosses.
    for (int x = 0; x < 50; ++x)
        QCOMPARE(picture().pixel(x, 100), picture().pixel(x, 150));
}

void TestTrailPanel::presetsRestoreTheDefaults()
{
    showGroup();
    AppFixture::typeInto(group().TrailEdit, "7");
    click(group().FadeBox);
    click(group().HeadBox);
    choose(group().ColourByBox, "speed");
    choose(group().MapBox, "turbo");
    AppFixture::typeInto(group().RangeLowEdit, "1");
    AppFixture::typeInto(group().RangeHighEdit, "2");
    const TrailColourSettings typed = form().trailColour();
    QCOMPARE(typed.trail, (TrailStyle{7, true, true}));
    QCOMPARE(typed.colourBy, QStringLiteral("speed"));
    QCOMPARE(typed.colourMap, ColourMap::Name::Turbo);
    QVERIFY(typed.range == std::make_pair(1.0, 2.0));

    form().ResetPending = 0;
    click(form().CheckBox1);
    QCOMPARE(group().TrailEdit->text(), QStringLiteral("0"));
    QVERIFY(!group().FadeBox->isChecked());
    QVERIFY(!group().HeadBox->isChecked());
    QCOMPARE(group().ColourByBox->currentText(), QStringLiteral("file"));
    QCOMPARE(group().MapBox->currentText(), QStringLiteral("viridis"));
    QVERIFY(group().RangeLowEdit->text().isEmpty());
    QVERIFY(group().RangeHighEdit->text().isEmpty());
    QCOMPARE(int(form().ResetPending), 1);
    const TrailColourSettings s = form().trailColour();
    QVERIFY(s.isDefault() && !s.range && s.colourMap == ColourMap::Name::Viridis);
    // Locked while "默认" is checked.
    QTest::keyClicks(group().TrailEdit, "5");
    QCOMPARE(group().TrailEdit->text(), QStringLiteral("0"));
    QVERIFY(!group().FadeBox->isEnabled());
    QVERIFY(!group().MapBox->isEnabled());

    click(form().CheckBox1);
    QVERIFY(group().FadeBox->isEnabled());
    QVERIFY(group().ColourByBox->isEnabled());
    QTest::keyClicks(group().TrailEdit, "5");
    QCOMPARE(group().TrailEdit->text(), QStringLiteral("05"));
    QVERIFY(m_app->reports.isEmpty());
}

void TestTrailPanel::englishCaptions()
{
    m_app.reset();
    QVERIFY(Language::install(Language::Ui::English));
    m_app = std::make_unique<AppFixture>();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    showGroup();
    QCOMPARE(form().OptionsBox->text(), QStringLiteral("Options"));
    QCOMPARE(form().OptionsBox->toolTip().isEmpty(), false);
    QCOMPARE(group().title(), QStringLiteral("Trail and colour"));
    const QStringList shown = {group().TrailLabel->text(), group().FadeBox->text(), group().HeadBox->text(),
                               group().ColourByLabel->text(), group().MapLabel->text(), group().RangeLabel->text()};
    QCOMPARE(shown, (QStringList{"Trail", "Fade", "Head", "Colour", "Map", "Range"}));
    // Each check box's caption fits beside its box, in both languages' windows.
    for (QCheckBox *box : {form().OptionsBox, group().FadeBox, group().HeadBox}) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= contents.width(), qPrintable(box->text()));
    }
    for (QLabel *label : {group().TrailLabel, group().ColourByLabel, group().MapLabel, group().RangeLabel})
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
}

VELLISK_TEST_MAIN(TestTrailPanel)

} // namespace tst_trailpanel

#include "tst_trailpanel.moc"
