// The point selection, driven on the real windows: the extended options'
// check box shows its group beside the panel, moving no control of it;
// the fields take digits only and follow "默认"; while the group is hidden
// drawings take the default selection; "适合" sets the ranges to the listed
// files' points; the status line names the plane's coordinates and the
// file's own point.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"
#include "PictureProbe.h"
#include "PictureToolBar.h"
#include "PictureView.h"
#include "Player.h"
#include "PlayerControls.h"
#include "PlotMap.h"
#include "RangeFit.h"
#include "OptionsPanel.h"
#include "SelectionGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace tst_selectionpanel {

using namespace GuiDrive;

class TestSelectionPanel : public QObject, protected ShownWindows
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
    }

    void groupStandsBesideThePanel_data();
    void groupStandsBesideThePanel();
    void fieldsTakeDigitsAndFollowThePresets();
    void hiddenGroupDrawsTheDefaultSelection();
    void stepsFieldSetsTheDrawingsLength_data();
    void stepsFieldSetsTheDrawingsLength();
    void unwrapBoxDrawsThePeriodicRunUnwrapped();
    void fitSetsTheRangesToTheData();
    void fitWithoutPointsSaysSo();
    void statusLineNamesThePlaneAndThePoint();

private:
    SelectionGroup &group() { return *form().Selection; }
    // On its box: "局部图" has its box at the right.
    void click(QCheckBox *box) { clickCheckBox(box); }
    void click(QToolButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void showGroup()
    {
        if (!form().OptionsBox->isChecked())
            click(form().OptionsBox);
        QVERIFY(group().isVisible());
    }
    // As the user picks it: the entry chosen by keys.
    void choosePlane(const QString &plane) { QVERIFY(chooseByKeys(group().PlaneBox, plane)); }
    void drawAll() { drawAllUnpaused(form()); }

};

void TestSelectionPanel::groupStandsBesideThePanel_data()
{
    QTest::addColumn<bool>("inset");
    QTest::newRow("inset's group hidden") << false;
    QTest::newRow("inset's group shown") << true;
}

void TestSelectionPanel::groupStandsBesideThePanel()
{
    QFETCH(bool, inset);
    if (inset)
        click(form().CheckBox7);
    const int below = inset ? 478 : 344;
    QCOMPARE(form().size(), QSize(372, below));
    QVERIFY(!form().Options->isVisible());
    // Beside "局部图", below "退出", clear of both.
    const QRect box = form().OptionsBox->geometry();
    QVERIFY(!box.intersects(form().CheckBox7->geometry()));
    QVERIFY(!box.intersects(form().SpeedButton6->geometry()));
    QVERIFY(form().Panel1->rect().contains(box));
    for (QWidget *w : form().Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != form().OptionsBox && w->isVisible())
            QVERIFY2(!w->geometry().intersects(box), qPrintable(w->objectName() + w->metaObject()->className()));
    }

    QList<QRect> places;
    for (QWidget *w : form().Panel1->findChildren<QWidget *>())
        places.append(w->geometry());
    form().ResetPending = 0;
    click(form().OptionsBox);
    QVERIFY(group().isVisible());
    // The options stand at the right of the panel, which keeps its place
    // and size, as high as the window; the group is their first.
    const QRect options = form().Options->geometry();
    QCOMPARE(form().Panel1->geometry(), QRect(219, 0, 153, form().height()));
    QCOMPARE(options.left(), 372);
    QCOMPARE(options.top(), 0);
    QVERIFY(options.width() >= form().Options->minimumSizeHint().width());
    QCOMPARE(options.height(), form().height());
    QCOMPARE(form().size(), QSize(372 + options.width(), std::max(below, form().Options->sizeHint().height())));
    QVERIFY(form().height() >= below);
    QCOMPARE(form().ListView1->geometry(), QRect(0, 0, 219, form().height()));
    QCOMPARE(group().parentWidget(), form().Options);
    QVERIFY(form().Options->rect().contains(group().geometry()));
    QCOMPARE(group().y(), 0);
    QCOMPARE(int(form().ResetPending), 1);
    // No control of the panel moved.
    const QList<QWidget *> children = form().Panel1->findChildren<QWidget *>();
    QCOMPARE(children.size(), places.size());
    for (qsizetype i = 0; i < children.size(); ++i)
        QCOMPARE(children[i]->geometry(), places[i]);

    // The inset's group shown afterwards leaves the options where they are.
    if (!inset) {
        const QSize open = form().size();
        click(form().CheckBox7);
        QCOMPARE(form().GroupBox1->geometry(), QRect(1, 344, 151, 133));
        QCOMPARE(form().Options->geometry(), options);
        QCOMPARE(form().size(), open.expandedTo(QSize(0, 478)));
        click(form().CheckBox7);
    }
    click(form().OptionsBox);
    QVERIFY(!group().isVisible());
    QVERIFY(!form().Options->isVisible());
    QCOMPARE(form().size(), QSize(372, below));
    QCOMPARE(form().ListView1->geometry(), QRect(0, 0, 219, below));
    QVERIFY(m_app->reports.isEmpty());
}

