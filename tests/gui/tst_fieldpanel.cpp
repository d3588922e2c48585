// The field and marks group, driven on the real windows: it opens with the
// extended options, below the labels; its values reach the drawing only
// while it is shown (background, sphere, y down, marks); "默认" restores the
// defaults; a bad colour is reported as the panel's other fields are.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "FieldGroup.h"
#include "GuiDrive.h"
#include "OptionsPanel.h"
#include "OverlayGroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace tst_fieldpanel {

using namespace GuiDrive;

class TestFieldPanel : public QObject, protected ShownWindows
{
    Q_OBJECT
private slots:
    void init() { openWindows(Ranges::Designed); }
    void cleanup() { closeWindows(); }

    void groupStandsBelowTheLabels();
    void valuesReachTheDrawingWhileShown();
    void badColourIsReported();
    void presetsRestoreTheDefaults();

private:
    FieldGroup &group() { return *form().Options->Field; }
    void showGroup()
    {
        if (!form().OptionsBox->isChecked())
            clickCheckBox(form().OptionsBox);
        QVERIFY(group().isVisible());
    }
};

void TestFieldPanel::groupStandsBelowTheLabels()
{
    QVERIFY(!group().isVisible());
    showGroup();
    QCOMPARE(group().parentWidget(), form().Options);
    QVERIFY(group().y() > form().Overlays->geometry().bottom());
    QVERIFY(form().Options->rect().contains(group().geometry()));
    for (QWidget *w : group().findChildren<QWidget *>())
        QVERIFY2(group().rect().contains(w->geometry()), qPrintable(w->objectName()));
}

void TestFieldPanel::valuesReachTheDrawingWhileShown()
{
    listTwoRows(form(), m_data->path());
    showGroup();
    AppFixture::typeInto(group().BackgroundEdit, "black");
    clickCheckBox(group().NoSphereBox);
    clickCheckBox(group().InvertYBox);
    AppFixture::typeInto(group().PointSizeEdit, "3");
    const PanelTexts texts = form().panelTexts();
    QCOMPARE(texts.Field.background(), QRgb(0xFF000000));
    QVERIFY(!texts.Field.sphere);
    // Y down: the range's ends change places.
    QCOMPARE(texts.YSLEdit, form().YELEdit->text());
    QCOMPARE(form().trailColour().marks.pointSize, 3);
    drawAllUnpaused(form());
    // Row 100 of y up is row 683 - 101 = 582 turned over; three rows of the
    // point's square, in the first file's colour on black (it keeps its
    // contrast there).
    const QRgb red = fileRgb(0);
    for (const int row : {581, 582, 583})
        QVERIFY2(columnsOnRow(row, red) >= 50, qPrintable(QString::number(row)));
    QCOMPARE(columnsOnRow(100, red), 0);
    QCOMPARE(picture().pixel(400, 300), QRgb(0xFF000000));
    // Closed, the group leaves the drawing at its defaults.
    clickCheckBox(form().OptionsBox);
    QCOMPARE(form().panelTexts().Field, FieldLook());
    QCOMPARE(form().trailColour().marks, MarkStyle());
    QVERIFY(m_app->reports.isEmpty());
}

void TestFieldPanel::badColourIsReported()
{
    listTwoRows(form(), m_data->path());
    showGroup();
    AppFixture::typeInto(group().BackgroundEdit, "nocolour");
    drawAllUnpaused(form());
    QCOMPARE(m_app->reports.size(), 1);
    QVERIFY2(m_app->reports.first().contains("'nocolour' is not a colour"), qPrintable(m_app->reports.first()));
}

void TestFieldPanel::presetsRestoreTheDefaults()
{
    showGroup();
    AppFixture::typeInto(group().BackgroundEdit, "navy");
    clickCheckBox(group().LinesBox);
    AppFixture::typeInto(group().LineWidthEdit, "4");
    AppFixture::typeInto(group().XTitleEdit, "x (mm)");
    if (form().CheckBox1->isChecked())
        clickCheckBox(form().CheckBox1);
    clickCheckBox(form().CheckBox1);
    QCOMPARE(group().BackgroundEdit->text(), QString("white"));
    QVERIFY(!group().LinesBox->isChecked());
    QVERIFY(!group().LinesBox->isEnabled());
    QCOMPARE(group().LineWidthEdit->text(), QString("1"));
    QVERIFY(group().XTitleEdit->text().isEmpty());
    QCOMPARE(form().panelTexts().Field, FieldLook());
    QCOMPARE(form().trailColour().marks, MarkStyle());
    clickCheckBox(form().CheckBox1);
    QVERIFY(group().LinesBox->isEnabled());
}

VELLISK_TEST_MAIN(TestFieldPanel)

} // namespace tst_fieldpanel

#include "tst_fieldpanel.moc"
