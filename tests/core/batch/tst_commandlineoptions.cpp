// The command line is the option table's: --help (and so the manual page)
// lists every row with its value and its default, filled in; each mode
// takes its own rows; and a film left at the table's defaults is the film
// the windows make by default.

#include "TestProgram.h"
#include "CommandLineOptions.h"
#include "FilmOptions.h"
#include "OptionTable.h"
#include "UsageError.h"

#include <QCommandLineParser>
#include <QTest>

namespace tst_commandlineoptions {

// Checks the option table from three sides: the help text built from it, the options a parser
// accepts, and the film settings that come out when no film option is given. The first two tests
// fill a new QCommandLineParser through CommandLineOptions::add, whose mode mask picks the rows.
// The third skips the parser and hands name and value pairs to DrawingSettings::fromOptions, then
// to FilmOptions::film. The tests share no state, so their order does not matter.
class TestCommandLineOptions : public QObject
{
    Q_OBJECT

private slots:
    void helpListsEveryRowWithItsDefault();
    void eachModeTakesItsRows_data();
    void eachModeTakesItsRows();
    void filmDefaultsAreTheFilmSettings();
};

void TestCommandLineOptions::helpListsEveryRowWithItsDefault()
{
    QCommandLineParser parser;
    // Both mode bits are set because the loop below looks for every row of the table, whichever
    // mode it belongs to.
    CommandLineOptions::add(parser, OptionRow::Render | OptionRow::Check);
    // The help wraps its lines, after blanks or commas; the words are what
    // counts.
    const QString help = parser.helpText().simplified();
    // A line broken after a comma gains a blank that the row's text lacks: "a,b" comes back as "a,
    // b". Dropping blanks on both sides makes the two equal.
    const auto unwrapped = [](QString text) { return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); };
    for (const OptionRow &row : OptionTable::rows()) {
        const QString value = row.valueName ? QStringLiteral(" <%1>").arg(QLatin1String(row.valueName)) : QString();
        const QString option = QStringLiteral("--") + row.optionName() + value;
        // The closing blank stops a name from matching the start of a longer one, as --step would
        // in --step-stride.
        QVERIFY2(help.contains(option + QLatin1Char(' ')), qPrintable(option));
        const QString text = row.helpText();
        QVERIFY2(!text.contains(QLatin1Char('{')), qPrintable(text));
        QVERIFY2(unwrapped(help).contains(unwrapped(text)), qPrintable(text));
        // row.help still holds the placeholder that helpText() fills in. The default must also be
        // non-empty, since contains() is true for an empty string.
        if (QByteArray(row.help).contains("{default}"))
            QVERIFY2(text.contains(row.defaultValue()) && !row.defaultValue().isEmpty(), qPrintable(text));
    }
}

void TestCommandLineOptions::eachModeTakesItsRows_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("taken");
    QTest::newRow("render takes a range") << unsigned(OptionRow::Render) << "--x-start=1" << true;
    QTest::newRow("check takes no range") << unsigned(OptionRow::Check) << "--x-start=1" << false;
    QTest::newRow("check takes unwrap") << unsigned(OptionRow::Check) << "--unwrap" << true;
    // The parser splits at the first equals sign, so the value here is "x=a".
    QTest::newRow("check takes columns") << unsigned(OptionRow::Check) << "--columns=x=a" << true;
    QTest::newRow("render takes no points") << unsigned(OptionRow::Render) << "--points" << false;
    QTest::newRow("both take the language") << unsigned(OptionRow::Check) << "--lang=en" << true;
}

void TestCommandLineOptions::eachModeTakesItsRows()
{
    QFETCH(unsigned, mode);
    QFETCH(QString, option);
    QFETCH(bool, taken);
    QCommandLineParser parser;
    CommandLineOptions::add(parser, mode);
    // parse() returns false on an unknown option, where process() would end the program. The first
    // list entry is taken as the program's name.
    QCOMPARE(parser.parse({QStringLiteral("vellisk"), option, QStringLiteral("a.csv")}), taken);
}

void TestCommandLineOptions::filmDefaultsAreTheFilmSettings()
{
    const std::optional<FilmSettings> film =
        FilmOptions::film(DrawingSettings::fromOptions({{QStringLiteral("video"), QStringLiteral("a.mp4")}}));
    // Stops the test here if there is no film, before the optional is dereferenced.
    QVERIFY(film);
    const FilmSettings plain;
    QCOMPARE(film->fps, plain.fps);
    QCOMPARE(film->every, plain.every);
    QCOMPARE(film->scale, plain.scale);
    QCOMPARE(film->size, plain.size);
    QCOMPARE(film->holdSeconds, plain.holdSeconds);
    // The pairs differ from those above in the .gif name and the rate of 60; only a UsageError
    // passes.
    QVERIFY_THROWS_EXCEPTION(UsageError, FilmOptions::film(DrawingSettings::fromOptions(
                                             {{QStringLiteral("video"), QStringLiteral("a.gif")},
                                              {QStringLiteral("fps"), QStringLiteral("60")}})));
}

VELLISK_TEST_GUILESS_MAIN(TestCommandLineOptions)

} // namespace tst_commandlineoptions

#include "tst_commandlineoptions.moc"
