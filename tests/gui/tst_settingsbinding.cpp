// The fields bound to the drawing's settings, driven on the real windows:
// each edit reaches the model once, as typed; "默认" writes every default
// back into model and fields alike; a drawing takes what the model holds
// when it starts; and the model is what the command line builds from the
// same options.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "DrawingSettingsModel.h"
#include "GuiDrive.h"
#include "OptionTable.h"
#include "OptionsPanel.h"
#include "OverlayGroup.h"
#include "OverlaySettings.h"
#include "SelectionGroup.h"
#include "TrailColourGroup.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace tst_settingsbinding {

using namespace GuiDrive;

namespace {

using WidgetOf = std::function<QWidget *(TForm1 &)>;

// An edit: into a line edit the text typed after its own, in a combo box
// the item chosen by the down arrow, on a check box a click.
void edit(QWidget *w, const QString &typed)
{
    if (auto *box = qobject_cast<QComboBox *>(w))
        QVERIFY(chooseByKeys(box, typed));
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        clickCheckBox(check);
    else {
        auto *field = qobject_cast<QLineEdit *>(w);
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, typed);
    }
}

// The value a field shows, as the model holds it: a check box's "" when on.
QString shown(QWidget *w)
{
    if (auto *box = qobject_cast<QComboBox *>(w))
        return box->currentText();
    if (qobject_cast<QCheckBox *>(w))
        return QString();
    return qobject_cast<QLineEdit *>(w)->text();
}

} // namespace

class TestSettingsBinding : public QObject, protected ShownWindows
{
    Q_OBJECT
private slots:
    void init()
    {
        openWindows(Ranges::Designed);
        clickCheckBox(form().OptionsBox);
        QVERIFY(form().Options->isVisible());
    }
    void cleanup() { closeWindows(); }

    void anEditReachesTheModelOnce_data();
    void anEditReachesTheModelOnce();
    void presetsRestoreModelAndFields();
    void aChoiceNoLongerOfferedLeavesTheModel();
    void aDrawingTakesTheEditedValue();
    void modelIsWhatTheCommandLineBuilds();

private:
    const DrawingSettings &settings() { return form().drawingSettings().settings(); }
};

void TestSettingsBinding::anEditReachesTheModelOnce_data()
{
    QTest::addColumn<WidgetOf>("widget");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    const auto row = [](const char *name, WidgetOf w, const char *option, const char *typed, const char *value) {
        QTest::newRow(name) << w << QString(option) << QString(typed) << QString(value);
    };
    row("main panel's range", [](TForm1 &f) { return f.XSLEdit; }, "x-start", "5", "0.25");
    row("inset's side", [](TForm1 &f) { return f.SLEdit; }, "inset-side", "1", "0.251");
    row("a text that does not convert", [](TForm1 &f) { return f.SREdit; }, "sphere-radius", "-", "0.032-");
    row("speed", [](TForm1 &f) { return f.LabeledEdit4; }, "speed", "0", "10000");
    row("extra name", [](TForm1 &f) { return f.SaveEdit; }, "extra-name", "a", "a");
    row("inset shown", [](TForm1 &f) { return f.CheckBox7; }, "inset", "", "");
    row("extended options' integer", [](TForm1 &f) { return f.TrailColour->TrailEdit; }, "trail", "7", "07");
    row("a combo box", [](TForm1 &f) { return f.Selection->PlaneBox; }, "plane", "xz", "xz");
    row("a flag", [](TForm1 &f) { return f.Overlays->LegendBox; }, "legend", "", "");
    row("one end of a pair", [](TForm1 &f) { return f.TrailColour->RangeHighEdit; }, "color-range", "3", ":3");
}

