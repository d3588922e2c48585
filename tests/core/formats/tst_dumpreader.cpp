/*
 * Checks how LAMMPS dump text becomes particle tables: ordering by id, scaled coordinates, step
 * selection, optional items, gzip input and the errors for malformed text. Most tests build their
 * text with snapshot and pass it to readDump, which feeds it through TextBlocks to a DumpReader
 * under the name a.dump. Several repeat a read with blocks of a few bytes, so that lines and
 * numbers are split between blocks, and expect the same result. Two tests run LAMMPS itself and
 * read the files it writes, and are skipped where its producers are missing. Failed reads throw a
 * FormatError that carries the snapshots completed before the fault.
 */
#include "TestProgram.h"
#include "DumpReader.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "TextBlocks.h"

#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <cmath>

namespace tst_dumpreader {

using FormatFixtures::sameBits;

namespace {

// The header takes nine lines, so a snapshot of two rows is eleven lines long; the line numbers
// expected in badInput_data rest on this. The box argument holds the rest of its ITEM line and the
// three bounds lines, and must end with a newline because ITEM: ATOMS follows directly.
QByteArray snapshot(std::int64_t timestep, const QByteArray &columns, const QList<QByteArray> &rows,
                    const QByteArray &box = "BOX BOUNDS pp pp pp\n0 10\n0 20\n0 30\n", std::int64_t count = -1)
{
    // A negative count stands for the number of rows given.
    QByteArray text = "ITEM: TIMESTEP\n" + QByteArray::number(timestep) + "\nITEM: NUMBER OF ATOMS\n"
                      + QByteArray::number(count >= 0 ? count : rows.size()) + "\nITEM: " + box + "ITEM: ATOMS "
                      + columns + "\n";
    for (const QByteArray &row : rows)
        text += row + '\n';
    return text;
}

// The name a.dump is only a label for messages; no such file is opened. When the read throws,
// bytesRead is left as it was.
std::shared_ptr<ParticleTables> readDump(const QByteArray &text, const StepSelection &selection = {},
                                         std::size_t blockSize = TextBlocks::DefaultBlockSize,
                                         std::int64_t *bytesRead = nullptr)
{
    TextBlocks blocks(text, blockSize);
    auto tables = DumpReader(selection).read(blocks, QStringLiteral("a.dump"));
    // Asked after the read, this tells how far the reader went into the text before it stopped.
    if (bytesRead)
        *bytesRead = blocks.bytesHandedOut();
    return tables;
}

QByteArray gzipped(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("t.gz");
    gzFile gz = gzopen(qPrintable(name), "wb");
    gzwrite(gz, text.constData(), unsigned(text.size()));
    // Closing writes out what zlib still buffers and the gzip trailer, so it has to come before
    // the file is read back.
    gzclose(gz);
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray fourSnapshots()
{
    QByteArray text;
    for (int s = 0; s < 4; ++s) {
        const QByteArray v = QByteArray::number(s);
        // The ids come as 3, 1, 2, so a reader that kept the order of the rows would be found out.
        // The first row ends in a space and the last writes 70 as 7e1, both of which must be
        // accepted.
        text += snapshot(100 * s, "id type x y z vx",
                         {"3 1 " + v + ".5 1 2 0.25 ", "1 1 " + v + " 3 4 -1", "2 2 -" + v + " 5 6 7e1"});
    }
    return text;
}

} // namespace

class DumpReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void snapshotsInAnyOrder();
    void scaledWithTheBox_data();
    void scaledWithTheBox();
    void lammpsScaledDumps_data();
    void lammpsScaledDumps();
    void scaledInUnitBoxAsPlain();
    void stopsAfterLastRequestedStep();
    void otherItems_data();
    void otherItems();
    void lammpsTimeAndUnits();
    void gzip();
    void badInput_data();
    void badInput();
};

void DumpReaderTest::snapshotsInAnyOrder()
{
    // Blocks of 3 bytes split nearly every line and many numbers, blocks of 50 split some lines,
    // and the default holds the whole text at once.
    for (const std::size_t blockSize : {std::size_t(3), std::size_t(50), TextBlocks::DefaultBlockSize}) {
        const auto t = readDump(fourSnapshots(), {}, blockSize);
        QCOMPARE(t->rowCount(), 4);
        QCOMPARE(t->particleCount(), 3);
        QCOMPARE(t->summary().format, QStringLiteral("LAMMPS dump"));
        // Columns that are neither the id nor a coordinate, here type and vx, become the extras,
        // in the order of the file.
        QCOMPARE(t->summary().columns, (QStringList{"particle=id", "x=x", "y=y", "z=z"}));
        QCOMPARE(t->extraNames(), (QStringList{"type", "vx"}));
        for (int s = 0; s < 4; ++s) {
            QCOMPARE(t->stepLabel(s), 100.0 * s);
            QCOMPARE(t->point(s, 0)[0], float(s));        // id 1
            QCOMPARE(t->point(s, 1)[0], -float(s));       // id 2
            QCOMPARE(t->point(s, 2)[0], float(s) + 0.5f); // id 3
            QCOMPARE(t->point(s, 2)[2], 2.0f);
            // The arguments are the extra's index, the row and the particle: vx of id 2, written
            // as 7e1.
            QCOMPARE(t->extra(1, s, 1), 70.0f);
            QCOMPARE(t->extra(0, s, 1), 2.0f);
        }
        QCOMPARE(t->summary().stop, ReadSummary::Stop::EndOfData);
    }
}

// Scaled coordinates, through orthogonal and triclinic boxes, with the
// triclinic bounds written as the outline of the tilted box.
void DumpReaderTest::scaledWithTheBox_data()
{
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QVector<float>>("want");
    // Each coordinate is lo + fraction * (hi - lo): x is -1 + 0.5 * 4 = 1, y is 0 + 0.25 * 20 = 5
    // and z is 10 + 0.75 * 20 = 25.
    QTest::newRow("orthogonal") << QByteArray("BOX BOUNDS pp pp pp\n-1 3\n0 20\n10 30\n") << QByteArray("id xs ys zs")
                                << QVector<float>{1.0f, 5.0f, 25.0f};
    // The unwrapped columns xsu, ysu and zsu unscale by the same rule.
    QTest::newRow("orthogonal, unwrapped") << QByteArray("BOX BOUNDS pp pp pp\n-1 3\n0 20\n10 30\n") << QByteArray("id xsu ysu zsu")
                                           << QVector<float>{1.0f, 5.0f, 25.0f};
    // xlo 0, xhi 4, ylo 0, yhi 8, zlo 0, zhi 2 with xy 1, xz -2, yz 0.5:
    // outline x from 0 + min(0,1,-2,-1) = -2 to 4 + max(0,1,-2,-1) = 5, y from 0 to 8.5.
    QTest::newRow("triclinic") << QByteArray("BOX BOUNDS xy xz yz pp pp pp\n-2 5 1\n0 8.5 -2\n0 2 0.5\n")
                               << QByteArray("id xs ys zs") << QVector<float>{0.5f * 4 + 0.25f * 1 + 0.75f * -2, 0.25f * 8 + 0.75f * 0.5f, 1.5f};
}

void DumpReaderTest::scaledWithTheBox()
{
    QFETCH(QByteArray, box);
    QFETCH(QByteArray, columns);
    QFETCH(QVector<float>, want);
    // The three fractions differ, so swapped axes would show. In the triclinic box x is 2 + 0.25 -
    // 1.5 = 0.75; taking the outline from -2 to 5 for the box itself would change it.
    const auto t = readDump(snapshot(0, columns, {"1 0.5 0.25 0.75"}, box));
    QCOMPARE(t->point(0, 0)[0], want[0]);
    QCOMPARE(t->point(0, 0)[1], want[1]);
    QCOMPARE(t->point(0, 0)[2], want[2]);
}

// LAMMPS's own scaled dumps unscale to its unscaled ones (both written with
// six digits, so to within their precision).
void DumpReaderTest::lammpsScaledDumps_data()
{
    QTest::addColumn<bool>("triclinic");
    QTest::newRow("orthogonal") << false;
    QTest::newRow("triclinic") << true;
}

void DumpReaderTest::lammpsScaledDumps()
{
    if (const QString missing = FormatFixtures::missingProducers(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QFETCH(bool, triclinic);
    QTemporaryDir dir;
    const QString failed = FormatFixtures::runLammps(dir.path(), triclinic);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Both files come from one run, so row r and particle p mean the same point in each.
    const auto plain = DumpReader({}).read(dir.filePath("plain.dump"));
    const auto scaled = DumpReader({}).read(dir.filePath("scaled.dump"));
    QCOMPARE(plain->rowCount(), 11);
    QCOMPARE(scaled->rowCount(), 11);
    QCOMPARE(plain->particleCount(), 108);
    QCOMPARE(scaled->particleCount(), 108);
    QCOMPARE(scaled->summary().columns, (QStringList{"particle=id", "x=xs", "y=ys", "z=zs"}));
    // Keeps the largest deviation over all rows, particles and axes, so one check at the end
    // covers them all.
    double worst = 0;
    for (std::int64_t r = 0; r < 11; ++r) {
        QCOMPARE(scaled->stepLabel(r), 5.0 * r);
        for (std::int64_t p = 0; p < 108; ++p) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(double(plain->point(r, p)[c]) - double(scaled->point(r, p)[c])));
        }
    }
    // Six significant digits of coordinates up to about 6 and of fractions;
    // a wrong box would be off by tenths.
    QVERIFY2(worst < 1e-4, qPrintable(QString::number(worst)));
}

// In a box from 0 to 1 a scaled coordinate is its plain coordinate: every
// decimal of the float32 test set reads as the same bits as xs as it does
// as x (a sign included), where unscaling through double rounds some twice.
void DumpReaderTest::scaledInUnitBoxAsPlain()
{
    QFile cases(QStringLiteral(VELLISK_TEST_DATA "/float32-decimal/cases.txt"));
    QVERIFY(cases.open(QIODevice::ReadOnly));
    QList<QByteArray> rows;
    while (!cases.atEnd()) {
        const QByteArray line = cases.readLine().trimmed();
        // The decimal is what follows the first space; lines without one hold no case.
        const qsizetype space = line.indexOf(' ');
        if (line.isEmpty() || space < 0)
            continue;
        const QByteArray text = line.mid(space + 1);
        // Each decimal becomes one particle, with ids counting up from 1, so the particles keep
        // the order of the file. The decimal stands in x and z and, with a minus sign before it,
        // in y.
        rows << QByteArray::number(rows.size() + 1) + ' ' + text + " -" + text + ' ' + text;
    }
    // Keeps the comparison below from passing on a file that gave few or no cases.
    QVERIFY(rows.size() > 15000);
    // The same bounds in three spellings: 1, 1.0 and 1e0 must all be taken as a box edge at 1.
    const QByteArray unitBox = "BOX BOUNDS pp pp pp\n0 1\n0 1.0\n0e0 1e0\n";
    const auto plain = readDump(snapshot(0, "id x y z", rows, unitBox));
    const auto scaled = readDump(snapshot(0, "id xs ys zs", rows, unitBox));
    QCOMPARE(scaled->particleCount(), std::int64_t(rows.size()));
    const QString difference = FormatFixtures::difference(*plain, *scaled);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Reading stops once the last requested snapshot is complete: a long dump
// is not read to its end.
void DumpReaderTest::stopsAfterLastRequestedStep()
{
    QByteArray text;
    for (int s = 0; s < 200; ++s)
        text += snapshot(s, "id x y z", {"1 " + QByteArray::number(s) + " 0 0", "2 0 0 0"});
    std::int64_t bytesRead = 0;
    // The selection is first 1, stride 2, count 3: steps 1, 3 and 5. Small blocks matter, since a
    // block of the default size would take in the whole text at once.
    const auto t = readDump(text, StepSelection{1, 2, 3}, 256, &bytesRead);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->point(2, 0)[0], 5.0f);
    QCOMPARE(t->summary().stop, ReadSummary::Stop::LastRequestedStep);
    // Steps 0 to 5 were passed, the unrequested ones included, although only three became rows.
    QCOMPARE(t->summary().steps, 6);
    // The text has about 24,000 bytes, so the limit is about 1,200, while the six snapshots needed
    // take about 700.
    QVERIFY2(bytesRead < text.size() / 20, qPrintable(QString::number(bytesRead)));
    // Unrequested snapshots still name their particles.
    const auto late = readDump(snapshot(0, "id x y z", {"1 0 0 0"}) + snapshot(1, "id x y z", {"1 0 0 0", "9 1 1 1"})
                                   + snapshot(2, "id x y z", {"1 0 0 0"}),
                               StepSelection{0, 2, 2});
    // Only steps 0 and 2 are selected, yet particle 9, seen at step 1 alone, still has its place;
    // its points in both rows are NaN.
    QCOMPARE(late->particleCount(), 2);
    QVERIFY(std::isnan(late->point(1, 1)[0]));
}

void DumpReaderTest::gzip()
{
    const QByteArray text = fourSnapshots();
    const auto plain = readDump(text);
    // Nothing tells the reader that this text is compressed; it has to find out from the bytes.
    const auto unzipped = readDump(gzipped(text), {}, 64);
    const QString difference = FormatFixtures::difference(*plain, *unzipped);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // A stream cut short: an error, and the snapshots before it kept.
    QByteArray many;
    // Changing coordinates keep the text from compressing to almost nothing, so that the cut below
    // costs only the last snapshots.
    for (int s = 0; s < 300; ++s)
        many += snapshot(s, "id x y z", {"1 " + QByteArray::number(s * 0.731, 'g', 9) + " 0 0", "2 " + QByteArray::number(s * 17.3) + " 0 0"});
    const QByteArray compressed = gzipped(many);
    try {
        // Thirty bytes are more than gzip's trailer of eight, so some of the compressed text
        // itself is lost too.
        readDump(compressed.left(compressed.size() - 30), {}, 64);
        QFAIL("no error");
    } catch (const FormatError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("the gzip stream is cut short")), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("a.dump: line ")));
        // How many snapshots survive depends on how zlib packed the end of the text, hence a range
        // and not an exact number.
        QVERIFY2(e.partial().rowCount() >= 250 && e.partial().rowCount() < 300, qPrintable(QString::number(e.partial().rowCount())));
        QCOMPARE(e.partial().point(200, 0)[0], float(200 * 0.731));
        QCOMPARE(e.partial().summary().stop, ReadSummary::Stop::Error);
    }
}

