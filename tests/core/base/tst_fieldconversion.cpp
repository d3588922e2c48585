// Conversions of the panel's field texts and the text of the error report.

#include "TestProgram.h"
#include "ErrorMessage.h"
#include "FieldConversion.h"
#include "VelliskError.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <new>
#include <stdexcept>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace tst_fieldconversion {

// Holds the two field conversions to an exact grammar, exact values and exact messages, and the
// error report to its wording. Most tests come as a pair: Qt Test calls the function ending in
// _data first, then runs the test of the same name once for every row, which QFETCH reads by
// column name. Accepted texts are checked by value and refused ones by the whole message, so a
// changed word in a message fails here. Decimal results are compared by bit pattern where rounding
// or the sign of zero matters, through bitsOf.
class TestFieldConversion : public QObject
{
    Q_OBJECT

private slots:
    void integerAccepted_data();
    void integerAccepted();
    void integerRefused_data();
    void integerRefused();

    void decimalAccepted_data();
    void decimalAccepted();
    void decimalRefused_data();
    void decimalRefused();
    void decimalRoundsOnceToNearestFloat_data();
    void decimalRoundsOnceToNearestFloat();
    void decimalIgnoresCommaLocale();

    void reportText_data();
    void reportText();
    void wordsOfAnyError();
};

namespace {

// Copies the float's bytes into an integer of the same size, since == cannot tell the zeros apart:
// 0.0f gives 00000000 and -0.0f gives 80000000, though the two compare equal.
quint32 bitsOf(float f)
{
    quint32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

} // namespace

void TestFieldConversion::integerAccepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");

    QTest::newRow("digits") << "42" << 42;
    QTest::newRow("zero") << "0" << 0;
    // More characters than the ten digits of the largest value, yet accepted: the value decides
    // what is out of range, not the length of the text.
    QTest::newRow("leading zeros") << "000000000000000000017" << 17;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("minus sign") << "-5" << -5;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("leading blanks") << "   7" << 7;
    QTest::newRow("blanks then sign") << "  -12" << -12;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<qint32>::max();
    // The magnitude 2147483648 is one more than the largest qint32, so this text cannot be read as
    // a positive 32-bit number and negated afterwards.
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<qint32>::min();
}

void TestFieldConversion::integerAccepted()
{
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QCOMPARE(FieldConversion::toInteger(text), value);
}

void TestFieldConversion::integerRefused_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("lone plus") << "+";
    QTest::newRow("decimal") << "1.5";
    // Blanks are allowed before an integer but not after it; toDecimal takes them on both sides.
    QTest::newRow("trailing blank") << "7 ";
    QTest::newRow("blank after sign") << "- 7";
    QTest::newRow("two signs") << "--7";
    QTest::newRow("letters after digits") << "12ab";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("hex") << "0x10";
    QTest::newRow("one above largest") << "2147483648";
    QTest::newRow("one below smallest") << "-2147483649";
    // This is 2^32 + 1, which would come out as 1 if the digits were gathered in 32 bits without a
    // range check.
    QTest::newRow("wraps to a small value in 32 bits") << "4294967297";
    QTest::newRow("far beyond 64 bits") << "99999999999999999999999999";
    // Unicode counts this character as a digit, so a test such as QChar::isDigit would let it
    // through; only the ASCII digits may pass.
    QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x91");
    QTest::newRow("tab before digits") << "\t5";
}

