// A drawing's settings built from (name, value) pairs, as the command line
// and the Python module give them: one error type with the options' own
// messages, the needs and conflicts checked before the values, the table's
// defaults those of the value types they fill, and one change signal.

#include "TestProgram.h"
#include "DrawingSettings.h"
#include "DrawingSettingsModel.h"
#include "OptionTable.h"
#include "PlotMap.h"
#include "UsageError.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_drawingsettings {

namespace {

// "name", "value", "name", "value"... as pairs.
DrawingSettings::Options pairsOf(const QStringList &flat)
{
    // A flag is written with an empty value, as in "fade", "", because the list is read strictly
    // two by two. Order and repeats are kept: "trail", "-1", "trail", "5" gives two pairs, which
    // the row on repeated options relies on.
    DrawingSettings::Options options;
    // The test on i + 1 keeps flat[i + 1] inside the list; a last name without a value is dropped,
    // and an empty list gives no pairs.
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        options.append({flat[i], flat[i + 1]});
    return options;
}

} // namespace

// Checks the path from option pairs through DrawingSettings to the views the drawing reads
// (panelTexts(), trailColour(), frameSize()), then the signals of the model that wraps such
// settings, and last the option table's own texts. Each test builds its own settings or model, so
// none depends on another having run. The one link between slots is by name: Qt Test calls
// mistakesAreUsageErrors() once for each row that mistakesAreUsageErrors_data() adds. Since the
// class is declared in a .cpp file, the .moc include at the end is needed for its slots to be
// found.
class TestDrawingSettings : public QObject
{
    Q_OBJECT

private slots:
    void mistakesAreUsageErrors_data();
    void mistakesAreUsageErrors();
    void defaultsAreTheValueTypes();
    void givenValuesReachTheirViews();
    void modelTellsEachChange();
    void fieldTextsAreKeptAsTyped();
    void fieldOptionsReachTheFrame();
    void shownRowsHaveBothCaptions();
    void extendedOptionsExplainThemselves();
};

