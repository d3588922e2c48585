// The trail and colour options of the command line: their mistakes are
// usage errors, and a colour range is read in single precision.

#include "TestProgram.h"
#include "ColourMap.h"
#include "CommandLineOptions.h"
#include "UsageError.h"

#include <QCommandLineParser>
#include <QTest>

#include <optional>
#include <utility>

namespace tst_trailoptions {

// Feeds command lines to a QCommandLineParser set up by CommandLineOptions::add and checks the
// trail and colour settings that come out, or the UsageError thrown instead. Each test slot runs
// once per row of its _data slot, and both build the arguments with a program name in front, parse
// them, then ask settingsOf(parser).trailColour(). One test compares the ends of a range exactly
// with floats; the other expects either a message naming the option at fault or, for its one good
// row, the full settings.
class TestTrailOptions : public QObject
{
    Q_OBJECT

private slots:
    void colourRangeIsReadInSinglePrecision_data();
    void colourRangeIsReadInSinglePrecision();
    void optionMistakesAreUsageErrors_data();
    void optionMistakesAreUsageErrors();
};

void TestTrailOptions::optionMistakesAreUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The beginning of the expected error text; an empty string marks a row that must be accepted.
    QTest::addColumn<QString>("message");
    // A colour map and its range take effect on a quantity only.
    QTest::newRow("negative trail") << QStringList{"--trail", "-1"} << "--trail";
    QTest::newRow("unknown map") << QStringList{"--color-by", "step", "--colormap", "jet"}
                                 << "--colormap: 'jet' is not one of";
    QTest::newRow("range of one end") << QStringList{"--color-by", "step", "--color-range", "3"}
                                      << "--color-range: '3'";
    QTest::newRow("range upside down") << QStringList{"--color-by", "step", "--color-range", "2:1"}
                                       << "--color-range: '2:1'";
    QTest::newRow("range not numbers") << QStringList{"--color-by", "step", "--color-range", "a:b"}
                                       << "--color-range: 'a:b'";
    QTest::newRow("range of equal ends") << QStringList{"--color-by", "step", "--color-range", "1:1.0"}
                                         << "--color-range: '1:1.0'";
    // Two decimals, one single-precision number, as in every other field.
    QTest::newRow("range equal as read") << QStringList{"--color-by", "step", "--color-range", "16777216:16777217"}
                                         << "--color-range: '16777216:16777217'";
    // 1e39 is a finite double but lies above the largest float, about 3.4e38, so this end has no
    // finite single-precision value.
    QTest::newRow("range beyond single precision") << QStringList{"--color-by", "step", "--color-range", "0:1e39"}
                                                   << "--color-range: '0:1e39'";
    QTest::newRow("good ones") << QStringList{"--trail", "50", "--fade", "--color-by", "speed", "--colormap",
                                              "Gray", "--color-range", "-1.5:2e3"}
                               << QString();
}

void TestTrailOptions::colourRangeIsReadInSinglePrecision_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    QTest::newRow("tenths") << "0.1:0.3" << 0.1f << 0.3f;
    // Above 2^24 = 16777216 neighbouring floats are 2 apart, so both ends are ties: 16777217 goes
    // down to 16777216 and 16777219 up to 16777220, the neighbours with an even significand.
    QTest::newRow("halfway rounds to even") << "16777217:16777219" << 16777216.0f << 16777220.0f;
    QTest::newRow("blanks and signs") << " -2.5e-3 : +7 " << -0.0025f << 7.0f;
}

// Each end is rounded once to the nearest float, as a field's text is, so a
// boundary value gets the colour its float has everywhere.
void TestTrailOptions::colourRangeIsReadInSinglePrecision()
{
    QFETCH(QString, text);
    QFETCH(float, low);
    QFETCH(float, high);
    QCommandLineParser parser;
    CommandLineOptions::add(parser, OptionRow::Render);
    QVERIFY(parser.parse(QStringList{"vellisk", "--color-range", text, "--color-by", "step"}));
    const TrailColourSettings s = CommandLineOptions::settingsOf(parser).trailColour();
    // Returns from the test when the range is empty, so the dereferences below are reached only
    // with a value.
    QVERIFY(s.range);
    // Exactly, not within a tolerance.
    QVERIFY2(s.range->first == double(low), qPrintable(QString::number(s.range->first, 'g', 17)));
    QVERIFY2(s.range->second == double(high), qPrintable(QString::number(s.range->second, 'g', 17)));
}

void TestTrailOptions::optionMistakesAreUsageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QCommandLineParser parser;
    CommandLineOptions::add(parser, OptionRow::Render);
    // Parsing must succeed even for the bad rows: it only matches options with their values, so
    // the mistakes have to surface in the try block below.
    QVERIFY(parser.parse(QStringList{"vellisk"} + arguments));
    try {
        const TrailColourSettings s = CommandLineOptions::settingsOf(parser).trailColour();
        QVERIFY2(message.isEmpty(), "no usage error");
        QCOMPARE(s.trail, (TrailStyle{50, true, false}));
        QCOMPARE(s.colourBy, QString("speed"));
        QCOMPARE(s.colourMap, ColourMap::Name::Grey);
        // Both ends are exactly representable as floats, so comparing with double literals needs
        // no tolerance.
        QCOMPARE(s.range, std::optional(std::pair(-1.5, 2000.0)));
    } catch (const UsageError &e) {
        // Reached with an empty message, the good row was refused, and the test fails showing the
        // error's own text.
        QVERIFY2(!message.isEmpty() && e.message().startsWith(message), qPrintable(e.message()));
    }
}

VELLISK_TEST_MAIN(TestTrailOptions)

} // namespace tst_trailoptions

#include "tst_trailoptions.moc"