void TestFieldConversion::integerRefused()
{
    QFETCH(QString, text);
    // The message quotes the field exactly as typed, blanks included: three blanks give "'   ' is
    // not a valid integer value".
    QCOMPARE(messageOf([&] { FieldConversion::toInteger(text); }),
             QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TestFieldConversion::decimalAccepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");

    QTest::newRow("plain") << "0.75" << 0.75f;
    QTest::newRow("integer") << "3" << 3.0f;
    QTest::newRow("point at end") << "1." << 1.0f;
    QTest::newRow("point first") << ".5" << 0.5f;
    QTest::newRow("plus sign") << "+0.25" << 0.25f;
    QTest::newRow("plus and point first") << "+.5" << 0.5f;
    QTest::newRow("minus sign") << "-0.5" << -0.5f;
    QTest::newRow("exponent") << "1e3" << 1000.0f;
    QTest::newRow("capital exponent") << "2.5E-2" << 0.025f;
    QTest::newRow("exponent plus") << "1.5e+2" << 150.0f;
    QTest::newRow("leading blanks") << "   0.2" << 0.2f;
    QTest::newRow("trailing blanks") << "1.3   " << 1.3f;
    QTest::newRow("blanks both sides") << "  -2e1  " << -20.0f;
    // The decimal text lies slightly below the largest float but nearer to it than to the float
    // beneath, so it has to round up to the limit and not be refused.
    QTest::newRow("largest float") << "3.4028234e38" << std::numeric_limits<float>::max();
    QTest::newRow("smallest subnormal") << "1.4e-45" << std::numeric_limits<float>::denorm_min();
    // Too small is not an error, while too large is: 1e-50 lies far below half the smallest
    // subnormal, about 0.7e-45, and so rounds to zero.
    QTest::newRow("tiny rounds to zero") << "1e-50" << 0.0f;
    QTest::newRow("tiny with long fraction") << "0.00000000000000000000000000000000000000000000000001" << 0.0f;
    // The sign survives the rounding to zero, so the expected bits are 80000000.
    QTest::newRow("negative tiny") << "-1e-60" << -0.0f;
    // A zero mantissa stays zero whatever the exponent, so a large exponent alone is no ground for
    // refusal.
    QTest::newRow("huge exponent on zero") << "0e999999" << 0.0f;
}

void TestFieldConversion::decimalAccepted()
{
    QFETCH(QString, text);
    QFETCH(float, value);
    const float got = FieldConversion::toDecimal(text);
    QCOMPARE(bitsOf(got), bitsOf(value)); // the sign of a zero counts too
}

void TestFieldConversion::decimalRefused_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "  ";
    QTest::newRow("lone minus") << "-";
    QTest::newRow("lone point") << ".";
    QTest::newRow("sign and point") << "-.";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent sign without digits") << "1e+";
    QTest::newRow("exponent without mantissa") << "e5";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("blank inside") << "1 5";
    QTest::newRow("blank after sign") << "- 1";
    QTest::newRow("blank before exponent") << "1 e5";
    QTest::newRow("letters after") << "0.5x";
    QTest::newRow("inf") << "inf";
    QTest::newRow("nan") << "nan";
    QTest::newRow("hex") << "0x1p3";
    QTest::newRow("beyond float range") << "3.5e38";
    QTest::newRow("beyond float range, negative") << "-1e39";
    QTest::newRow("beyond double range") << "1e400";
    // The value is 5e38, above the largest float of about 3.4e38; the range has to be judged on
    // mantissa and exponent together.
    QTest::newRow("huge by its fraction's exponent") << "0.5e39";
    QTest::newRow("huge without exponent")
        << "1000000000000000000000000000000000000000000000000000000000000000000000";
    // The exponent itself overflows a 64-bit integer; if it wrapped round to a small number, the
    // text could pass as an ordinary value.
    QTest::newRow("exponent beyond 64 bits") << "1e99999999999999999999999";
}

void TestFieldConversion::decimalRefused()
{
    QFETCH(QString, text);
    QCOMPARE(messageOf([&] { FieldConversion::toDecimal(text); }),
             QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

void TestFieldConversion::decimalRoundsOnceToNearestFloat_data()
{
    QTest::addColumn<QString>("cases");
    QTest::addColumn<int>("least");
    // The second column is a floor for the number of cases compared, so that a data file cut short
    // or emptied fails the test instead of passing with nothing checked.
    QTest::newRow("published set") << "float32-decimal/cases.txt" << 15000;
    QTest::newRow("edges of the quick ways") << "float32-edges/cases.txt" << 4000;
}

// Rounding twice can miss the nearest float. 1 + 2^-24 + 2^-60 becomes 1 + 2^-24 as a double, a
// tie that then goes to the even float 1, whereas the float nearest to the text is 1 + 2^-23.
void TestFieldConversion::decimalRoundsOnceToNearestFloat()
{
    QFETCH(QString, cases);
    QFETCH(int, least);
    // Fields share the data files' rule: the text goes straight to the nearest
    // float, never through double first.
    QFile file(QStringLiteral(VELLISK_TEST_DATA "/") + cases);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int checked = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // A line holds the expected float's bits in hexadecimal, a blank, then the decimal text:
        // "3f800000 1" asks that "1" give 1.0f. Lines without a blank are passed over and not
        // counted.
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        const quint32 expected = line.left(blank).toUInt(nullptr, 16);
        const QString text = QString::fromLatin1(line.mid(blank + 1));
        const quint32 got = bitsOf(FieldConversion::toDecimal(text));
        if (got != expected)
            QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3")
                                 .arg(text)
                                 .arg(got, 8, 16, QLatin1Char('0'))
                                 .arg(expected, 8, 16, QLatin1Char('0'))));
        ++checked;
    }
    QVERIFY(checked > least);
}