// An empty message marks a row whose options must be accepted; any other text must match the error
// exactly, so rewording a message in the program means changing its row here. The files column
// holds bare names, and no file is written for them.
void TestDrawingSettings::mistakesAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    const QStringList none;
    QTest::newRow("unknown option") << QStringList{"no-such", ""} << none << "Unknown option 'no-such'";
    QTest::newRow("a mode is no setting") << QStringList{"render", ""} << none << "Unknown option 'render'";
    QTest::newRow("field not a number") << QStringList{"x-start", "a"} << none
                                        << "--x-start: 'a' is not a valid floating point value";
    QTest::newRow("below the least") << QStringList{"snapshots", "0"} << none << "--snapshots: '0' is below 1";
    QTest::newRow("flag with a word") << QStringList{"fade", "yes"} << none << "--fade: 'yes' is not true or false";
    // The video is given only to meet the need of fps. Without it the row would stop at "--fps
    // needs --video", as the next one does, and never reach the range check that 121 fails by one.
    QTest::newRow("whole number out of range") << QStringList{"video", "a.mp4", "fps", "121"} << none
                                               << "--fps: '121' is not a whole number from 1 to 120";
    QTest::newRow("needs") << QStringList{"fps", "10"} << none << "--fps needs --video";
    QTest::newRow("needs one of three") << QStringList{"size", "10x10"} << none
                                        << "--size needs --video, --picture or --snapshots";
    // A flag turned off meets no need.
    QTest::newRow("flag turned off") << QStringList{"colorbar", "top-left", "legend", "false"} << none
                                     << "--colorbar places the colour bar of a quantity or the legend: it needs "
                                        "--color-by with a quantity, or --legend";
    QTest::newRow("flag turned on") << QStringList{"colorbar", "top-left", "legend", "true"} << none << QString();
    QTest::newRow("needs a table among the files")
        << QStringList{"columns", "x=a"} << QStringList{"a.dat"}
        << "--columns names a long table's columns: it needs a .csv, .tsv or .txt table among the files";
    // One table is enough: b.csv meets the need although a.dat beside it does not.
    QTest::newRow("a table among the files") << QStringList{"columns", "x=a"} << QStringList{"a.dat", "b.csv"}
                                             << QString();
    // The picture meets the need of size, which leaves the conflict as the one thing to report.
    QTest::newRow("conflict") << QStringList{"picture", "a.png", "scale", "2", "size", "4x4"} << none
                              << "--scale and --size cannot be combined: --size chooses the enlargement";
    // The error is about the missing color-by and says nothing of 'jet', which shows that needs
    // are checked before the value is looked at.
    QTest::newRow("rules before values") << QStringList{"colormap", "jet"} << none
                                         << "--colormap maps a quantity's values: it needs --color-by step, speed, "
                                            "z or a data column";
    // The texts "1" and "1.0" differ, so this passes only if the ends are compared as numbers.
    QTest::newRow("equal ends") << QStringList{"x-start", "1", "x-end", "1.0"} << none
                                << "--x-start and --x-end are equal";
    // The ends are distinct, but a scale divides pixels by their distance: 4 pixels over 1e-38
    // already make 4e38, above the largest float of about 3.4e38.
    QTest::newRow("inset range beyond the floats")
        << QStringList{"inset-y-start", "0", "inset-y-end", "1e-38"} << none
        << "--inset-y-start and --inset-y-end are too close together: the picture's scale over them is beyond "
           "single precision";
    QTest::newRow("not a colour") << QStringList{"background", "nope"} << none
                                  << "--background: 'nope' is not a colour (a name such as black, or #RRGGBB)";
    // The spaces around the hex value are deliberate: they must not make it invalid.
    QTest::newRow("a colour by its hex") << QStringList{"background", " #102030 "} << none << QString();
    QTest::newRow("y down with the inset")
        << QStringList{"invert-y", "", "inset", ""} << none
        << "--invert-y turns the main field over; the inset keeps y upward: it cannot be combined with --inset";
    QTest::newRow("density scale without density")
        << QStringList{"density-scale", "log"} << none
        << "--density-scale scales the counts of --color-by density: give that too";
    // Here density is given, so the need of the row above is met and the check of the value itself
    // is reached.
    QTest::newRow("unknown density scale") << QStringList{"color-by", "density", "density-scale", "cubic"} << none
                                           << "--density-scale: 'cubic' is not one of linear, log";
    // One row per option that density excludes. Trail and point-size get the value 2, the others
    // an empty text as flags, so that the conflict is what gets reported.
    for (const char *option : {"trail", "fade", "head", "lines", "point-size"})
        QTest::addRow("density with --%s", option)
            << QStringList{"color-by", "density", option, QString(option) == "trail" || QString(option) == "point-size" ? "2" : ""}
            << none
            << QString("--%1 cannot be combined with --color-by density, which counts every point of the drawing on "
                       "its one pixel").arg(option);
    // Density also meets the need that colormap failed in "rules before values".
    QTest::newRow("density counts a quantity's map") << QStringList{"color-by", "density", "colormap", "turbo",
                                                                    "color-range", "1:9"}
                                                     << none << QString();
    QTest::newRow("a line width needs lines") << QStringList{"line-width", "3"} << none
                                              << "--line-width needs --lines";
    QTest::newRow("the last given holds") << QStringList{"trail", "-1", "trail", "5"} << none << QString();
}

void TestDrawingSettings::mistakesAreUsageErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    // Both outcomes are checked: a normal return is right only for a row with an empty message,
    // and a UsageError only with exactly the row's text. An exception of another type is not
    // caught here, so it fails the test.
    try {
        DrawingSettings::fromOptions(pairsOf(options), files);
        QVERIFY2(message.isEmpty(), "no usage error");
    } catch (const UsageError &e) {
        QCOMPARE(e.message(), message);
    }
}

// The table's defaults, read back, are the values the drawing types start
// from: the pictures with no option given are the panel's own.
void TestDrawingSettings::defaultsAreTheValueTypes()
{
    const DrawingSettings s;
    const PanelTexts texts = s.panelTexts();
    const PanelTexts initial;
    // row.field is a pointer to a member of PanelTexts, null for rows that fill no such member.
    // Going through the table means that a newly added row with a field is compared without a
    // change here.
    for (const OptionRow &row : OptionTable::rows()) {
        if (row.field)
            QCOMPARE(texts.*row.field, initial.*row.field);
    }
    QCOMPARE(texts.Unwrap, initial.Unwrap);
    const TrailColourSettings look = s.trailColour();
    const TrailColourSettings plain;
    QCOMPARE(look.trail, plain.trail);
    QCOMPARE(look.colourBy, plain.colourBy);
    QCOMPARE(look.colourMap, plain.colourMap);
    QCOMPARE(look.range, plain.range);
    QCOMPARE(look.overlays.dt, plain.overlays.dt);
    QCOMPARE(look.overlays.corner, plain.overlays.corner);
    QVERIFY(look.overlays.isDefault());
    // Reading the views must not record the defaults as given options.
    QVERIFY(s.options().isEmpty());
}

