#include "TestProgram.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "TextBlocks.h"
#include "XyzReader.h"

#include <QTest>

#include <cmath>

namespace tst_xyzreader {

namespace {

std::shared_ptr<ParticleTables> readXyz(const QByteArray &text, const StepSelection &selection = {},
                                        std::size_t blockSize = TextBlocks::DefaultBlockSize)
{
    TextBlocks blocks(text, blockSize);
    return XyzReader(selection).read(blocks, QStringLiteral("a.xyz"));
}

} // namespace

class XyzReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void plainFramesByRowPlace();
    void extendedWithIds();
    void badInput_data();
    void badInput();
};

// Plain XYZ: a particle is its row's place; more fields than species and
// x y z are not read; the comment is free text. A frame of another count
// has other rows, so no place is a particle: it is refused, naming the
// frame, and the frames before it are kept.
void XyzReaderTest::plainFramesByRowPlace()
{
    const QByteArray text = "3\nwater\nO 0.5 1 2 extra\nH 1.5 1 2\nH -0.5 1 2\n"
                            "3\r\n\r\nO 0.25 1 2\r\nH 1.25 1 2\r\nH -0.75 1 2\r\n"
                            "2\nshrinking\nO 9 9 9\nH 8 8 8\n";
    for (const std::size_t blockSize : {std::size_t(2), TextBlocks::DefaultBlockSize}) {
        try {
            readXyz(text, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), QStringLiteral("a.xyz: line 12: frame 3 has 2 particles where frame 2 has 3; without an id "
                                                 "column (Properties=...:id:I:1) a particle is its row, so every frame needs as many"));
            const ParticleTables &t = e.partial();
            QCOMPARE(t.rowCount(), 2);
            QCOMPARE(t.particleCount(), 3);
            QCOMPARE(t.particles()[0].id, 0);
            QCOMPARE(t.point(0, 0)[0], 0.5f);
            QCOMPARE(t.point(1, 2)[0], -0.75f);
            QVERIFY(std::isnan(t.stepLabel(0)));
            QCOMPARE(t.summary().format, QStringLiteral("XYZ"));
        }
    }
    // With ids the count may change: particles come and go by name.
    const auto ids = readXyz("2\nProperties=species:S:1:pos:R:3:id:I:1\nO 1 1 1 4\nH 2 2 2 5\n"
                             "1\nProperties=species:S:1:pos:R:3:id:I:1\nH 3 3 3 5\n");
    QCOMPARE(ids->rowCount(), 2);
    QCOMPARE(ids->point(1, 1)[0], 3.0f);
    QVERIFY(std::isnan(ids->point(1, 0)[0]));
}

// Extended XYZ: Properties= lays out the rows, id names the particles (in
// any order), Time= labels the frames, other numeric columns are kept, and
// a column of names (species) as categories.
void XyzReaderTest::extendedWithIds()
{
    const QByteArray text =
        "2\nLattice=\"1 0 0 0 1 0 0 0 1\" Properties=species:S:1:pos:R:3:id:I:1:velo:R:3 Time=0.5 pbc=\"T T T\"\n"
        "C 1 2 3 7 0.1 0.2 0.3\nO 4 5 6 2 0.4 0.5 0.6\n"
        "2\nproperties=species:S:1:pos:R:3:id:I:1:velo:R:3 time=1.5\n"
        "O 40 50 60 2 0 0 0\nC 10 20 30 7 0 0 1e2\n";
    const auto t = readXyz(text);
    QCOMPARE(t->particleCount(), 2);
    QCOMPARE(t->particles()[0].id, 2);
    QCOMPARE(t->particles()[1].id, 7);
    QCOMPARE(t->point(0, 0)[0], 4.0f);
    QCOMPARE(t->point(1, 0)[0], 40.0f);
    QCOMPARE(t->point(1, 1)[2], 30.0f);
    QCOMPARE(t->stepLabel(0), 0.5);
    QCOMPARE(t->stepLabel(1), 1.5);
    QCOMPARE(t->extraNames(), (QStringList{"velo_0", "velo_1", "velo_2"}));
    QCOMPARE(t->extra(1, 0, 1), 0.2f);
    QCOMPARE(t->extra(2, 1, 1), 100.0f);
    QCOMPARE(t->summary().categoryColumns, QStringList{"species"});
    // Asked for, the names are read as categories, sorted.
    StepSelection withNames;
    withNames.categories = true;
    const auto named = readXyz(text, withNames);
    QCOMPARE(named->extraNames(), (QStringList{"species", "velo_0", "velo_1", "velo_2"}));
    QCOMPARE(named->categories(0), (QStringList{"C", "O"}));
    QVERIFY(named->categories(1).isEmpty());
    QCOMPARE(named->extra(0, 0, 0), 1.0f);
    QCOMPARE(named->extra(0, 1, 1), 0.0f);
    QCOMPARE(named->extra(2, 0, 1), 0.2f);
    QCOMPARE(t->summary().columns, (QStringList{"particle=id", "x=pos", "y=pos", "z=pos"}));
    // Two frames asked for from the first: reading stops there.
    const auto first = readXyz(text + text, StepSelection{0, 1, 2});
    QCOMPARE(first->rowCount(), 2);
    QCOMPARE(first->summary().stop, ReadSummary::Stop::LastRequestedStep);
}