void TestSettingsBinding::anEditReachesTheModelOnce()
{
    QFETCH(WidgetOf, widget);
    QFETCH(QString, option);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QWidget *w = widget(form());
    QVERIFY(!settings().isGiven(option));
    QSignalSpy changed(&form().drawingSettings(), &DrawingSettingsModel::changed);
    edit(w, typed);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), option);
    QVERIFY(settings().isGiven(option));
    QCOMPARE(settings().text(option), value);
    // The field keeps what was typed, its cursor where typing left it.
    if (auto *field = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(field->text(), option == QLatin1String("color-range") ? typed : value);
        QCOMPARE(field->cursorPosition(), field->text().size());
    }
    // Back to the default's text: no longer given, as the command line
    // leaves out an option at its default.
    if (auto *field = qobject_cast<QLineEdit *>(w)) {
        for (qsizetype i = 0; i < typed.size(); ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), OptionTable::row(option).defaultValue());
    } else {
        clickCheckBox(qobject_cast<QCheckBox *>(w));
    }
    QVERIFY(!settings().isGiven(option));
    QVERIFY(m_app->reports.isEmpty());
}

// Every option a 默认 box restores is back at its default, in the model
// and in the field that shows it, whatever was typed there.
void TestSettingsBinding::presetsRestoreModelAndFields()
{
    for (QLineEdit *e : form().findChildren<QLineEdit *>()) {
        if (e->isVisibleTo(&form()) || e->parentWidget() == form().GroupBox1)
            AppFixture::typeInto(e, e == form().LabeledEdit4 ? QStringLiteral("3") : QStringLiteral("9"));
    }
    clickCheckBox(form().CheckBox7);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(form().TrailColour->FadeBox),
                               static_cast<QAbstractButton *>(form().Overlays->BoxBox),
                               static_cast<QAbstractButton *>(form().Selection->UnwrapBox)})
        clickCheckBox(b);
    QVERIFY(chooseByKeys(form().Selection->PlaneBox, QStringLiteral("xz")));
    QVERIFY(chooseByKeys(form().Overlays->CornerBox, OverlaySettings::cornerNames().last()));
    m_app->reports.clear(); // the texts typed need not convert

    for (const auto &[box, presets] : {std::pair(form().CheckBox1, QList{OptionRow::Preset::Panel,
                                                                          OptionRow::Preset::Groups}),
                                       std::pair(form().CheckBox6, QList{OptionRow::Preset::Inset})}) {
        clickCheckBox(box);
        for (const OptionRow::Preset preset : presets) {
            for (const OptionRow *row : OptionTable::presetRows(preset)) {
                QVERIFY2(!settings().isGiven(row->optionName()), row->name);
                QCOMPARE(settings().text(row->optionName()), row->defaultValue());
            }
        }
    }
    QCOMPARE(form().XSLEdit->text(), OptionTable::row(QStringLiteral("x-start")).defaultValue());
    QCOMPARE(form().LabeledEdit4->text(), OptionTable::row(QStringLiteral("speed")).defaultValue());
    QCOMPARE(form().LYELEdit->text(), OptionTable::row(QStringLiteral("inset-y-end")).defaultValue());
    QCOMPARE(form().TrailColour->TrailEdit->text(), OptionTable::row(QStringLiteral("trail")).defaultValue());
    QCOMPARE(form().TrailColour->RangeLowEdit->text(), QString());
    QCOMPARE(form().Overlays->DtEdit->text(), OptionTable::row(QStringLiteral("dt")).defaultValue());
    QCOMPARE(form().Selection->PlaneBox->currentText(), OptionTable::row(QStringLiteral("plane")).defaultValue());
    QCOMPARE(form().Overlays->CornerBox->currentText(), OptionTable::row(QStringLiteral("colorbar")).defaultValue());
    QVERIFY(!form().TrailColour->FadeBox->isChecked());
    QVERIFY(!form().Selection->UnwrapBox->isChecked());
    // What 默认 leaves alone stays typed, in both.
    QCOMPARE(form().LEdit->text(), QStringLiteral("9"));
    QCOMPARE(settings().text(QStringLiteral("stride")), QStringLiteral("9"));
    QVERIFY(settings().isOn(QStringLiteral("inset")));
}