void TestDrawingSettings::givenValuesReachTheirViews()
{
    const QStringList files{"a.dump"};
    // Some values are written loosely on purpose: " speed " must arrive trimmed and "64X48" with
    // its capital X must be read as 64 by 48. The picture is there because size needs an output.
    const DrawingSettings s = DrawingSettings::fromOptions(
        pairsOf({"x-start", "0.5", "plane", "xz", "unwrap", "", "first-step", "3", "color-by", " speed ",
                 "color-range", "-1:2", "time-label", "t = %g", "dt", "0.25", "picture", "a.png", "size", "64X48"}),
        files);
    const PanelTexts texts = s.panelTexts();
    QCOMPARE(texts.XSLEdit, QString("0.5"));
    // Giving x-start alone leaves the other end at its default.
    QCOMPARE(texts.XELEdit, PanelTexts().XELEdit);
    QCOMPARE(texts.PlaneBox, QString("xz"));
    QCOMPARE(texts.FirstStepEdit, QString("3"));
    QVERIFY(texts.Unwrap);
    const TrailColourSettings look = s.trailColour();
    QCOMPARE(look.colourBy, QString("speed"));
    QCOMPARE(look.range, std::optional(std::pair(-1.0, 2.0)));
    QCOMPARE(look.overlays.timeFormat, QString("t = %g"));
    QCOMPARE(look.overlays.dt, 0.25);
    QCOMPARE(s.frameSize(), std::optional(QSize(64, 48)));
    // What was given is all that is kept: built again from it, the same.
    QCOMPARE(DrawingSettings::fromOptions(s.options(), files), s);
}

void TestDrawingSettings::fieldOptionsReachTheFrame()
{
    const PanelTexts plain = DrawingSettings().panelTexts();
    QCOMPARE(plain.Field, FieldLook());
    const DrawingSettings s = DrawingSettings::fromOptions(
        pairsOf({"background", "black", "no-sphere", "", "x-title", "x (mm)", "y-title", "y (px)", "invert-y", "",
                 "y-start", "0", "y-end", "480"}));
    const PanelTexts texts = s.panelTexts();
    QCOMPARE(texts.Field.background(), QRgb(0xFF000000));
    QVERIFY(!texts.Field.sphere);
    QCOMPARE(texts.Field.xTitle, QString("x (mm)"));
    QCOMPARE(texts.Field.yTitle, QString("y (px)"));
    // y down: the range's start on the top row, its end on the bottom one,
    // each point on the row mirrored from where y up puts it.
    const PlotMap down(810, 683, 0, 810, texts.YSLEdit.toFloat(), texts.YELEdit.toFloat());
    const PlotMap up(810, 683, 0, 810, 0, 480);
    QCOMPARE(down.map(5, 0)->y(), 0);
    // With 480 units over 683 rows, 479.9 falls at 682.86 and so on the last row, 682; 480 itself
    // would give 683, one past it.
    QCOMPARE(down.map(5, 479.9f)->y(), 682);
    // The second argument is each map's start: 480 for y down, since the view hands over the two
    // ends swapped, and 0 for y up. For y = 240 both give 341.5, and the sum is the height, 683.
    // The tolerance allows for float rounding.
    for (const float y : {10.5f, 100.25f, 240.0f, 333.3f})
        QVERIFY(std::abs(double(down.rowValue(y, 480) + up.rowValue(y, 0)) - 683) < 1e-3);
    // Turned off, the range stands as given.
    const DrawingSettings off = DrawingSettings::fromOptions(pairsOf({"invert-y", "false", "y-start", "0"}));
    QCOMPARE(off.panelTexts().YSLEdit, QString("0"));
}