// TIME and UNITS wherever LAMMPS writes them, and the items of other dump
// styles passed over with their lines, numbers or not: the same points.
void DumpReaderTest::otherItems_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("firstLabel");
    QTest::addColumn<double>("secondLabel");
    QTest::addColumn<QString>("units");
    // The two snapshots list their ids in opposite orders, so the points expected in otherItems
    // hold only when rows are matched by id.
    const QByteArray first = snapshot(100, "id x y z", {"1 1.5 2 3", "2 4 5 6"});
    const QByteArray second = snapshot(200, "id x y z", {"2 7 8 9", "1 -1 -2 -3"});
    // An ITEM: TIME labels the snapshot that follows it, in place of its timestep: 2.5 rather than
    // 100.
    QTest::newRow("time and units before the timestep")
        << "ITEM: UNITS\nreal\nITEM: TIME\n2.5\n" + first + "ITEM: TIME\n5.0000000000000009\n" + second << 2.5
        << 5.0000000000000009 << "real";
    // Only the first snapshot gets a time. The second must be labelled with its timestep, 200, and
    // not inherit 0.125.
    QTest::newRow("time after the timestep")
        << QByteArray(first).replace("100\n", "100\nITEM: TIME\n0.125\n") + second << 0.125 << 200.0 << "";
    QTest::newRow("items of other styles")
        << "ITEM: DIMENSION\n3\nITEM: GRID SIZE nx ny nz\n2 2 2\n"
               + QByteArray(first).replace("ITEM: ATOMS", "ITEM: GRID CELLS c_1\n1.5\n-2\nITEM: ATOMS") + second
        << 100.0 << 200.0 << "";
    // Plain x y z need no box, so its lines of four numbers are accepted here; scaled columns with
    // such a box are an error in badInput_data.
    QTest::newRow("general triclinic box, x y z")
        << QByteArray(first).replace("BOX BOUNDS pp pp pp\n0 10\n0 20\n0 30\n",
                                     "BOX BOUNDS abc origin pp pp pp\n3 0 0 -1\n1 3 0 0\n0 1 3 2\n")
               + second
        << 100.0 << 200.0 << "";
}

