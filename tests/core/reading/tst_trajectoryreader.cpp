/*
 * Feeds text of numbers to a TrajectoryReader, from stored fixtures, generated files or memory,
 * and checks the floats it stores, the state it ends in and what it tells about the place it
 * stopped. Destinations start at the sentinel U in most tests, so a value the reader left alone
 * can be told from one it stored. Several tests repeat the same text with blocks down to one byte,
 * because a number, a line break or a byte-order mark may be split between two blocks. Other tests
 * bound the amount read and cover names that are no regular file and reads that fail.
 */
#include "TestProgram.h"
#include "TestFiles.h"
#include "FileCheck.h"
#include "TrajectoryReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace tst_trajectoryreader {

using State = TrajectoryReader::State;
using Point = std::array<float, 3>;
using Points = std::vector<Point>;

} // namespace tst_trajectoryreader
// The macro specialises a Qt template and has to stand at global scope, so the namespace closes
// before it and opens again after it. With it, Points and State can be column types in the data
// tables below.
Q_DECLARE_METATYPE(tst_trajectoryreader::Points)
Q_DECLARE_METATYPE(TrajectoryReader::State)
namespace tst_trajectoryreader {

namespace {

// Marks a destination the reader must not have touched; no fixture holds it.
constexpr float U = -777.0f;
constexpr float Inf = std::numeric_limits<float>::infinity();

// The directory macro must expand to a string literal, since it is joined to "/reader/" at compile
// time.
QString readerData(const QString &name)
{
    return QStringLiteral(VELLISK_TEST_DATA "/reader/") + name;
}

// Nine significant digits tell any two different floats apart, and the hexadecimal bits after them
// show the sign of a zero or the kind of NaN: -0 appears as 80000000.
QString describe(const Point &p)
{
    return QStringLiteral("(%1 %2 %3 | %4 %5 %6)")
        .arg(double(p[0]), 0, 'g', 9).arg(double(p[1]), 0, 'g', 9).arg(double(p[2]), 0, 'g', 9)
        .arg(std::bit_cast<quint32>(p[0]), 8, 16, QLatin1Char('0'))
        .arg(std::bit_cast<quint32>(p[1]), 8, 16, QLatin1Char('0'))
        .arg(std::bit_cast<quint32>(p[2]), 8, 16, QLatin1Char('0'));
}

// Bit for bit, so that -0 and 0 differ.
bool samePoint(const Point &a, const Point &b)
{
    for (int i = 0; i < 3; ++i) {
        // Comparing bits also lets a NaN match the same NaN, which == would not.
        if (std::bit_cast<quint32>(a[i]) != std::bit_cast<quint32>(b[i]))
            return false;
    }
    return true;
}

// Row k reads "k k.25 -k", so row 3 is "3 3.25 -3". Whole numbers and quarters of this size are
// exact in a float, which is why firstPoints() can compare with ==.
QByteArray numberedRows(int count)
{
    QByteArray rows;
    for (int k = 0; k < count; ++k)
        rows += QByteArray::number(k) + ' ' + QByteArray::number(k) + ".25 -" + QByteArray::number(k) + '\n';
    return rows;
}

} // namespace

// QtTest pairs a test with its table by name: fixtures_data() runs first, then fixtures() once for
// each row it added. A renamed slot therefore needs its _data partner renamed too.
class TrajectoryReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void firstPoints_data();
    void firstPoints();
    void notRegularFile_data();
    void notRegularFile();
    void conversion_data();
    void conversion();
    void decimalSuite_data();
    void decimalSuite();
    void stopInfo_data();
    void stopInfo();
    void byteOrderMark_data();
    void byteOrderMark();
    void readErrorIsTold();
};