// A data column chosen in 着色 that the listed files no longer carry falls
// back to the files' colours, in the model too.
void TestSettingsBinding::aChoiceNoLongerOfferedLeavesTheModel()
{
    TrailColourGroup &group = *form().TrailColour;
    group.setDataColumns({QStringLiteral("diameter")});
    QVERIFY(chooseByKeys(group.ColourByBox, QStringLiteral("diameter")));
    QCOMPARE(settings().text(QStringLiteral("color-by")), QStringLiteral("diameter"));
    QSignalSpy changed(&form().drawingSettings(), &DrawingSettingsModel::changed);
    group.setDataColumns({});
    QCOMPARE(group.ColourByBox->currentText(), QStringLiteral("file"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!settings().isGiven(QStringLiteral("color-by")));
    QCOMPARE(form().trailColour().colourBy, QStringLiteral("file"));
}

// The picture window's drawing takes the ranges as edited: with the x range
// doubled the beam's last points stand at half their columns. A text that
// does not convert is reported as the fields' texts are.
void TestSettingsBinding::aDrawingTakesTheEditedValue()
{
    listTwoRows(form(), m_data->path());
    AppFixture::typeInto(form().XELEdit, QString::number(2 * PictureSurface::DefaultWidth));
    drawAllUnpaused(form());
    QCOMPARE(picture().pixel(24, 100), fileRgb(0));
    QCOMPARE(picture().pixel(24, 200), fileRgb(1));
    QCOMPARE(columnsOnRow(100, fileRgb(0)), 25);
    QVERIFY(m_app->reports.isEmpty());

    AppFixture::typeInto(form().YSLEdit, QStringLiteral("1-"));
    drawAllUnpaused(form());
    QCOMPARE(m_app->reports, QStringList{"'1-' is not a valid floating point value."});
}

// The options the fields show, given on the command line, build the value
// the model holds: options at their defaults left out alike.
void TestSettingsBinding::modelIsWhatTheCommandLineBuilds()
{
    TForm1 &f = form();
    const QList<std::pair<const char *, QLineEdit *>> typed = {
        {"x-start", f.XSLEdit},      {"sphere-radius", f.SREdit},          {"inset-side", f.SLEdit},
        {"first-step", f.Selection->FirstStepEdit}, {"trail", f.TrailColour->TrailEdit},
        {"title", f.Overlays->TitleEdit},           {"time-label", f.Overlays->TimeEdit},
        {"dt", f.Overlays->DtEdit},
    };
    const QStringList texts = {"0.5", "0.1", "0.3", "2", "10", "Run 1", "t = %g", "0.25"};
    for (qsizetype i = 0; i < typed.size(); ++i)
        AppFixture::typeInto(typed[i].second, texts[i]);
    AppFixture::typeInto(f.TrailColour->RangeLowEdit, QStringLiteral("-1"));
    AppFixture::typeInto(f.TrailColour->RangeHighEdit, QStringLiteral("2"));
    clickCheckBox(f.TrailColour->FadeBox);
    QVERIFY(chooseByKeys(f.TrailColour->ColourByBox, QStringLiteral("speed")));
    QVERIFY(chooseByKeys(f.Selection->PlaneBox, QStringLiteral("xz")));

    DrawingSettings::Options options;
    for (const auto &[name, field] : typed)
        options.append({QString::fromLatin1(name), field->text()});
    options.append({QStringLiteral("color-range"),
                    f.TrailColour->RangeLowEdit->text() + u':' + f.TrailColour->RangeHighEdit->text()});
    options.append({QStringLiteral("fade"), shown(f.TrailColour->FadeBox)});
    options.append({QStringLiteral("color-by"), shown(f.TrailColour->ColourByBox)});
    options.append({QStringLiteral("plane"), shown(f.Selection->PlaneBox)});
    QCOMPARE(settings(), DrawingSettings::fromOptions(options));
    // And what a drawing reads of them follows from it.
    QCOMPARE(f.panelTexts().SREdit, QStringLiteral("0.1"));
    QCOMPARE(f.trailColour().range, std::optional(std::pair(-1.0, 2.0)));
    QVERIFY(m_app->reports.isEmpty());
}

VELLISK_TEST_MAIN(TestSettingsBinding)

} // namespace tst_settingsbinding

#include "tst_settingsbinding.moc"