void TestFieldConversion::decimalIgnoresCommaLocale()
{
    // A desktop session in a comma locale must not change what a field means.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString localeName = QStringLiteral("de_DE.UTF-8");
    QProcess localedef;
    // Builds the locale in the scratch folder, so the test does not depend on which locales are
    // installed. Where localedef cannot be started or fails, the test is skipped.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     dir.filePath(localeName)});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        QSKIP("no comma locale can be built here");
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // The C library looks in LOCPATH for compiled locales, so it has to be set before the locale
    // is selected.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const bool switched = std::setlocale(LC_NUMERIC, localeName.toLatin1().constData()) != nullptr;
    // Set up before the skip below, so the locale and LOCPATH are put back on each way out,
    // including a failed QCOMPARE, which returns early. A null old value means the variable was
    // not set at all, which differs from set but empty.
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_NUMERIC, oldNumeric.c_str());
        if (oldLocPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldLocPath);
    });
    if (!switched)
        QSKIP("the comma locale cannot be selected");
    // Without a comma in force here, the checks that follow would prove nothing about locales.
    QCOMPARE(*std::localeconv()->decimal_point, ',');

    // In this locale strtof would stop at the point and read 1, and it would take "1,5" as 1.5;
    // the field's meaning has to be the reverse.
    QCOMPARE(FieldConversion::toDecimal(QStringLiteral("1.5")), 1.5f);
    QCOMPARE(messageOf([] { FieldConversion::toDecimal(QStringLiteral("1,5")); }),
             QStringLiteral("'1,5' is not a valid floating point value"));
    QCOMPARE(messageOf([] { FieldConversion::toDecimal(QStringLiteral("0.5e39")); }),
             QStringLiteral("'0.5e39' is not a valid floating point value"));
    QCOMPARE(FieldConversion::toDecimal(QStringLiteral("0.5e-50")), 0.0f);
}

void TestFieldConversion::reportText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty stays empty") << "" << "";
    QTest::newRow("letter gets a full stop") << "Division by zero" << "Division by zero.";
    QTest::newRow("conversion message") << "'' is not a valid integer value" << "'' is not a valid integer value.";
    QTest::newRow("full stop kept single") << "Cannot create file a.jpg." << "Cannot create file a.jpg.";
    // The rows fix the rule by the last character: a full stop is added when its code is above
    // that of '.' (0x2E). ')' is 0x29, the apostrophe 0x27 and '-' 0x2D, so they get none; '/' is
    // 0x2F and gets one.
    QTest::newRow("closing parenthesis sorts before '.'") << "failed (x)" << "failed (x)";
    QTest::newRow("apostrophe sorts before '.'") << "bad 'x'" << "bad 'x'";
    QTest::newRow("hyphen sorts before '.'") << "a-" << "a-";
    QTest::newRow("slash sorts after '.'") << "Cannot create file /tmp/" << "Cannot create file /tmp/.";
    QTest::newRow("digit") << "code 7" << "code 7.";
    QTest::newRow("non-Latin letter") << QString::fromUtf8("文件") << QString::fromUtf8("文件.");
}

void TestFieldConversion::reportText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(VelliskError::reportText(message), shown);
}

// The command line and the windows word every error alike, out of memory
// included.
void TestFieldConversion::wordsOfAnyError()
{
    QCOMPARE(VelliskError::messageOf(VelliskError(QStringLiteral("Cannot create file a.jpg"))),
             QStringLiteral("Cannot create file a.jpg"));
    QCOMPARE(VelliskError::messageOf(std::bad_alloc()), QStringLiteral("Out of memory"));
    // This type derives from std::bad_alloc, so it gets the same words; its own what() text
    // depends on the standard library.
    QCOMPARE(VelliskError::messageOf(std::bad_array_new_length()), QStringLiteral("Out of memory"));
    QCOMPARE(VelliskError::messageOf(std::runtime_error("disk on fire")), QStringLiteral("disk on fire"));
}

VELLISK_TEST_MAIN(TestFieldConversion)

} // namespace tst_fieldconversion

#include "tst_fieldconversion.moc"
