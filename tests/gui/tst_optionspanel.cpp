// The extended options panel, driven on the real windows: at the window's
// default size every caption, unit, box and value shows whole, in either
// language; each field's caption, unit and tooltip are its option's; the
// panel takes the window's height as the window grows; and the next start
// opens it as it was left.

#include "TestProgram.h"
#include "AppFixture.h"
#include "GuiDrive.h"
#include "Language.h"
#include "OptionTexts.h"
#include "OptionsPanel.h"
#include "OverlayGroup.h"
#include "SelectionGroup.h"
#include "TrailColourGroup.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace tst_optionspanel {

using namespace GuiDrive;

namespace {

// The room a line edit leaves its text, as its style lays it out.
int textRoom(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    constexpr int InnerMargin = 2;
    const QMargins text = field->textMargins();
    return contents.width() - text.left() - text.right() - 2 * InnerMargin;
}

using FieldOf = std::function<QWidget *(const TForm1 &)>;

} // namespace

class TestOptionsPanel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Language::install(Language::Ui::Chinese); }

    void nothingCutOff_data();
    void nothingCutOff();
    void textsAreTheOptions_data();
    void textsAreTheOptions();
    void growsWithTheWindow();
    void widensForALongColumnName();
    void nextStartOpensItAsLeft();

private:
    static void open(TForm1 &f)
    {
        showAndWait(&f);
        clickCheckBox(f.OptionsBox);
        QVERIFY(f.Options->isVisible());
    }
};

void TestOptionsPanel::nothingCutOff_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

void TestOptionsPanel::nothingCutOff()
{
    QFETCH(bool, english);
    QVERIFY(Language::install(english ? Language::Ui::English : Language::Ui::Chinese));
    AppFixture app;
    TForm1 &f = *app.form1;
    open(f);
    QVERIFY(f.rect().contains(f.Options->geometry()));
    QVERIFY(f.Options->height() >= f.Options->minimumSizeHint().height());

    int seen = 0;
    for (QWidget *w : f.Options->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        ++seen;
        const QString what = w->objectName() + QLatin1Char(' ') + w->property("text").toString();
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(what));
        if (auto *field = qobject_cast<QLineEdit *>(w)) {
            // A field of numbers shows the widest value it is meant for,
            // a free text at least what the style gives a field.
            const QString sample = field->property("sample").toString();
            if (sample.isEmpty())
                QVERIFY2(field->width() >= field->sizeHint().width(), qPrintable(what));
            else
                QVERIFY2(field->fontMetrics().horizontalAdvance(sample) <= textRoom(field), qPrintable(what));
            QVERIFY2(field->height() >= field->minimumSizeHint().height(), qPrintable(what));
        } else {
            // Captions, units, boxes and lists at least as large as they ask.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(what));
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(what));
        }
    }
    QVERIFY(seen >= 30);
    // No two controls of a group meet.
    for (QGroupBox *group : f.Options->findChildren<QGroupBox *>()) {
        const QList<QWidget *> children = group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : children) {
            for (QWidget *b : children) {
                if (a != b && a->isVisible() && b->isVisible())
                    QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + " " + b->objectName()));
            }
        }
    }
    QVERIFY(app.reports.isEmpty());
}

void TestOptionsPanel::textsAreTheOptions_data()
{
    QTest::addColumn<FieldOf>("field");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("english");

    const QList<std::tuple<const char *, const char *, FieldOf>> rows = {
        {"first step", "first-step", [](const TForm1 &f) { return f.Selection->FirstStepEdit; }},
        {"stride", "step-stride", [](const TForm1 &f) { return f.Selection->StepStrideEdit; }},
        {"plane", "plane", [](const TForm1 &f) { return f.Selection->PlaneBox; }},
        {"trail", "trail", [](const TForm1 &f) { return f.TrailColour->TrailEdit; }},
        {"colour by", "color-by", [](const TForm1 &f) { return f.TrailColour->ColourByBox; }},
        {"range", "color-range", [](const TForm1 &f) { return f.TrailColour->RangeLowEdit; }},
        {"time label", "time-label", [](const TForm1 &f) { return f.Overlays->TimeEdit; }},
        {"dt", "dt", [](const TForm1 &f) { return f.Overlays->DtEdit; }},
        {"corner", "colorbar", [](const TForm1 &f) { return f.Overlays->CornerBox; }},
    };
    for (bool english : {false, true}) {
        for (const auto &[name, option, field] : rows)
            QTest::addRow("%s, %s", name, english ? "English" : "Chinese") << field << QString::fromLatin1(option) << english;
    }
}