// The number of expected points is also the number of reads made. Rows usually list a point more
// than the file holds, to show what a read past the end or after a failure leaves behind.
void TrajectoryReaderTest::fixtures_data()
{
    QTest::addColumn<QString>("file");
    // The destinations after each ReadPoint; the same three floats are reused
    // from call to call, as the single-trajectory animation does.
    QTest::addColumn<Points>("expected");
    QTest::addColumn<State>("finalState");

    // The file holds two points; the third entry repeats the second because a read at the end of
    // the data stores nothing.
    const Points twoRows = {{0.5f, 1.25f, -2}, {3, 4, 5}, {3, 4, 5}};
    QTest::newRow("LF") << "rows-lf.dat" << twoRows << State::Ended;
    QTest::newRow("CR LF") << "rows-crlf.dat" << twoRows << State::Ended;
    QTest::newRow("no final newline") << "rows-no-final-newline.dat" << twoRows << State::Ended;
    QTest::newRow("spaces, tabs, numbers across lines") << "rows-spaced.dat" << twoRows << State::Ended;

    // For k = 0 the expected z is -0, not 0, and the bitwise comparison insists on it. The two
    // copies pushed after the loop stand for reads 11 and 12, past the last row.
    Points ten;
    for (int k = 0; k < 10; ++k)
        ten.push_back({float(k), k + 0.5f, -float(k)});
    ten.push_back(ten.back());
    ten.push_back(ten.back());
    QTest::newRow("ten rows, then the last point kept") << "ten-rows.dat" << ten << State::Ended;

    // The second read finds 4 and 5 but no third number, so z keeps the 3 of the first point.
    // Running out of numbers inside a point still counts as Ended, not Failed.
    QTest::newRow("last row x y only")
        << "last-row-xy.dat" << Points{{1, 2, 3}, {4, 5, 3}, {4, 5, 3}} << State::Ended;
    QTest::newRow("empty") << "empty.dat" << Points{{U, U, U}, {U, U, U}} << State::Ended;
    QTest::newRow("whitespace only")
        << "whitespace-only.dat" << Points{{U, U, U}, {U, U, U}} << State::Ended;
    // Text that is no number stores 0 in the destination being read and stops the reader: x
    // becomes 0, y and z stay U, and the second read changes nothing.
    QTest::newRow("header row") << "header-row.dat" << Points{{0, U, U}, {0, U, U}} << State::Failed;
    // The comma ends the number before it and cannot start another, so x gets its 0, y the 0 of
    // the failure, and z is untouched.
    QTest::newRow("decimal comma")
        << "decimal-comma.dat" << Points{{0, 0, U}, {0, 0, U}} << State::Failed;
    // Line ends do not delimit points. Eight numbers in two rows give (1 2 3), (4 5 6), then 7 and
    // 8 with the old z of 6.
    QTest::newRow("four numbers a row shift the points")
        << "four-numbers.dat" << Points{{1, 2, 3}, {4, 5, 6}, {7, 8, 6}} << State::Ended;
    QTest::newRow("number forms")
        << "forms.dat" << Points{{1, -0.5f, 7}, {1000, 0.001f, 250}, {1000, 0.001f, 250}}
        << State::Ended;
    QTest::newRow("numbers without whitespace between")
        << "glued.dat" << Points{{1.5f, -2.5f, 1.5f}, {0.5f, -2.5f, 1.5f}} << State::Ended;
    // A number cut short after its exponent letter stores 0 like any other non-number.
    QTest::newRow("exponent without digit")
        << "exponent-without-digit.dat" << Points{{1, 2, 3}, {4, 5, 0}, {4, 5, 0}} << State::Failed;
    QTest::newRow("0x1A ends the data, also inside a number")
        << "end-of-file-mark.dat" << Points{{1, 2, 3}, {4, 5, 6}, {4, 5, 6}} << State::Ended;
    QTest::newRow("UTF-8 byte-order mark before CR LF rows")
        << "byte-order-mark.dat" << Points{{0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f}, {0.5f, 0.6f, 0.7f}}
        << State::Ended;
    QTest::newRow("non-ASCII bytes")
        << "non-ascii.dat" << Points{{1, 2, 3}, {4, 5, 0}, {4, 5, 0}} << State::Failed;
    // Overflow gives an infinity (the pixel mapping drops it), underflow the
    // correctly rounded tiny value with its sign.
    QTest::newRow("beyond single precision")
        << "out-of-range.dat"
        << Points{{Inf, -Inf, FLT_MAX}, {0.0f, -0.0f, std::numeric_limits<float>::denorm_min()},
                  {0.0f, -0.0f, std::numeric_limits<float>::denorm_min()}}
        << State::Ended;
}