void TestSelectionPanel::fieldsTakeDigitsAndFollowThePresets()
{
    showGroup();
    AppFixture::typeInto(group().FirstStepEdit, "1a2-");
    QCOMPARE(group().FirstStepEdit->text(), QStringLiteral("12"));
    AppFixture::typeInto(group().StepStrideEdit, "3.5");
    QCOMPARE(group().StepStrideEdit->text(), QStringLiteral("35"));
    choosePlane("yz");
    QCOMPARE(form().panelTexts().PlaneBox, QStringLiteral("yz"));
    QCOMPARE(form().panelTexts().FirstStepEdit, QStringLiteral("12"));
    QCOMPARE(form().panelTexts().StepStrideEdit, QStringLiteral("35"));
    click(group().UnwrapBox);
    QVERIFY(form().panelTexts().Unwrap);

    // "默认" writes 0, 1, xy and wrapped, and locks them with "适合".
    form().ResetPending = 0;
    click(form().CheckBox1);
    QCOMPARE(group().FirstStepEdit->text(), QStringLiteral("0"));
    QCOMPARE(group().StepStrideEdit->text(), QStringLiteral("1"));
    QCOMPARE(group().PlaneBox->currentText(), QStringLiteral("xy"));
    QVERIFY(!group().UnwrapBox->isChecked());
    QVERIFY(!group().UnwrapBox->isEnabled());
    QCOMPARE(int(form().ResetPending), 1);
    QTest::keyClicks(group().FirstStepEdit, "7");
    QCOMPARE(group().FirstStepEdit->text(), QStringLiteral("0"));
    QVERIFY(!group().PlaneBox->isEnabled());
    QVERIFY(!group().FitButton->isEnabled());
    const QString xStart = form().XSLEdit->text();
    writeBytes(dataPath("far.dat"), "100 100 0\n200 300 0\n");
    form().ListView1->addEntry(dataPath("far.dat"));
    click(group().FitButton);
    QCOMPARE(form().XSLEdit->text(), xStart);

    // Unchecked, the fields are free again and keep their values.
    click(form().CheckBox1);
    QVERIFY(group().PlaneBox->isEnabled());
    QVERIFY(group().FitButton->isEnabled());
    QTest::keyClicks(group().FirstStepEdit, "7");
    QCOMPARE(group().FirstStepEdit->text(), QStringLiteral("07"));
    QVERIFY(m_app->reports.isEmpty());
}

// The selection is in force only while its group is shown, as the inset's
// parameters only while "局部图" is checked.
void TestSelectionPanel::hiddenGroupDrawsTheDefaultSelection()
{
    showGroup();
    AppFixture::typeInto(group().FirstStepEdit, "3");
    choosePlane("xz");
    QCOMPARE(form().panelTexts().FirstStepEdit, QStringLiteral("3"));
    click(form().OptionsBox);
    const PanelTexts hidden = form().panelTexts();
    QCOMPARE(hidden.FirstStepEdit, QStringLiteral("0"));
    QCOMPARE(hidden.StepStrideEdit, QStringLiteral("1"));
    QCOMPARE(hidden.PlaneBox, QStringLiteral("xy"));

    // Drawn, a file's points land where the default selection puts them.
    usePixelWorld(form());
    QByteArray text;
    for (int j = 0; j < 10; ++j)
        text += QByteArray::number(j) + ".5 582.5 0.5\n";
    writeBytes(dataPath("t.dat"), text);
    form().ListView1->addEntry(dataPath("t.dat"));
    drawAll();
    QCOMPARE(picture().pixel(0, 100), fileRgb(0));
    // Shown again, the next drawing starts at point 3 in the xz plane, on
    // the picture's last row.
    click(form().OptionsBox);
    drawAll();
    QVERIFY(picture().pixel(0, 100) != fileRgb(0));
    QCOMPARE(picture().pixel(3, PictureSurface::DefaultHeight - 1), fileRgb(0));
    QVERIFY(m_app->reports.isEmpty());
}