// Bad input: the line and reason, and the complete frames before it kept (a
// frame followed by a row too many is complete).
void XyzReaderTest::badInput_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("keptRows");
    // The first frame takes lines 1-4.
    // Frames of the first one's count: a particle is its row.
    QTest::newRow("count larger than rows") << QByteArray("2\n\nC 1 1 1\n2\n\nC 0 0 0\nC 0 0 0\n")
                                            << "a.xyz: line 8: the snapshot should have 2 rows but has 1" << 1;
    QTest::newRow("count smaller than rows") << QByteArray("2\n\nC 1 1 1\nC 2 2 2\nC 3 3 3\n")
                                             << "a.xyz: line 9: 'C 3 3 3' is not a frame's particle count" << 2;
    QTest::newRow("truncated frame") << QByteArray("2\n\nC 1 1 1\n") << "a.xyz: line 8: the snapshot ends after 1 of 2 rows" << 1;
    QTest::newRow("no comment line") << QByteArray("3\n") << "a.xyz: line 6: the frame ends before its comment line" << 1;
    QTest::newRow("not a number") << QByteArray("2\n\nC 1 1 1\nC 1 1,5 1\n") << "a.xyz: line 8: column 3: '1,5' is not a number" << 1;
    QTest::newRow("missing coordinate") << QByteArray("2\n\nC 1 1\nC 1 1 1\n") << "a.xyz: line 7: 3 fields where 4 are expected" << 1;
    QTest::newRow("no pos") << QByteArray("1\nProperties=species:S:1:posx:R:3\nC 1 1 1\n")
                            << "a.xyz: line 6: Properties=species:S:1:posx:R:3 has no pos:R:3" << 1;
    QTest::newRow("bad properties") << QByteArray("1\nProperties=species:S:pos:R:3\nC 1 1 1\n")
                                    << "a.xyz: line 6: Properties=species:S:pos:R:3 is not a list of name:type:count" << 1;
    QTest::newRow("bad time") << QByteArray("1\nTime=soon\nC 1 1 1\n") << "a.xyz: line 6: Time=soon is not a number" << 1;
    // Read at once, however far the exponent.
    QTest::newRow("count of a far exponent")
        << QByteArray("0e-999999999999999999\n\n")
        << "a.xyz: line 6: frame 2 has 0 particles where frame 1 has 2; without an id column "
           "(Properties=...:id:I:1) a particle is its row, so every frame needs as many" << 1;
    QTest::newRow("count beyond 64 bits")
        << QByteArray("9223372036854775808\n")
        << "a.xyz: line 5: '9223372036854775808' is not a frame's particle count: beyond the 64-bit range of whole numbers" << 1;
}

void XyzReaderTest::badInput()
{
    QFETCH(QByteArray, second);
    QFETCH(QString, message);
    QFETCH(int, keptRows);
    const QByteArray text = "2\nfirst\nC 0.5 0 0\nC 0 0 0\n" + second;
    for (const std::size_t blockSize : {std::size_t(3), TextBlocks::DefaultBlockSize}) {
        try {
            readXyz(text, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.partial().rowCount(), keptRows);
            QCOMPARE(e.partial().point(0, 0)[0], 0.5f);
        }
    }
}

VELLISK_TEST_GUILESS_MAIN(XyzReaderTest)

} // namespace tst_xyzreader

#include "tst_xyzreader.moc"