void TrajectoryReaderTest::fixtures()
{
    QFETCH(QString, file);
    QFETCH(Points, expected);
    QFETCH(State, finalState);

    TrajectoryReader reader(readerData(file));
    // The point is set up once, outside the loop. Resetting it for each read would break the rows
    // that expect values kept from the read before.
    Point p = {U, U, U};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        reader.ReadPoint(p[0], p[1], p[2]);
        QVERIFY2(samePoint(p, expected[i]),
                 qPrintable(QStringLiteral("read %1: got %2, expected %3")
                                .arg(i + 1).arg(describe(p), describe(expected[i]))));
    }
    QCOMPARE(reader.state(), finalState);
}

void TrajectoryReaderTest::firstPoints_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("fileSize");

    // A fileSize of 0 leaves the file as written. With 801 rows the data ends right after the last
    // point asked for; 900 rows leave more behind it.
    QTest::newRow("801 rows") << 801 << qint64(0);
    QTest::newRow("900 rows") << 900 << qint64(0);
    QTest::newRow("801 rows, then a 1 GB sparse hole") << 801 << (qint64(1) << 30);
}

// Only the first 801 points are ever asked for, and the reader must not read
// further than the block holding them.
void TrajectoryReaderTest::firstPoints()
{
    QFETCH(int, rows);
    QFETCH(qint64, fileSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rows.dat"));
    QVERIFY(writeFile(path, numberedRows(rows)));
    // Growing the file appends zero bytes that a sparse file need not store, so a reader that went
    // on to the end would have a gigabyte to get through.
    if (fileSize > 0)
        QVERIFY(QFile::resize(path, fileSize));

    TrajectoryReader reader(path);
    float x = U, y = U, z = U;
    for (int k = 0; k < 801; ++k) {
        reader.ReadPoint(x, y, z);
        QVERIFY2(x == float(k) && y == k + 0.25f && z == -float(k), qPrintable(QString::number(k)));
    }
    // Still Good even with exactly 801 rows: the reader learns of the end only when it looks for
    // another number.
    QCOMPARE(reader.state(), State::Good);
    QCOMPARE(reader.numbersRead(), 801 * 3);
    QVERIFY(reader.bytesRead() <= qint64(TrajectoryReader::DefaultBlockSize));
}

// The temporary folder does not exist yet when this table is built, so "@dir" and "@fifo" are
// placeholders that the test replaces with real paths.
void TrajectoryReaderTest::notRegularFile_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("missing") << "@dir/missing.dat";
    QTest::newRow("empty name") << "";
    QTest::newRow("folder") << "@dir";
    QTest::newRow("FIFO without writer") << "@fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/null") << "/dev/null";
    // Cut at the NUL the name would open an existing file.
    QTest::newRow("name with NUL") << readerData(QStringLiteral("rows-lf.dat")) + QChar(0) + QStringLiteral("x");
}

void TrajectoryReaderTest::notRegularFile()
{
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An ordinary open of a FIFO for reading waits until a writer comes, so a reader that did not
    // guard against it would hang here instead of failing.
    if (name == QLatin1String("@fifo")) {
        name = dir.filePath(QStringLiteral("pipe.dat"));
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    }
    name.replace(QLatin1String("@dir"), dir.path());

    TrajectoryReader reader(name);
    Point p = {U, U, U};
    reader.ReadPoint(p[0], p[1], p[2]);
    reader.ReadPoint(p[0], p[1], p[2]);
    // A file that could not be opened stores nothing at all, unlike text that is no number, which
    // stores a 0. Both end as Failed, and openFailed tells them apart.
    QVERIFY2(samePoint(p, {U, U, U}), qPrintable(describe(p)));
    QCOMPARE(reader.state(), State::Failed);
    QVERIFY(reader.stopInfo().openFailed);
    QCOMPARE(reader.bytesRead(), 0);
}