// "步数": a drawing takes as many steps as it says, or every point of the
// file; "默认" brings back 801. A file of 1500 points, 800 to a row of
// pixels, shows its point 1000 only when the drawing gets that far.
void TestSelectionPanel::stepsFieldSetsTheDrawingsLength_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("presets");
    QTest::addColumn<bool>("reachesPoint1000");
    QTest::addColumn<int>("playerSteps");
    QTest::newRow("801") << "801" << false << false << 801;
    QTest::newRow("1500") << "1500" << false << true << 1500;
    QTest::newRow("every point") << "all" << false << true << 1500;
    QTest::newRow("1001, fewer than the file holds") << "1001" << false << true << 1001;
    QTest::newRow("1000, one short") << "1000" << false << false << 1000;
    QTest::newRow("presets") << "1500" << true << false << 801;
}

void TestSelectionPanel::stepsFieldSetsTheDrawingsLength()
{
    QFETCH(QString, steps);
    QFETCH(bool, presets);
    QFETCH(bool, reachesPoint1000);
    QFETCH(int, playerSteps);
    showGroup();
    AppFixture::typeInto(group().StepsEdit, steps);
    QCOMPARE(form().panelTexts().StepsEdit, steps);
    if (presets) {
        click(form().CheckBox1);
        QCOMPARE(group().StepsEdit->text(), QStringLiteral("801"));
        QVERIFY(group().StepsEdit->isReadOnly() || !group().StepsEdit->isEnabled());
    }
    usePixelWorld(form());
    QByteArray text;
    for (int j = 0; j < 1500; ++j)
        text += QByteArray::number(j % 800) + ".5 " + QByteArray::number(582 - j / 800) + ".5 0\n";
    writeBytes(dataPath("long.dat"), text);
    form().ListView1->addEntry(dataPath("long.dat"));
    drawAll();
    QCOMPARE(picture().pixel(199, 101) == fileRgb(0), reachesPoint1000 || playerSteps > 999);
    QCOMPARE(picture().pixel(200, 101) == fileRgb(0), reachesPoint1000);
    QCOMPARE(Form2->player()->log().drawingSteps(), playerSteps);
    // The timeline spans them, and a step picked on it shows the drawing as
    // it stood then: points 0 to 1000 drawn, 1001 not yet.
    const PlayerControls &controls = *Form2->playerControls();
    QCOMPARE(controls.timeline()->maximum(), playerSteps - 1);
    if (playerSteps > 1001) {
        QSlider *timeline = controls.timeline();
        QTest::mousePress(timeline, Qt::LeftButton, {}, timeline->rect().center());
        timeline->setSliderPosition(1000);
        QTest::mouseRelease(timeline, Qt::LeftButton, {}, timeline->rect().center());
        QCOMPARE(Form2->player()->log().shownStep(), 1000);
        QCOMPARE(controls.stepText()->text(), QStringLiteral("步 1000 / %1").arg(playerSteps - 1));
        QCOMPARE(picture().pixel(200, 101), fileRgb(0));
        QVERIFY(picture().pixel(201, 101) != fileRgb(0));
    }
    QVERIFY(m_app->reports.isEmpty());
}

// "展开": an atom of a periodic dump without image flags that leaves the box
// at its right end is drawn beyond it, not back at its left end.
void TestSelectionPanel::unwrapBoxDrawsThePeriodicRunUnwrapped()
{
    usePixelWorld(form());
    writeBytes(dataPath("run.dump"), "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
                                     "0 100\n0 700\n0 1\nITEM: ATOMS id x y z\n1 99.5 300.5 0\n"
                                     "ITEM: TIMESTEP\n1\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n"
                                     "0 100\n0 700\n0 1\nITEM: ATOMS id x y z\n1 0.5 300.5 0\n");
    form().ListView1->addEntry(dataPath("run.dump") + QStringLiteral(" \u00B7 1"));
    showGroup();
    for (const bool unwrap : {false, true}) {
        if (unwrap) {
            form().ResetPending = 0;
            click(group().UnwrapBox);
            QCOMPARE(int(form().ResetPending), 1);
        }
        drawAll();
        QCOMPARE(picture().pixel(99, 382), fileRgb(0));
        QCOMPARE(picture().pixel(0, 382) == fileRgb(0), !unwrap);
        QCOMPARE(picture().pixel(100, 382) == fileRgb(0), unwrap);
    }
    QVERIFY(m_app->reports.isEmpty());
}