void DumpReaderTest::otherItems()
{
    QFETCH(QByteArray, text);
    QFETCH(double, firstLabel);
    QFETCH(double, secondLabel);
    QFETCH(QString, units);
    for (const std::size_t blockSize : {std::size_t(4), TextBlocks::DefaultBlockSize}) {
        const auto t = readDump(text, {}, blockSize);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->particleCount(), 2);
        // Particle index 1 is id 2 in both snapshots, although the second lists it first.
        QCOMPARE(t->point(0, 1)[1], 5.0f);
        QCOMPARE(t->point(1, 0)[2], -3.0f);
        QCOMPARE(t->stepLabel(0), firstLabel);
        QCOMPARE(t->stepLabel(1), secondLabel);
        QCOMPARE(t->summary().units, units);
        QCOMPARE(t->summary().stop, ReadSummary::Stop::EndOfData);
    }
}

// LAMMPS's own dump_modify time yes units yes: the points of the plain dump
// of the run, each snapshot labelled with its time rather than its step.
void DumpReaderTest::lammpsTimeAndUnits()
{
    if (const QString missing = FormatFixtures::missingProducers(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QTemporaryDir dir;
    // The third argument adds commands to the LAMMPS run, so the timed dump is written in the same
    // run as the plain one.
    const QString failed = FormatFixtures::runLammps(
        dir.path(), false, "dump timed all custom 5 timed.dump id type x y z\ndump_modify timed time yes units yes\n");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const auto plain = DumpReader({}).read(dir.filePath("plain.dump"));
    const auto timed = DumpReader({}).read(dir.filePath("timed.dump"));
    // The labels and units of these two reads are meant to differ, so an empty difference speaks
    // for the points and not for them; they are checked below.
    const QString difference = FormatFixtures::difference(*plain, *timed);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(timed->rowCount(), 11);
    QCOMPARE(timed->summary().units, QStringLiteral("lj"));
    QVERIFY(plain->summary().units.isEmpty());
    for (std::int64_t r = 0; r < 11; ++r) {
        QCOMPARE(plain->stepLabel(r), 5.0 * r);
        // Rows are five steps apart, so each adds 5 * 0.005 = 0.025 to the time.
        QCOMPARE(timed->stepLabel(r), 0.025 * r); // lj's time step, 0.005
    }
}

// Bad input: the message names the line and reason; the complete snapshots
// before it stay (a snapshot followed by a row too many is complete).
void DumpReaderTest::badInput_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("keptRows");
    const QByteArray s2 = "ITEM: TIMESTEP\n10\nITEM: NUMBER OF ATOMS\n";
    // The second snapshot starts at line 12.
    QTest::newRow("truncated snapshot") << s2 + "3\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0 0 0\n"
                                        << "a.dump: line 22: the snapshot ends after 1 of 3 rows" << 1;
    QTest::newRow("count larger than rows") << s2 + "3\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0 0 0\nITEM: TIMESTEP\n20\n"
                                            << "a.dump: line 22: the snapshot should have 3 rows but has 1" << 1;
    QTest::newRow("count smaller than rows") << s2 + "1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0 0 0\n2 0 0 0\n"
                                             << "a.dump: line 22: more rows than NUMBER OF ATOMS (1) in the snapshot of timestep 10" << 2;
    // The text nan is refused although it could be parsed as a float. Columns count from 1 with
    // the id included, so y is column 3.
    QTest::newRow("not a number") << s2 + "2\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0 0 0\n2 0 nan 0\n"
                                  << "a.dump: line 22: column 3: 'nan' is not a number" << 1;
    QTest::newRow("cut inside the header") << s2 << "a.dump: line 15: the snapshot of timestep 10 ends before its atoms" << 1;
    QTest::newRow("bad timestep") << QByteArray("ITEM: TIMESTEP\nten\n") << "a.dump: line 13: 'ten' is not a whole number (timestep)" << 1;
    // This is 2^63, one more than the largest signed 64-bit number.
    QTest::newRow("timestep beyond 64 bits")
        << QByteArray("ITEM: TIMESTEP\n9223372036854775808\n")
        << "a.dump: line 13: '9223372036854775808' is beyond the 64-bit range of whole numbers (timestep)" << 1;
    QTest::newRow("negative count") << s2 + "-1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n"
                                    << "a.dump: line 15: NUMBER OF ATOMS is -1: a count cannot be negative" << 1;
    // The number of rows agrees with the count, so the snapshot is complete and stays among the
    // rows kept; only the repeated id is at fault.
    const QByteArray twice = s2 + "2\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0 0 0\n1 0 0 0\n";
    QTest::newRow("two rows of one id") << twice << "a.dump: line 22: particle 1 has two rows at drawing step 1" << 2;
    QTest::newRow("two rows of one id, a fault after") << twice + "ITEM: TIMESTEP\nten\n"
                                                       << "a.dump: line 22: particle 1 has two rows at drawing step 1" << 2;
    QTest::newRow("bad box") << s2 + "1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0\n" << "a.dump: line 18: '0' is not a line of box bounds" << 1;
    // A missing column is reported at the ATOMS line that names the columns, before any row is
    // read.
    QTest::newRow("no id") << s2 + "1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS x y z\n0 0 0\n"
                           << "a.dump: line 20: the ATOMS line has no id column" << 1;
    QTest::newRow("no coordinates") << s2 + "1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id vx\n1 0\n"
                                    << "a.dump: line 20: the ATOMS line has no x y columns (x, xu, xs or xsu)" << 1;
    QTest::newRow("text instead of an item") << QByteArray("hello\n") << "a.dump: line 12: 'hello' where an ITEM: line is expected" << 1;
    QTest::newRow("atoms before the timestep") << QByteArray("ITEM: NUMBER OF ATOMS\n1\n")
                                               << "a.dump: line 12: 'ITEM: NUMBER OF ATOMS' before ITEM: TIMESTEP" << 1;
    QTest::newRow("bad time") << QByteArray("ITEM: TIME\nsoon\n") << "a.dump: line 13: 'soon' is not a number (time)" << 1;
    // Stating the units again is a fault here because they differ; the line named is that of the
    // second value.
    QTest::newRow("units change") << QByteArray("ITEM: UNITS\nlj\nITEM: UNITS\nreal\n")
                                  << "a.dump: line 15: the units change within the file (lj, then real)" << 1;
    QTest::newRow("units of two words") << QByteArray("ITEM: UNITS\nlj real\n") << "a.dump: line 13: 'lj real' is not a unit style (units)" << 1;
    QTest::newRow("dump local") << QByteArray("ITEM: TIMESTEP\n10\nITEM: NUMBER OF ENTRIES\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\n"
                                              "ITEM: ENTRIES c_1\n0.5\nITEM: TIMESTEP\n20\n")
                                << "a.dump: line 22: the snapshot of timestep 10 has ENTRIES (a dump local) but no ATOMS" << 1;
    // A general box has four numbers on each line, three for a vector and one for the origin; the
    // line on 18 has only three.
    QTest::newRow("short general box line") << s2 + "1\nITEM: BOX BOUNDS abc origin pp pp pp\n1 0 0 0\n0 1 0\n"
                                            << "a.dump: line 18: '0 1 0' is not a line of box bounds" << 1;
    QTest::newRow("scaled in a general box")
        << s2 + "1\nITEM: BOX BOUNDS abc origin pp pp pp\n1 0 0 0\n0 1 0 0\n0 0 1 0\nITEM: ATOMS id xs ys zs\n1 0 0 0\n"
        << "a.dump: line 20: scaled coordinates in a general triclinic box (BOX BOUNDS abc origin) are not read; dump x y z" << 1;
}

void DumpReaderTest::badInput()
{
    QFETCH(QByteArray, second);
    QFETCH(QString, message);
    QFETCH(int, keptRows);
    const QByteArray text = snapshot(0, "id x y z", {"1 0.5 0 0", "2 0 0 0"}) + second;
    // The message, its line number and the rows kept must not depend on where the blocks happen to
    // split the text.
    for (const std::size_t blockSize : {std::size_t(4), TextBlocks::DefaultBlockSize}) {
        try {
            readDump(text, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), message);
            // One row means that only the good snapshot survived, two that the faulty one had all
            // its rows before the fault was met.
            QCOMPARE(e.partial().rowCount(), keptRows);
            QCOMPARE(e.partial().point(0, 0)[0], 0.5f);
            QCOMPARE(e.partial().summary().stop, ReadSummary::Stop::Error);
        }
    }
}

VELLISK_TEST_GUILESS_MAIN(DumpReaderTest)

} // namespace tst_dumpreader

#include "tst_dumpreader.moc"