void TrajectoryReaderTest::conversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint32>("bits");

    QTest::newRow("negative zero") << QByteArray("-0") << 0x80000000u;
    // Zero digits stay zero whatever the exponent, while the next rows need an exponent too large
    // for an integer to saturate to infinity or zero rather than wrap round.
    QTest::newRow("zero with a huge exponent") << QByteArray("0.000e999999999999") << 0x00000000u;
    QTest::newRow("exponent past 64 bits") << QByteArray("1e99999999999999999999999999") << 0x7f800000u;
    QTest::newRow("negative exponent past 64 bits")
        << QByteArray("-1e-99999999999999999999999999") << 0x80000000u;
    QTest::newRow("exponent with leading zeros") << QByteArray("1e-000000000000000000000000000001")
                                                 << 0x3dcccccdu;
    // These two texts differ by one in the last digit. The one ending in 8 is exactly halfway
    // between the largest float and 2^128, and a tie goes to the even side, here infinity; the one
    // ending in 7 lies just below and rounds down.
    QTest::newRow("largest float") << QByteArray("3.40282356779733661637539395458142568447e38")
                                   << 0x7f7fffffu;
    QTest::newRow("halfway above largest float rounds to infinity")
        << QByteArray("3.40282356779733661637539395458142568448e38") << 0x7f800000u;
    // This is 2^-150 written out in full, halfway between 0 and the smallest subnormal 2^-149. The
    // tie goes to 0, and one more digit at the end, 6251 for 625, tips it to bits 00000001.
    const QByteArray halfSmallest = "7.00649232162408535461864791644958065640130970938257885878534141944"
                                    "895541342930300743319094181060791015625e-46";
    QTest::newRow("half the smallest subnormal ties to zero") << halfSmallest << 0x00000000u;
    QTest::newRow("just above half the smallest subnormal")
        << QByteArray(halfSmallest).replace("625e", "6251e") << 0x00000001u;
    QTest::newRow("subnormal") << QByteArray("1e-40") << 0x000116c2u;
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even 16777216.
    QTest::newRow("eight digits past 2^24") << QByteArray("16777217") << 0x4b800000u;

    // Digit strings far longer than what is kept must still round as a whole.
    const QByteArray tie = "1.000000059604644775390625"; // halfway between 1 and its successor
    QTest::newRow("tie") << tie << 0x3f800000u;
    QTest::newRow("tie, 1000 zeros") << tie + QByteArray(1000, '0') << 0x3f800000u;
    QTest::newRow("tie, 1000 zeros, then 1") << tie + QByteArray(1000, '0') + '1' << 0x3f800001u;
    QTest::newRow("just below tie, 1000 nines")
        << QByteArray("1.000000059604644775390624") + QByteArray(1000, '9') << 0x3f800000u;
    // The exponent moves the point back by 1001 digits, giving 16777217 plus 1e-1001. That last
    // digit alone breaks the tie upwards to 16777218, while the next row, with a zero in its
    // place, stays a tie.
    QTest::newRow("integer tie, 1000 zeros, then 1")
        << "16777217" + QByteArray(1000, '0') + "1e-1001" << 0x4b800001u;
    QTest::newRow("integer tie, 1001 zeros")
        << "16777217" + QByteArray(1001, '0') + "e-1001" << 0x4b800000u;
    QTest::newRow("10000 digits of a third") << "0." + QByteArray(10000, '3') << 0x3eaaaaabu;
    // The 1 stands at decimal place 10001, so an exponent of 10010 makes it 1e9. Leading zeros
    // must be counted for the scale though they are no significant digits.
    QTest::newRow("10000 leading zeros") << "0." + QByteArray(10000, '0') + "1e10010" << 0x4e6e6b28u;
    QTest::newRow("10000 integer digits") << "1" + QByteArray(9999, '0') + "e-9999" << 0x3f800000u;
}

