// The panel's group "标注", driven on the real windows: it opens with the
// trail group; its title, time label and legend reach the drawing and are
// shown over the picture at the step shown, live or rewound, and saved with
// it, while the picture itself (what the player logs and picks) stays the
// drawing's own; a reset drops them; bad values are reported; "默认"
// restores the defaults; the captions read in English; the inset's frame
// shows with the inset.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"
#include "Language.h"
#include "OverlayGroup.h"
#include "InsetMap.h"
#include "PanelTexts.h"
#include "PictureOverlays.h"
#include "TrailColourGroup.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

namespace tst_overlaypanel {

using namespace GuiDrive;

class TestOverlayPanel : public QObject, protected ShownWindows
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

    void shownLiveAndRewound();
    void badValuesAreReported_data();
    void badValuesAreReported();
    void presetsRestoreTheDefaults();
    void englishCaptions();
    void aLegendWithoutRoomIsTold();
    void insetFrameIsShownWithTheInset();

private:
    OverlayGroup &group() { return *form().Overlays; }
    void click(QAbstractButton *box) { clickCheckBox(box); }
    void showGroup()
    {
        if (!form().OptionsBox->isChecked())
            click(form().OptionsBox);
        QVERIFY(group().isVisible());
    }
    void listTwoRows() { GuiDrive::listTwoRows(form(), m_data->path()); }
    void drawAll() { drawAllUnpaused(form()); }
    // What the picture window's view shows on the screen.
    static QImage onScreen()
    {
        QApplication::processEvents();
        return Form2->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

};

void TestOverlayPanel::shownLiveAndRewound()
{
    listTwoRows();
    showGroup();
    AppFixture::typeInto(group().TitleEdit, "Two rows");
    AppFixture::typeInto(group().TimeEdit, "t = %.1f s");
    AppFixture::typeInto(group().DtEdit, "0.5");
    click(group().LegendBox);
    const OverlaySettings s = form().trailColour().overlays;
    QCOMPARE(s.title, QStringLiteral("Two rows"));
    QCOMPARE(s.timeFormat, QStringLiteral("t = %.1f s"));
    QCOMPARE(s.dt, 0.5);
    QVERIFY(s.legend);
    drawAll();
    QVERIFY(m_app->reports.isEmpty());

    // The legend of both files and the time of step 800, over the picture.
    PictureOverlays expected(s, picture().size());
    expected.setEntries({{m_data->filePath("r100.dat"), paletteColour(0)}, {m_data->filePath("r200.dat"), paletteColour(1)}});
    QCOMPARE(expected.timeText(800), QStringLiteral("t = 400.0 s"));
    const QImage own = picture().copy();
    QCOMPARE(Form2->Image1->shownPicture(), expected.over(own, 800));
    QCOMPARE(onScreen(), expected.over(own, 800));
    // Picking sees the drawing, not the overlays: the title's place is empty.
    const PictureOverlays::Text title = expected.marginTexts(800).front();
    QVERIFY(!Form2->player()->log().pick(title.ink.center()));

    // Rewound to step 30, the time says so, on the screen too.
    Form2->player()->seek(30);
    QCOMPARE(Form2->player()->log().shownStep(), 30);
    QCOMPARE(Form2->Image1->shownPicture(), expected.over(picture(), 30));
    QCOMPARE(onScreen(), expected.over(picture(), 30));
    QVERIFY(Form2->Image1->shownPicture() != expected.over(picture(), 800));

    // A fresh frame shows no drawing and nothing over it.
    Form2->ResetPicture();
    QCOMPARE(Form2->Image1->shownPicture().constBits(), picture().constBits());
    QCOMPARE(onScreen(), picture());

    // The group closed: the next drawing has nothing over it.
    click(form().OptionsBox);
    QVERIFY(form().trailColour().overlays.isDefault());
    drawAll();
    QCOMPARE(Form2->Image1->shownPicture().constBits(), picture().constBits());
}

// An inset as large as the picture leaves the legend no room: it is left out,
// and the status line says so rather than nothing.
void TestOverlayPanel::aLegendWithoutRoomIsTold()
{
    listTwoRows();
    showGroup();
    click(group().LegendBox);
    click(form().CheckBox7);
    AppFixture::typeInto(form().LXEdit, "0");
    AppFixture::typeInto(form().SLEdit, "1");
    drawAll();
    QVERIFY(m_app->reports.isEmpty());
    QVERIFY(!Form2->Image1->overlays()->legend());
    QCOMPARE(Form2->ToolBar->status(), QStringLiteral("图上没有图例的地方（局部图以外），没有画出"));
}

void TestOverlayPanel::badValuesAreReported_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("dt");
    QTest::addColumn<QString>("report");
    QTest::newRow("no number") << "t" << "1" << "'t' holds no number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne)";
    QTest::newRow("an integer") << "%d s" << "1"
                                << "'%d' is not a number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne) or %% (a percent sign)";
    QTest::newRow("dt 0") << "%f" << "0" << "'0' is not a positive number of seconds.";
    QTest::newRow("dt empty") << "%f" << "" << "'' is not a valid floating point value.";
}