void TestOptionsPanel::textsAreTheOptions()
{
    QFETCH(FieldOf, field);
    QFETCH(QString, option);
    QFETCH(bool, english);
    QVERIFY(Language::install(english ? Language::Ui::English : Language::Ui::Chinese));
    AppFixture app;
    TForm1 &f = *app.form1;
    open(f);
    const OptionTexts texts = OptionTexts::of(option.toLatin1().constData());
    QVERIFY(!texts.caption.isEmpty() && !texts.tip.isEmpty());
    QWidget *w = field(f);
    QCOMPARE(w->toolTip(), texts.tip);
    // Its caption stands at its left, its unit (if any) to its right, on its row.
    QLabel *caption = nullptr;
    QLabel *unit = nullptr;
    for (QLabel *l : w->parentWidget()->findChildren<QLabel *>()) {
        const bool onRow = l->geometry().center().y() / 4 == w->geometry().center().y() / 4;
        if (l->buddy() == w)
            caption = l;
        else if (onRow && l->x() > w->x() && l->text() == texts.unit)
            unit = l;
    }
    QVERIFY(caption);
    QCOMPARE(caption->text(), texts.caption);
    QCOMPARE(caption->toolTip(), texts.tip);
    QVERIFY(caption->geometry().right() < w->x());
    QCOMPARE(unit != nullptr, !texts.unit.isEmpty());
    if (unit)
        QCOMPARE(unit->toolTip(), texts.tip);
}

// A larger window gives the list its width and the options its height;
// the groups keep theirs, the room below them stays free.
void TestOptionsPanel::growsWithTheWindow()
{
    AppFixture app;
    TForm1 &f = *app.form1;
    open(f);
    const QSize designed = f.size();
    const QRect options = f.Options->geometry();
    const QRect trail = f.TrailColour->geometry();
    f.resize(designed + QSize(100, 150));
    QTRY_COMPARE(f.Options->height(), designed.height() + 150);
    QCOMPARE(f.Options->geometry(), QRect(options.left() + 100, 0, options.width(), designed.height() + 150));
    QCOMPARE(f.Panel1->x(), 219 + 100);
    QCOMPARE(f.ListView1->size(), QSize(219 + 100, designed.height() + 150));
    QCOMPARE(f.TrailColour->geometry(), trail);

    // Closed at that size, the window keeps it and the panel its right edge.
    clickCheckBox(f.OptionsBox);
    QCOMPARE(f.size(), designed + QSize(100, 150));
    QCOMPARE(f.Panel1->geometry().right(), f.width() - 1);
    QVERIFY(app.reports.isEmpty());
}

// 着色 offers the data's columns as the list changes: a long name widens
// the box, and the window makes room for it.
void TestOptionsPanel::widensForALongColumnName()
{
    AppFixture app;
    TForm1 &f = *app.form1;
    open(f);
    const int width = f.width();
    QComboBox *box = f.TrailColour->ColourByBox;
    f.TrailColour->setDataColumns({QStringLiteral("velocity_magnitude_averaged")});
    QTRY_VERIFY(f.width() > width);
    QVERIFY(box->width() >= box->sizeHint().width());
    QVERIFY(f.rect().contains(f.Options->geometry()));
    QCOMPARE(f.Options->geometry().right(), f.width() - 1);
    QVERIFY(f.TrailColour->rect().contains(box->geometry()));
    QVERIFY(app.reports.isEmpty());
}

void TestOptionsPanel::nextStartOpensItAsLeft()
{
    AppFixture app;
    TForm1 &f = *app.form1;
    open(f);
    {
        TForm1 next;
        QVERIFY(next.OptionsBox->isChecked());
        QVERIFY(next.Options->isVisibleTo(&next));
        QCOMPARE(next.size(), f.size());
        // Its values count from the start, as after a click.
        QVERIFY(next.trailColour().isDefault());
        next.TrailColour->TrailEdit->setText(QStringLiteral("3"));
        QCOMPARE(next.trailColour().trail.length, 3);
    }
    clickCheckBox(f.OptionsBox);
    TForm1 next;
    QVERIFY(!next.OptionsBox->isChecked());
    QVERIFY(!next.Options->isVisibleTo(&next));
    QCOMPARE(next.size(), QSize(372, 344));
    QVERIFY(app.reports.isEmpty());
}

VELLISK_TEST_MAIN(TestOptionsPanel)

} // namespace tst_optionspanel

#include "tst_optionspanel.moc"