void TrajectoryReaderTest::conversion()
{
    QFETCH(QByteArray, text);
    QFETCH(quint32, bits);

    for (std::size_t blockSize : {TrajectoryReader::DefaultBlockSize, std::size_t(1)}) {
        // The 7 on the next line lands in y only if the number before it was consumed to its last
        // character. No third number follows, so the search for z brings the state to Ended.
        auto reader = TrajectoryReader::fromBytes(text + "\n7", blockSize);
        float x = U, y = U, z = U;
        reader->ReadPoint(x, y, z);
        QCOMPARE(std::bit_cast<quint32>(x), bits);
        QCOMPARE(y, 7.0f); // the number ended where it should
        QCOMPARE(reader->state(), State::Ended);
    }
}

void TrajectoryReaderTest::decimalSuite_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<int>("blockSize");

    QTest::newRow("file") << true << int(TrajectoryReader::DefaultBlockSize);
    // Small blocks split numbers at every possible place.
    QTest::newRow("7-byte blocks") << false << 7;
    QTest::newRow("1-byte blocks") << false << 1;
}

// Every text of the public test set, three to a row, must read as its exact bits.
void TrajectoryReaderTest::decimalSuite()
{
    QFETCH(bool, fromFile);
    QFETCH(int, blockSize);

    QFile cases(QStringLiteral(VELLISK_TEST_DATA "/float32-decimal/cases.txt"));
    QVERIFY(cases.open(QIODevice::ReadOnly));
    std::vector<quint32> bits;
    QList<QByteArray> texts;
    QByteArray content;
    while (!cases.atEnd()) {
        const QByteArray line = cases.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype space = line.indexOf(' ');
        // Each line is eight hexadecimal digits of the expected bits, a space, and the decimal
        // text.
        QVERIFY(space == 8);
        bool ok = false;
        bits.push_back(line.left(space).toUInt(&ok, 16));
        QVERIFY(ok);
        texts.append(line.mid(space + 1));
        content += texts.back() + (texts.size() % 3 == 0 ? '\n' : ' ');
    }
    // The exact count keeps a shortened case file from passing unnoticed.
    QCOMPARE(texts.size(), 15269);

    QTemporaryDir dir;
    // Declared after the folder, so the reader is destroyed before the folder and its file are
    // removed.
    std::unique_ptr<TrajectoryReader> reader;
    if (fromFile) {
        const QString path = dir.filePath(QStringLiteral("cases.dat"));
        QVERIFY(writeFile(path, content));
        reader = std::make_unique<TrajectoryReader>(path);
    } else {
        reader = TrajectoryReader::fromBytes(content, std::size_t(blockSize));
    }

    // Reads go three at a time and 15269 leaves a remainder of 2, so the last call also passes a z
    // beyond the cases. Two spare floats cover any remainder, and numbersRead() must not count the
    // one that found nothing.
    std::vector<float> values(bits.size() + 2);
    for (std::size_t i = 0; i < bits.size(); i += 3)
        reader->ReadPoint(values[i], values[i + 1], values[i + 2]);
    QCOMPARE(reader->numbersRead(), qint64(bits.size()));

    int wrong = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        const quint32 got = std::bit_cast<quint32>(values[i]);
        // The count goes up for each mismatch, but only the first ten are printed.
        if (got != bits[i] && ++wrong <= 10)
            qWarning("%s: got %08x, expected %08x", texts[qsizetype(i)].constData(), got, bits[i]);
    }
    QCOMPARE(wrong, 0);
}