void TestSelectionPanel::fitSetsTheRangesToTheData()
{
    // A file in other units with its extremes at 0 and 50, and a second one
    // whose z only counts in the xz plane from its second point on.
    QByteArray units;
    for (int k = 0; k <= 50; ++k)
        units += QByteArray::number(k) + ' ' + QByteArray::number(50 - k) + " -1000\n";
    writeBytes(dataPath("units.dat"), units);
    writeBytes(dataPath("z.dat"), "10 0 9000\n20 0 -40\n30 0 60\n");
    form().ListView1->addEntry(dataPath("units.dat"));
    form().ListView1->addEntry(dataPath("z.dat"));
    showGroup();

    const QSize size(PictureSurface::DefaultWidth, PictureSurface::DefaultHeight);
    const RangeFit::Ranges xy = RangeFit::fit(0, 50, 0, 50, size);
    form().ResetPending = 0;
    form().ReloadPending = 0;
    click(group().FitButton);
    QCOMPARE(form().XSLEdit->text(), xy.x.startText);
    QCOMPARE(form().XELEdit->text(), xy.x.endText);
    QCOMPARE(form().YSLEdit->text(), xy.y.startText);
    QCOMPARE(form().YELEdit->text(), xy.y.endText);
    QCOMPARE(form().YSLEdit->text(), QStringLiteral("-3"));
    // Through the fields' own change handlers.
    QCOMPARE(int(form().ResetPending), 1);
    QCOMPARE(int(form().ReloadPending), 1);

    // Drawn, both extreme points are on the picture, one unit as many pixels
    // across as up.
    drawAll();
    const PlotMap map(size.width(), size.height(), xy.x.start, xy.x.end, xy.y.start, xy.y.end);
    for (const QPointF p : {QPointF(0, 50), QPointF(50, 0)}) {
        const auto pixel = map.map(float(p.x()), float(p.y()));
        QVERIFY(pixel && QRect(QPoint(0, 0), size).contains(*pixel));
        QCOMPARE(picture().pixel(*pixel), fileRgb(0));
    }
    QVERIFY(std::fabs(map.kx() / map.ky() - 1) < 1e-5);

    // The plane and the first step take part: z from the second point on.
    AppFixture::typeInto(group().FirstStepEdit, "1");
    choosePlane("xz");
    click(group().FitButton);
    const RangeFit::Ranges xz = RangeFit::fit(1, 50, -1000, 60, size);
    QCOMPARE(form().XSLEdit->text(), xz.x.startText);
    QCOMPARE(form().XELEdit->text(), xz.x.endText);
    QCOMPARE(form().YSLEdit->text(), xz.y.startText);
    QCOMPARE(form().YELEdit->text(), xz.y.endText);
    // Each field shows the start of its text, the sign and the first digits,
    // however narrow it is.
    for (const QLineEdit *field : {form().XSLEdit, form().XELEdit, form().YSLEdit, form().YELEdit})
        QCOMPARE(field->cursorPosition(), 0);
    // The sphere's fields are left alone.
    QCOMPARE(form().SXEdit->text(), QStringLiteral("0.75"));
    QCOMPARE(form().SREdit->text(), QStringLiteral("0.032"));
    QVERIFY(m_app->reports.isEmpty());
}

void TestSelectionPanel::fitWithoutPointsSaysSo()
{
    showGroup();
    writeBytes(dataPath("header.dat"), "x y z\n1 2 3\n");
    form().ListView1->addEntry(dataPath("header.dat"));
    click(group().FitButton);
    QCOMPARE(m_app->reports, QStringList{"No points to fit the ranges to."});
    QCOMPARE(form().XSLEdit->text(), QStringLiteral("0.2"));
    QCOMPARE(form().YELEdit->text(), QStringLiteral("1.3"));
}

// Step s takes point 5 + 2s, plotted x against z: the status line says so.
void TestSelectionPanel::statusLineNamesThePlaneAndThePoint()
{
    QByteArray text;
    for (int j = 0; j < 40; ++j)
        text += QByteArray::number(j) + ".5 7 582.5\n";
    writeBytes(dataPath("t.dat"), text);
    form().ListView1->addEntry(dataPath("t.dat"));
    usePixelWorld(form());
    showGroup();
    AppFixture::typeInto(group().FirstStepEdit, "5");
    AppFixture::typeInto(group().StepStrideEdit, "2");
    choosePlane("xz");
    drawAll();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QString status = "x = 15  z = 583    t.dat 步 5 点 15 (x = 15.5, z = 582.5, y = 7)";
    QCOMPARE(Form2->probe()->describe(QPoint(15, 100)), status);
    // Point 16 is passed over: nothing drew its pixel.
    QCOMPARE(Form2->probe()->describe(QPoint(16, 100)), QStringLiteral("x = 16  z = 583"));
    QVERIFY(m_app->reports.isEmpty());
}

VELLISK_TEST_MAIN(TestSelectionPanel)

} // namespace tst_selectionpanel

#include "tst_selectionpanel.moc"