void TestOverlayPanel::badValuesAreReported()
{
    QFETCH(QString, format);
    QFETCH(QString, dt);
    QFETCH(QString, report);
    listTwoRows();
    showGroup();
    AppFixture::typeInto(group().TimeEdit, format);
    AppFixture::typeInto(group().DtEdit, dt);
    drawAll();
    QCOMPARE(m_app->reports, QStringList{report});
    QCOMPARE(columnsOnRow(100, fileRgb(0)), 0);
}

void TestOverlayPanel::presetsRestoreTheDefaults()
{
    showGroup();
    AppFixture::typeInto(group().TitleEdit, "A");
    AppFixture::typeInto(group().TimeEdit, "%g");
    AppFixture::typeInto(group().DtEdit, "2.5");
    click(group().LegendBox);
    click(group().BoxBox);
    QVERIFY(form().trailColour().overlays.box);
    click(group().InsetFrameBox);
    QVERIFY(form().trailColour().overlays.insetFrame);
    group().CornerBox->setCurrentText("bottom-left");
    QVERIFY(!form().trailColour().overlays.isDefault());

    click(form().CheckBox1);
    QVERIFY(form().trailColour().overlays.isDefault());
    QVERIFY(!group().BoxBox->isChecked() && !group().BoxBox->isEnabled());
    QVERIFY(!group().InsetFrameBox->isChecked() && !group().InsetFrameBox->isEnabled());
    QCOMPARE(group().DtEdit->text(), QStringLiteral("1"));
    for (QLineEdit *e : {group().TitleEdit, group().TimeEdit, group().DtEdit})
        QVERIFY(e->isReadOnly());
    QVERIFY(!group().LegendBox->isEnabled());
    QVERIFY(!group().CornerBox->isEnabled());
    click(form().CheckBox1);
    QVERIFY(!group().TitleEdit->isReadOnly());
    QVERIFY(group().LegendBox->isEnabled());
}

void TestOverlayPanel::englishCaptions()
{
    m_app.reset();
    QVERIFY(Language::install(Language::Ui::English));
    m_app = std::make_unique<AppFixture>();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    showGroup();
    QCOMPARE(group().title(), QStringLiteral("Labels"));
    QCOMPARE(group().TitleLabel->text(), QStringLiteral("Title"));
    QCOMPARE(group().TimeLabel->text(), QStringLiteral("Time"));
    QCOMPARE(group().LegendBox->text(), QStringLiteral("Legend"));
    QVERIFY(group().TimeLabel->toolTip().contains(QStringLiteral("%.Nf")));
    QCOMPARE(group().BoxBox->text(), QStringLiteral("Box"));
    QCOMPARE(group().InsetFrameBox->text(), QStringLiteral("Inset frame"));
    // The check boxes' captions fit beside their boxes.
    for (QCheckBox *box : {group().LegendBox, group().BoxBox, group().InsetFrameBox}) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        QVERIFY(box->fontMetrics().horizontalAdvance(opt.text) <= contents.width());
    }
}

// The inset's frame and the rectangle round the region it magnifies are
// shown over the picture with the inset, and not in the drawing's pixels.
void TestOverlayPanel::insetFrameIsShownWithTheInset()
{
    listTwoRows();
    showGroup();
    click(form().CheckBox7);
    click(group().InsetFrameBox);
    drawAll();
    const QRect square = InsetMap(810, PanelTexts().insetParameters()).square().toAlignedRect();
    const QImage shown = onScreen();
    const QImage drawn = Form2->Image1->surface().image();
    for (const QPoint at : {QPoint(square.left(), square.center().y()), QPoint(square.center().x(), square.bottom())}) {
        QCOMPARE(shown.pixel(at), qRgb(0, 0, 0));
        QVERIFY(drawn.pixel(at) != qRgb(0, 0, 0));
    }
    // Without the inset there is no frame.
    click(form().CheckBox7);
    drawAll();
    QVERIFY(onScreen().pixel(square.left(), square.center().y()) != qRgb(0, 0, 0));
}

VELLISK_TEST_MAIN(TestOverlayPanel)

} // namespace tst_overlaypanel

#include "tst_overlaypanel.moc"