// Lines and columns count from 1, and the text runs from the start of what could not be read to
// the next whitespace, at most 40 bytes. In "0,5 1,5" the 0 is read and reading stops at column 2
// with ",5".
void TrajectoryReaderTest::stopInfo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("header row") << QByteArray("x y z\n1 2 3\n") << qint64(1) << qint64(1) << QByteArray("x");
    QTest::newRow("word on a CR LF line")
        << QByteArray("1 2 3\r\n4 5 abc,def\r\n") << qint64(2) << qint64(5) << QByteArray("abc,def");
    QTest::newRow("decimal comma") << QByteArray("0,5 1,5\n") << qint64(1) << qint64(2) << QByteArray(",5");
    QTest::newRow("exponent without digit")
        << QByteArray("1 2\n\n  3e+ 4\n") << qint64(3) << qint64(3) << QByteArray("3e+");
    QTest::newRow("lone CR is no line break")
        << QByteArray("1\r2 ?\n") << qint64(1) << qint64(5) << QByteArray("?");
    QTest::newRow("lone sign at end of data")
        << QByteArray("1 2 3 4 -") << qint64(1) << qint64(9) << QByteArray("-");
    QTest::newRow("text ends at 0x1A") << QByteArray("1 2 3 4 5 x\x1ay") << qint64(1) << qint64(11)
                                       << QByteArray("x");
    QTest::newRow("long word cut to 40 bytes")
        << QByteArray(60, 'a') << qint64(1) << qint64(1) << QByteArray(40, 'a');
    // The failure shows only at the end, after the "e", yet the text kept is the first 40 digits.
    // With one-byte blocks the reader must have held on to the start of the number by then.
    QTest::newRow("long number without exponent digit cut to 40 bytes")
        << "7\n" + QByteArray(50, '1') + "e" << qint64(2) << qint64(1) << QByteArray(40, '1');
}

void TrajectoryReaderTest::stopInfo()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, line);
    QFETCH(qint64, column);
    QFETCH(QByteArray, text);

    // Small blocks split the offending text and the lines before it.
    for (std::size_t blockSize : {TrajectoryReader::DefaultBlockSize, std::size_t(1), std::size_t(3)}) {
        auto reader = TrajectoryReader::fromBytes(content, blockSize);
        float x, y, z;
        // The limit of ten reads ends the loop even if the state never leaves Good; the comparison
        // with Failed below then reports it.
        for (int i = 0; i < 10 && reader->state() == State::Good; ++i)
            reader->ReadPoint(x, y, z);
        const TrajectoryReader::StopInfo info = reader->stopInfo();
        QCOMPARE(info.state, State::Failed);
        QVERIFY(!info.openFailed);
        QCOMPARE(info.line, line);
        QCOMPARE(info.column, column);
        QCOMPARE(info.text, text);
    }
}

void TrajectoryReaderTest::byteOrderMark_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Points>("expected"); // every point read, the failing one included
    QTest::addColumn<State>("finalState");
    QTest::addColumn<qint64>("column"); // where reading failed, on line 1
    QTest::addColumn<QByteArray>("text");

    // The mark is joined to the following text with + because a hexadecimal escape takes in every
    // hex digit after it: written in one literal, "\xBF" followed by "1" would be a single escape
    // too large for a char.
    const QByteArray mark("\xEF\xBB\xBF");
    QTest::newRow("mark, then rows") << mark + "0.2 0.3 0.4\n5 6 7\n"
                                     << Points{{0.2f, 0.3f, 0.4f}, {5, 6, 7}} << State::Ended << qint64(0)
                                     << QByteArray();
    QTest::newRow("mark alone") << mark << Points{} << State::Ended << qint64(0) << QByteArray();
    QTest::newRow("mark, then a number without a newline")
        << mark + "1 2 3" << Points{{1, 2, 3}} << State::Ended << qint64(0) << QByteArray();
    // Columns count from after the mark, as an editor shows them.
    QTest::newRow("mark, then a header row")
        << mark + "x y z\n1 2 3\n" << Points{{0, U, U}} << State::Failed << qint64(1) << QByteArray("x");
    QTest::newRow("mark, then text after a number")
        << mark + "1 2 abc\n" << Points{{1, 2, 0}} << State::Failed << qint64(5) << QByteArray("abc");
    // Only one mark, and only at the very start, is left out.
    QTest::newRow("two marks") << mark + mark + "1 2 3\n" << Points{{0, U, U}} << State::Failed << qint64(1)
                               << mark + "1";
    // After the first number the mark is ordinary text: y gets the 0 of the failure, z stays U,
    // and the text told includes the mark's three bytes.
    QTest::newRow("mark after a number")
        << "1 " + mark + "2 3\n" << Points{{1, 0, U}} << State::Failed << qint64(3) << mark + "2";
    QTest::newRow("first two bytes of a mark")
        << QByteArray("\xEF\xBB") + "1 2 3\n" << Points{{0, U, U}} << State::Failed << qint64(1)
        << QByteArray("\xEF\xBB") + "1";
    QTest::newRow("first byte of a mark alone")
        << QByteArray("\xEF") << Points{{0, U, U}} << State::Failed << qint64(1) << QByteArray("\xEF");
}