void TestDrawingSettings::modelTellsEachChange()
{
    DrawingSettingsModel model;
    QSignalSpy changed(&model, &DrawingSettingsModel::changed);
    model.set(QStringLiteral("trail"), QStringLiteral("10"));
    model.set(QStringLiteral("trail"), QStringLiteral("10"));
    QCOMPARE(changed.size(), 1);
    // takeFirst() also empties the spy, so the count of 0 further down shows that the refused "-2"
    // sent no signal, just as the text "10" shows that it changed nothing.
    QCOMPARE(changed.takeFirst().at(0).toString(), QString("trail"));
    QVERIFY_THROWS_EXCEPTION(UsageError, model.set(QStringLiteral("trail"), QStringLiteral("-2")));
    QCOMPARE(model.settings().text(QStringLiteral("trail")), QString("10"));
    QCOMPARE(changed.size(), 0);
    // Every option whose value differs, or that is given on one side only,
    // even with the default's own text.
    DrawingSettings other;
    // Unlike setText(), set() keeps the default's own text as a given value, so x-start counts as
    // a difference in assign().
    other.set(QStringLiteral("x-start"), PanelTexts().XSLEdit);
    other.set(QStringLiteral("fade"), QString());
    model.assign(other);
    QStringList names;
    for (const QList<QVariant> &signal : changed)
        names << signal.at(0).toString();
    // Trail is reported although the new settings lack it, and it comes between the two options
    // that were added, not after them.
    QCOMPARE(names, (QStringList{"x-start", "trail", "fade"}));
    changed.clear();
    model.clear(QStringLiteral("fade"));
    // The second clear finds nothing to remove and must stay silent.
    model.clear(QStringLiteral("fade"));
    QCOMPARE(changed.size(), 1);
}

// A field's text is kept unchecked, for the drawing to report; the
// default's own text leaves the option not given.
void TestDrawingSettings::fieldTextsAreKeptAsTyped()
{
    DrawingSettingsModel model;
    QSignalSpy changed(&model, &DrawingSettingsModel::changed);
    // "1-" is what a field holds halfway through typing; fromOptions() refuses a text for x-start
    // that is not a number, while setText() must store it.
    model.setText(QStringLiteral("x-start"), QStringLiteral("1-"));
    QCOMPARE(model.settings().text(QStringLiteral("x-start")), QString("1-"));
    QVERIFY(model.settings().isGiven(QStringLiteral("x-start")));
    model.setText(QStringLiteral("x-start"), QStringLiteral("1-"));
    QCOMPARE(changed.size(), 1);
    model.setText(QStringLiteral("x-start"), PanelTexts().XSLEdit);
    QVERIFY(!model.settings().isGiven(QStringLiteral("x-start")));
    QCOMPARE(changed.size(), 2);
    // This option was not given before, so an empty text changes nothing and sends no signal.
    model.setText(QStringLiteral("color-range"), QString());
    QCOMPARE(changed.size(), 2);
    // Only values go unchecked: a name that is no drawing setting is still an error.
    QVERIFY_THROWS_EXCEPTION(UsageError, model.setText(QStringLiteral("lang"), QStringLiteral("en")));
}

// A field shown in the windows is captioned in both languages, as the
// panel that takes its captions from the table needs.
void TestDrawingSettings::shownRowsHaveBothCaptions()
{
    for (const OptionRow &row : OptionTable::rows()) {
        // Compares emptiness, not text: a row may have no caption at all, but not one in a single
        // language.
        QCOMPARE(row.caption(true).isEmpty(), row.caption(false).isEmpty());
        if (row.preset != OptionRow::Preset::None)
            QVERIFY2(!row.caption(false).isEmpty() && !row.tooltip(true).isEmpty(), row.name);
    }
}

// The extended options' tooltips say more than their captions, in both
// languages, and a unit is given in both or in neither.
void TestDrawingSettings::extendedOptionsExplainThemselves()
{
    const std::vector<const OptionRow *> rows = OptionTable::presetRows(OptionRow::Preset::Groups);
    // Keeps the loop from passing on an empty or shortened list; more rows than 16 are fine.
    QVERIFY(rows.size() >= 16);
    for (const OptionRow *row : rows) {
        // The tooltip must be at least three characters longer than the caption: a caption of 10
        // needs 13 or more, so repeating it with a full stop does not pass.
        for (bool english : {false, true})
            QVERIFY2(row->tooltip(english).size() > row->caption(english).size() + 2, row->name);
        QCOMPARE(row->unitText(true).isEmpty(), row->unitText(false).isEmpty());
    }
}

VELLISK_TEST_GUILESS_MAIN(TestDrawingSettings)

} // namespace tst_drawingsettings

#include "tst_drawingsettings.moc"