// The mark is left out whatever the blocks the data comes in, and from a file
// as from memory.
void TrajectoryReaderTest::byteOrderMark()
{
    QFETCH(QByteArray, content);
    QFETCH(Points, expected);
    QFETCH(State, finalState);
    QFETCH(qint64, column);
    QFETCH(QByteArray, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("marked.dat"));
    QVERIFY(writeFile(path, content));

    std::vector<std::size_t> blockSizes{TrajectoryReader::DefaultBlockSize};
    // Blocks of one and two bytes split the three-byte mark itself; the larger ones move the
    // boundary through the numbers behind it.
    for (std::size_t size = 1; size <= 8; ++size)
        blockSizes.push_back(size);
    for (std::size_t blockSize : blockSizes) {
        for (const bool fromFile : {false, true}) {
            if (fromFile && blockSize != TrajectoryReader::DefaultBlockSize)
                continue; // a file's blocks are the default ones, or the file's size
            const QString where = QStringLiteral("block size %1%2").arg(blockSize).arg(fromFile ? ", file" : "");
            auto reader = fromFile ? std::make_unique<TrajectoryReader>(path)
                                   : TrajectoryReader::fromBytes(content, blockSize);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // Unlike in fixtures(), the point is reset before each read, so a destination left
                // alone shows as U and not as an earlier value.
                Point p = {U, U, U};
                reader->ReadPoint(p[0], p[1], p[2]);
                QVERIFY2(samePoint(p, expected[i]), qPrintable(QStringLiteral("%1, read %2: got %3, expected %4")
                                                                   .arg(where).arg(i + 1)
                                                                   .arg(describe(p), describe(expected[i]))));
            }
            // One more read than the table lists. After complete points it is the one that meets
            // the end and turns the state to Ended; after a failure it shows that nothing more is
            // stored.
            Point p = {U, U, U};
            reader->ReadPoint(p[0], p[1], p[2]);
            QVERIFY2(samePoint(p, {U, U, U}), qPrintable(where));
            QVERIFY2(reader->state() == finalState, qPrintable(where));
            const TrajectoryReader::StopInfo info = reader->stopInfo();
            QVERIFY(!info.openFailed);
            if (finalState == State::Failed) {
                QCOMPARE(info.line, qint64(1));
                QVERIFY2(info.column == column, qPrintable(where + QStringLiteral(": column %1").arg(info.column)));
                QVERIFY2(info.text == text, qPrintable(where + QStringLiteral(": ") + QString::fromLatin1(info.text)));
            }
            // Every byte is taken, the mark's too, and none twice.
            QVERIFY2(reader->bytesRead() <= content.size(), qPrintable(where));
        }
    }
}

// A read that fails ends the data as the reader's states have it, and the
// file check says so instead of "end of data". The process's own memory
// from address 0 is a regular file whose every read fails (EIO).
void TrajectoryReaderTest::readErrorIsTold()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("memory.dat"));
    // The link gives the process's memory an ordinary name in the temporary folder, which both the
    // reader here and the file check below then open for themselves.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), name));
    TrajectoryReader reader(name);
    float x = 0, y = 0, z = 0;
    reader.ReadPoint(x, y, z);
    // The state alone cannot tell a failed read from a normal end of data; readError in the stop
    // info does.
    QCOMPARE(reader.state(), TrajectoryReader::State::Ended);
    QCOMPARE(reader.stopInfo().readError, EIO);
    QCOMPARE(FileCheck::check(name).stopReason,
             QStringLiteral("the data ends at a read error after 0 bytes: Input/output error"));
}

// The class with Q_OBJECT is defined in a source file, so the .moc included at the end supplies
// its meta-object code and has to come after the class definition.
VELLISK_TEST_APPLESS_MAIN(TrajectoryReaderTest)

} // namespace tst_trajectoryreader

#include "tst_trajectoryreader.moc"
