#include "TestProgram.h"
#include "ColumnError.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "LongTableReader.h"
#include "ParticleFormats.h"
#include "TextBlocks.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace tst_longtablereader {

using Separator = RowParser::Separator;
using FormatFixtures::sameBits;

namespace {

std::shared_ptr<ParticleTables> readTable(const QByteArray &text, Separator separator = Separator::Comma,
                                          const StepSelection &selection = {}, const ColumnChoice &choice = {},
                                          std::size_t blockSize = TextBlocks::DefaultBlockSize)
{
    TextBlocks blocks(text, blockSize);
    return LongTableReader(selection, choice).read(blocks, QStringLiteral("t.csv"), separator);
}

// x of particle id at drawing step (NaN when none).
float xOf(const ParticleTables &t, std::int64_t id, std::int64_t step)
{
    for (std::int64_t p = 0; p < t.particleCount(); ++p) {
        if (t.particles()[std::size_t(p)].id == id) {
            const std::int64_t row = t.selection().rowOf(step);
            return row >= 0 && row < t.rowCount() ? t.point(row, p)[0] : NAN;
        }
    }
    return -12345.0f;
}

} // namespace

} // namespace tst_longtablereader
Q_DECLARE_METATYPE(tst_longtablereader::Separator)
namespace tst_longtablereader {

class LongTableReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void recognisedColumns_data();
    void recognisedColumns();
    void anyOrderAndGaps();
    void emptyAndNaNAreGaps_data();
    void emptyAndNaNAreGaps();
    void oneTrajectory_data();
    void oneTrajectory();
    void trackMateSpots();
    void wordIds();
    void pandasTables();
    void timeOrdersRows();
    void timesSnapToSamples_data();
    void timesSnapToSamples();
    void extraColumns();
    void selection();
    void blockBoundaries();
    void float32Exactness_data();
    void float32Exactness();
    void columnChoice_data();
    void columnChoice();
    void badChoiceText_data();
    void badChoiceText();
    void unrecognisedColumn();
    void wholeIds_data();
    void wholeIds();
    void badRows_data();
    void badRows();
    void duplicateRows_data();
    void duplicateRows();
    void stepsAtTheEnds();
    void fileNameChoosesSeparator();
};

// Every way of naming the columns gives the same table: particles 3 and 10,
// steps 5 and 6 (drawing steps 0 and 1).
void LongTableReaderTest::recognisedColumns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Separator>("separator");
    QTest::addColumn<bool>("hasZ");
    QTest::newRow("id,step,x,y,z") << QByteArray("id,step,x,y,z\n3,5,1.5,2,3\n10,5,4,5,6\n3,6,7,8,9\n10,6,10,11,12\n")
                                   << Separator::Comma << true;
    QTest::newRow("upper case, pos_, CRLF")
        << QByteArray("Particle_ID,FRAME,Pos_X,Pos_Y,Pos_Z\r\n3,5,1.5,2,3\r\n10,5,4,5,6\r\n3,6,7,8,9\r\n10,6,10,11,12\r\n")
        << Separator::Comma << true;
    QTest::newRow("quoted header, spaces") << QByteArray("\"track\", \"timestep\", \"x\", \"y\", \"z\"\n3, 5, 1.5, 2, 3\n10, 5, 4, 5, 6\n3 ,6 ,7 ,8 ,9\n10,6,10,11,12\n")
                                           << Separator::Comma << true;
    QTest::newRow("tabs, position_") << QByteArray("traj\ttstep\tposition_x\tposition_y\tposition_z\n3\t5\t1.5\t2\t3\n10\t5\t4\t5\t6\n3\t6\t7\t8\t9\n10\t6\t10\t11\t12\n")
                                     << Separator::Tab << true;
    QTest::newRow("blanks, # header, no z") << QByteArray("# trajectory   step x y\n3 5 1.5 2\n  10\t5 4 5\n\n3 6 7 8\n# note\n10 6 10 11\n")
                                            << Separator::Whitespace << false;
    QTest::newRow("semicolons") << QByteArray("particle;frame;x;y;z\n3;5;1.5;2;3\n10;5;4;5;6\n3;6;7;8;9\n10;6;10;11;12\n")
                                << Separator::Semicolon << true;
    QTest::newRow("comments, numpy's # header")
        << QByteArray("# made by a script\n\n# particle,frame,x,y,z\n3,5,1.5,2,3\n# midway\n10,5,4,5,6\n3,6,7,8,9\n10,6,10,11,12\n")
        << Separator::Comma << true;
    QTest::newRow("comment before the header")
        << QByteArray("# exported 2026-01-04\nid\tstep\tx\ty\tz\n3\t5\t1.5\t2\t3\n10\t5\t4\t5\t6\n3\t6\t7\t8\t9\n10\t6\t10\t11\t12\n")
        << Separator::Comma << true;
}

void LongTableReaderTest::recognisedColumns()
{
    QFETCH(QByteArray, text);
    QFETCH(Separator, separator);
    QFETCH(bool, hasZ);
    const auto t = readTable(text, separator);
    QCOMPARE(t->particleCount(), 2);
    QCOMPARE(t->particles()[0].id, 3);
    QCOMPARE(t->particles()[1].id, 10);
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->stepLabel(0), 5.0);
    QCOMPARE(t->stepLabel(1), 6.0);
    const float want[2][2][3] = {{{1.5f, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
    for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(t->point(r, p)[0], want[r][p][0]);
            QCOMPARE(t->point(r, p)[1], want[r][p][1]);
            QCOMPARE(t->point(r, p)[2], hasZ ? want[r][p][2] : 0.0f);
        }
    }
    QCOMPARE(t->summary().columns.size(), hasZ ? 5 : 4);
    QVERIFY(t->extraNames().isEmpty());
}

// Rows in any order; a particle that appears late starts late, one without a
// row at a sampled step has NaN there; the drawing steps are the distinct
// step numbers in order (101 is no one's step, so no drawing step).
void LongTableReaderTest::anyOrderAndGaps()
{
    const auto t = readTable("id,step,x,y\n"
                             "7,103,3.5,0\n"
                             "2,100,1,0\n"
                             "7,102,2.5,0\n"
                             "2,103,4,0\n");
    QCOMPARE(t->particleCount(), 2);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->summary().steps, 3);
    QCOMPARE(t->stepLabel(1), 102.0);
    QCOMPARE(xOf(*t, 2, 0), 1.0f);
    QVERIFY(std::isnan(xOf(*t, 2, 1)));
    QCOMPARE(xOf(*t, 2, 2), 4.0f);
    QVERIFY(std::isnan(xOf(*t, 7, 0)));
    QCOMPARE(xOf(*t, 7, 1), 2.5f);
    QCOMPARE(xOf(*t, 7, 2), 3.5f);
    // Ids sort as numbers, not as text.
    const auto big = readTable("id,step,x,y\n10,0,1,1\n9,0,1,1\n-1,0,1,1\n100,0,1,1\n");
    QCOMPARE(big->particles()[0].id, -1);
    QCOMPARE(big->particles()[1].id, 9);
    QCOMPARE(big->particles()[2].id, 10);
    QCOMPARE(big->particles()[3].id, 100);
    // Ids far apart take the hash table: the same result.
    const auto sparse = readTable("id,step,x,y\n900000000000,1,5,0\n-900000000000,0,6,0\n12,1,7,0\n");
    QCOMPARE(sparse->particleCount(), 3);
    QCOMPARE(xOf(*sparse, -900000000000, 0), 6.0f);
    QCOMPARE(xOf(*sparse, 12, 1), 7.0f);
    QCOMPARE(xOf(*sparse, 900000000000, 1), 5.0f);
}

// An empty field or NaN as a coordinate is a gap: the particle draws nothing
// at that step, and every other row is kept; the summary counts the gaps.
void LongTableReaderTest::emptyAndNaNAreGaps_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Separator>("separator");
    QTest::newRow("empty fields (pandas' NaN)")
        << QByteArray("id,step,x,y,z\n1,0,1,2,3\n1,1,,2,3\n1,2,7,8,9\n2,0,4,5,6\n2,1,4,5,\n2,2,4,5,6\n") << Separator::Comma;
    QTest::newRow("NaN, -nan, spaced")
        << QByteArray("id,step,x,y,z\n1,0,1,2,3\n1,1,NaN,2,3\n1,2,7,8,9\n2,0,4,5,6\n2,1,4, -nan ,6\n2,2,4,5,6\n") << Separator::Comma;
    QTest::newRow("quoted") << QByteArray("id,step,x,y,z\n1,0,1,2,3\n1,1,\"\",2,3\n1,2,7,8,9\n2,0,4,5,6\n2,1,4,\"nan\",6\n2,2,4,5,6\n")
                            << Separator::Comma;
    QTest::newRow("blank-separated nan")
        << QByteArray("id step x y z\n1 0 1 2 3\n1 1 nan 2 3\n1 2 7 8 9\n2 0 4 5 6\n2 1 4 5 NAN\n2 2 4 5 6\n") << Separator::Whitespace;
}

void LongTableReaderTest::emptyAndNaNAreGaps()
{
    QFETCH(QByteArray, text);
    QFETCH(Separator, separator);
    for (const std::size_t blockSize : {std::size_t(9), TextBlocks::DefaultBlockSize}) {
        const auto t = readTable(text, separator, {}, {}, blockSize);
        QCOMPARE(t->particleCount(), 2);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->summary().gaps, 2);
        QCOMPARE(t->summary().stop, ReadSummary::Stop::EndOfData);
        for (int p = 0; p < 2; ++p) {
            for (int c = 0; c < 3; ++c)
                QVERIFY(std::isnan(t->point(1, p)[c])); // one coordinate gone, the whole point is
        }
        QCOMPARE(t->point(0, 0)[0], 1.0f);
        QCOMPARE(t->point(2, 0)[1], 8.0f);
        QCOMPARE(t->point(2, 1)[2], 6.0f);
        QCOMPARE(t->lastRowOf(1), 2);
    }
    // Many rows to a part: the rows after a gap are whole, z or no z.
    for (const QByteArray &z : {QByteArray(), QByteArray(",z")}) {
        QByteArray text = "id,step,x,y" + z + "\n";
        for (int step = 0; step < 300; ++step) {
            const QByteArray n = QByteArray::number(step);
            text += "1," + n + ',' + (step % 10 == 3 ? QByteArray("nan") : n) + ",0" + (z.isEmpty() ? "" : ",1") + '\n';
            text += "2," + n + ',' + n + (step % 10 == 7 ? QByteArray(",") : ",0") + (z.isEmpty() ? "" : ",1") + '\n';
        }
        const auto t = readTable(text);
        QCOMPARE(t->summary().gaps, 60);
        for (int step = 0; step < 300; ++step) {
            QCOMPARE(std::isnan(t->point(step, 0)[2]), step % 10 == 3);
            QCOMPARE(std::isnan(t->point(step, 1)[2]), step % 10 == 7);
            if (step % 10 != 3)
                QCOMPARE(t->point(step, 0)[0], float(step));
        }
    }
}

// A table without a particle column is one trajectory, particle 0; so is
// one whose particle column the user says is none.
void LongTableReaderTest::oneTrajectory_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("wantColumns");
    QTest::newRow("frame") << QByteArray("frame,x,y\n0,1,2\n2,5,6\n1,3,4\n") << "" << "particle=none,step=frame,x=x,y=y";
    QTest::newRow("time") << QByteArray("t,x,y\n0.5,3,4\n0.25,1,2\n1,5,6\n") << "" << "particle=none,time=t,x=x,y=y";
    QTest::newRow("particle=none beside an id") << QByteArray("id,step,x,y\n7,0,1,2\n8,1,3,4\n9,2,5,6\n")
                                                << "particle=none" << "particle=none,step=step,x=x,y=y";
}

void LongTableReaderTest::oneTrajectory()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, choice);
    QFETCH(QString, wantColumns);
    const auto t = readTable(text, Separator::Comma, {}, choice.isEmpty() ? ColumnChoice() : ColumnChoice::parse(choice));
    QCOMPARE(t->summary().columns.join(QLatin1Char(',')), wantColumns);
    QCOMPARE(t->particleCount(), 1);
    QCOMPARE(t->particleText(0), QStringLiteral("0"));
    QCOMPARE(t->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(t->point(r, 0)[0], 1.0f + 2 * r);
}

// TrackMate's spot table: a spot's ID and its track's TRACK_ID (the
// particle), three more header rows, a text column; FRAME is the step.
void LongTableReaderTest::trackMateSpots()
{
    const QByteArray text =
        "LABEL,ID,TRACK_ID,QUALITY,POSITION_X,POSITION_Y,POSITION_Z,POSITION_T,FRAME,RADIUS,VISIBILITY,MANUAL_SPOT_COLOR\n"
        "Label,Spot ID,Track ID,Quality,X,Y,Z,T,Frame,Radius,Visibility,Manual spot color\n"
        "Label,Spot ID,Track ID,Quality,X,Y,Z,T,Frame,R,Visibility,Spot color\n"
        ",,,(quality),(micron),(micron),(micron),(sec),,(micron),,\n"
        "ID1001,1001,0,52.1,10.5,20.25,0.0,0.0,0,2.5,1,\n"
        "ID1002,1002,1,40.3,30.0,5.0,0.0,0.0,0,2.5,1,\n"
        "ID1007,1007,1,39.8,30.5,5.5,0.0,0.5,1,2.5,1,\n"
        "ID1005,1005,0,51.0,11.0,20.5,0.0,0.5,1,2.5,1,\n";
    for (const std::size_t blockSize : {std::size_t(1), TextBlocks::DefaultBlockSize}) {
        const auto t = readTable(text, Separator::Comma, {}, {}, blockSize);
        QCOMPARE(t->summary().columns.join(QLatin1Char(',')),
                 QStringLiteral("particle=TRACK_ID,step=FRAME,x=POSITION_X,y=POSITION_Y,z=POSITION_Z"));
        QCOMPARE(t->particleCount(), 2);
        QCOMPARE(t->particles()[1].id, 1);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->point(1, 0)[0], 11.0f);
        QCOMPARE(t->point(1, 1)[1], 5.5f);
        QCOMPARE(t->extraNames(), (QStringList{"ID", "QUALITY", "POSITION_T", "RADIUS", "VISIBILITY"}));
        QCOMPARE(t->extra(0, 1, 1), 1007.0f);
    }
    // Such a row after the first row of numbers is a fault as before.
    try {
        readTable("id,step,x,y\n1,0,1,1\nId,Step,(m),(m)\n");
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: line 3: column 1 (id): 'Id' is not a whole number"));
    }
}

// Particle ids that are words are particles, sorted as text (byte order),
// named by their words; the parts of every block agree on them.
void LongTableReaderTest::wordIds()
{
    const QByteArray text = "track,frame,x,y\ncell_B,0,1,1\ncell_A,0,2,2\n\"cell C\",1,3,3\ncell_B,1,4,4\n"
                            "10,1,5,5\n 9 ,1,6,6\ncell_A,1,7,7\n";
    const QStringList want{"10", "9", "cell C", "cell_A", "cell_B"};
    const auto whole = readTable(text);
    for (const std::size_t blockSize : {std::size_t(1), std::size_t(30), TextBlocks::DefaultBlockSize}) {
        const auto t = readTable(text, Separator::Comma, {}, {}, blockSize);
        QCOMPARE(t->particleCount(), 5);
        for (int p = 0; p < 5; ++p) {
            QCOMPARE(t->particleText(p), want[p]);
            QCOMPARE(t->indexOf(want[p]), p);
        }
        QCOMPARE(t->point(1, 3)[0], 7.0f);
        QCOMPARE(t->point(0, 4)[0], 1.0f);
        QCOMPARE(t->point(1, 2)[0], 3.0f);
        QVERIFY(std::isnan(t->point(0, 2)[0]));
        const QString difference = FormatFixtures::difference(*whole, *t);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QCOMPARE(whole->indexOf(QStringLiteral("cell_D")), -1);
    try {
        readTable("track,frame,x,y\ncell_A,0,1,1\n,0,2,2\n");
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: line 3: column 1 (track): an empty field where the particle is needed"));
    }
    try {
        readTable("track,frame,x,y\ncell_A,0,1,1\ncell_A,0,2,2\n");
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: line 3: particle cell_A has two rows at drawing step 0"));
    }
    // A word met only after a fault (one sorting first here) takes no part
    // in the particles' numbering, wherever the file is cut.
    const QByteArray faulty = "track,frame,x,y\ncell_A,0,1,1\ncell_B,0,x,1\naaa,0,1,1\nbbb,0,1,1\n";
    for (std::size_t blockSize = 1; blockSize <= std::size_t(faulty.size()); ++blockSize) {
        try {
            readTable(faulty, Separator::Comma, {}, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), QStringLiteral("t.csv: line 3: column 3 (x): 'x' is not a number"));
            QCOMPARE(e.partial().particleCount(), 1);
            QCOMPARE(e.partial().particles()[0].id, 0);
            QCOMPARE(e.partial().particleText(0), QStringLiteral("cell_A"));
        }
    }
}

// Tables as pandas writes them: NaN as an empty field (and the particle's
// ints as floats then), words as ids, its unnamed index column.
void LongTableReaderTest::pandasTables()
{
    if (!FormatFixtures::hasPythonModule("pandas"))
        QSKIP("pandas is not installed: scripts/install-deps.sh installs python3-pandas");
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(FormatFixtures::python(),
            {QStringLiteral("-c"),
             QStringLiteral("import numpy as np, pandas as pd\n"
                            "pd.DataFrame({'particle': [0, 0, 0, 1, 1, np.nan], 'frame': [0, 1, 2, 0, 1, 2],\n"
                            "              'x': [0.1, np.nan, 0.3, 1.1, 1.2, 1.3], 'y': [2.5, 2.5, 2.5, 3, 3, 3]})"
                            ".dropna(subset=['particle']).to_csv('gaps.csv', index=False)\n"
                            "pd.DataFrame({'track': ['cell_B', 'cell_A', 'cell_A'], 'frame': [0, 0, 1],\n"
                            "              'x': [1e-7, 2.0, 3.0], 'y': [0.0, 0.0, 0.0]}).to_csv('words.csv', index=False)\n"
                            "pd.DataFrame({'t': [0.0, 0.5, 1.0], 'x': [1.0, 2.0, 3.0], 'y': [0.0, 0.0, 0.0]}).to_csv('one.csv')\n")});
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const auto gaps = LongTableReader({}).read(dir.filePath("gaps.csv"));
    QCOMPARE(gaps->particleCount(), 2);
    QCOMPARE(gaps->rowCount(), 3);
    QCOMPARE(gaps->summary().gaps, 1);
    QVERIFY(std::isnan(gaps->point(1, 0)[0]));
    QCOMPARE(gaps->point(2, 0)[0], 0.3f);
    QCOMPARE(gaps->point(1, 1)[0], 1.2f);
    const auto words = LongTableReader({}).read(dir.filePath("words.csv"));
    QCOMPARE(words->particleText(0), QStringLiteral("cell_A"));
    QCOMPARE(words->particleText(1), QStringLiteral("cell_B"));
    QCOMPARE(words->point(0, 1)[0], 1e-7f);
    const auto one = LongTableReader({}).read(dir.filePath("one.csv"));
    QCOMPARE(one->particleCount(), 1);
    QCOMPARE(one->rowCount(), 3);
    QCOMPARE(one->point(2, 0)[0], 3.0f);
    QVERIFY(one->extraNames().isEmpty());
}

// Without a step column, the distinct times in order are the drawing steps.
void LongTableReaderTest::timeOrdersRows()
{
    const auto t = readTable("particle,t,x,y\n1,0.25,2,0\n1,0.125,1,0\n2,0.5,6,0\n2,0.125,4,0\n");
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->stepLabel(0), 0.125);
    QCOMPARE(t->stepLabel(2), 0.5);
    QCOMPARE(xOf(*t, 1, 0), 1.0f);
    QCOMPARE(xOf(*t, 1, 1), 2.0f);
    QVERIFY(std::isnan(xOf(*t, 1, 2)));
    QCOMPARE(xOf(*t, 2, 0), 4.0f);
    QCOMPARE(xOf(*t, 2, 2), 6.0f);
    QVERIFY(t->summary().columns.contains(QStringLiteral("time=t")));
    // With a step, a time column is only an extra.
    const auto both = readTable("id,time,step,x,y\n1,9.5,0,1,1\n");
    QVERIFY(both->summary().columns.contains(QStringLiteral("step=step")));
    QCOMPARE(both->extraNames(), QStringList{QStringLiteral("time")});
}

// Times a rounding apart are one sample, one drawing step, labelled by the
// sample's smallest time; times the run really samples stay apart.
void LongTableReaderTest::timesSnapToSamples_data()
{
    QTest::addColumn<QList<double>>("times"); // one particle each
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("lastLabel");
    QTest::newRow("noise of 1e-12 about each sample")
        << QList<double>{0.02, 1e-12, 0.01 - 1e-12, 0, 0.01 + 1e-12, 0.02 - 1e-12} << 3 << 0.02 - 1e-12;
    QTest::newRow("fine sampling stays apart") << QList<double>{0, 1e-6, 2e-6, 3e-6} << 4 << 3e-6;
    QTest::newRow("negative times") << QList<double>{-0.02, -0.01 - 1e-13, -0.01, 0, 1e-14} << 3 << 0.0;
    QTest::newRow("far from zero") << QList<double>{5000, 5000 + 1e-7, 5000.5, 5001} << 3 << 5001.0;
}

void LongTableReaderTest::timesSnapToSamples()
{
    QFETCH(QList<double>, times);
    QFETCH(int, steps);
    QFETCH(double, lastLabel);
    QByteArray text = "particle,time,x,y\n";
    for (qsizetype i = 0; i < times.size(); ++i)
        text += QByteArray::number(i) + ',' + QByteArray::number(times[i], 'g', 17) + ',' + QByteArray::number(i)
                + ",0\n";
    const auto t = readTable(text);
    QCOMPARE(t->rowCount(), steps);
    QCOMPARE(t->summary().steps, steps);
    QCOMPARE(t->stepLabel(steps - 1), lastLabel);
    // Every row lands at its sample's step: one point per particle.
    for (std::int64_t p = 0; p < t->particleCount(); ++p) {
        int points = 0;
        for (std::int64_t r = 0; r < t->rowCount(); ++r)
            points += std::isnan(t->point(r, p)[0]) ? 0 : 1;
        QCOMPARE(points, 1);
    }
}

// Other numeric columns are kept by name in the same layout; text columns
// are not; a gap in an extra column is NaN, not a fault.
void LongTableReaderTest::extraColumns()
{
    const auto t = readTable("id,species,step,x,y,z,vx,diameter\n"
                             "1,C,0,1,2,3,0.5,1e-3\n"
                             "2,O,0,1,2,3,,2e-3\n"
                             "1,C,1,1,2,3,-0.5,NA\n");
    QCOMPARE(t->extraNames(), (QStringList{QStringLiteral("vx"), QStringLiteral("diameter")}));
    QCOMPARE(t->extra(0, 0, 0), 0.5f);
    QCOMPARE(t->extra(1, 0, 0), 1e-3f);
    QVERIFY(std::isnan(t->extra(0, 0, 1)));
    QCOMPARE(t->extra(1, 0, 1), 2e-3f);
    QCOMPARE(t->extra(0, 1, 0), -0.5f);
    QVERIFY(std::isnan(t->extra(1, 1, 0)));
    QVERIFY(std::isnan(t->extra(0, 1, 1))); // particle 2 has no row at step 1
}

void LongTableReaderTest::selection()
{
    QByteArray text = "id,step,x,y\n";
    for (int step = 0; step < 20; ++step)
        text += "1," + QByteArray::number(step) + ',' + QByteArray::number(step) + ",0\n";
    const auto t = readTable(text, Separator::Comma, StepSelection{3, 4, 3});
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->point(0, 0)[0], 3.0f);
    QCOMPARE(t->point(1, 0)[0], 7.0f);
    QCOMPARE(t->point(2, 0)[0], 11.0f);
    QCOMPARE(t->summary().steps, 20);
    // Rows far beyond the requested steps are dropped as they are read, even
    // before the smallest step comes (last here): the tables are the same.
    QByteArray descending = "id,step,x,y\n";
    for (int step = 3000; step >= 0; --step)
        descending += "1," + QByteArray::number(step) + ',' + QByteArray::number(step) + ",0\n2,"
                      + QByteArray::number(step + 10) + ",-" + QByteArray::number(step) + ",0\n";
    for (const std::size_t blockSize : {std::size_t(100), TextBlocks::DefaultBlockSize}) {
        const auto d = readTable(descending, Separator::Comma, StepSelection{2, 5, 3}, {}, blockSize);
        QCOMPARE(d->rowCount(), 3);
        QCOMPARE(d->particleCount(), 2);
        QCOMPARE(d->summary().steps, 3011);
        QCOMPARE(d->point(2, 0)[0], 12.0f);
        QCOMPARE(d->point(2, 1)[0], -2.0f);
        QVERIFY(std::isnan(d->point(0, 1)[0]));
    }
    // Sparse step numbers: the rows at the requested sampled steps are
    // kept, in any order, and the file's steps are all counted.
    QByteArray sparse = "id,step,x,y\n";
    for (int step = 3000; step >= 0; --step)
        sparse += "1," + QByteArray::number(step * 100) + ',' + QByteArray::number(step) + ",0\n";
    for (const std::size_t blockSize : {std::size_t(100), TextBlocks::DefaultBlockSize}) {
        const auto g = readTable(sparse, Separator::Comma, StepSelection{2, 5, 3}, {}, blockSize);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->summary().steps, 3001);
        QCOMPARE(g->point(2, 0)[0], 12.0f);
        QCOMPARE(g->stepLabel(2), 1200.0);
    }
    // Fewer steps than asked for: as many rows as there are.
    const auto few = readTable(text, Separator::Comma, StepSelection{15, 2, 801});
    QCOMPARE(few->rowCount(), 3);
    QCOMPARE(few->point(2, 0)[0], 19.0f);
}

// Blocks of any size, down to one line and a few bytes (which grow to hold
// a line), split among the cores, give the same table.
void LongTableReaderTest::blockBoundaries()
{
    // A blank line first: the text column is known as such from the first
    // row even when that row lies blocks after the header.
    QByteArray text = "id,step,x,y,z,species,v\n\n";
    for (int step = 0; step < 30; ++step) {
        for (int id = 40; id > 0; id -= 3)
            text += QByteArray::number(id) + ',' + QByteArray::number(step) + ','
                    + QByteArray::number(id * 0.013 + step, 'g', 9) + ",-" + QByteArray::number(step) + ".25,1e-"
                    + QByteArray::number(id % 30) + ",Ar," + QByteArray::number(id) + "\n";
    }
    text.chop(1); // no line end after the last row
    const auto whole = readTable(text);
    QCOMPARE(whole->rowCount(), 30);
    QCOMPARE(whole->particleCount(), 14);
    for (const std::size_t blockSize : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(1000)}) {
        const auto t = readTable(text, Separator::Comma, {}, {}, blockSize);
        const QString difference = FormatFixtures::difference(*whole, *t);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("block %1: %2").arg(blockSize).arg(difference)));
        QCOMPARE(t->extraNames(), QStringList{"v"});
        for (std::int64_t r = 0; r < 30; ++r)
            QVERIFY(sameBits(t->extra(0, r, 3), whole->extra(0, r, 3)));
    }
}

void LongTableReaderTest::float32Exactness_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("least");
    QTest::newRow("published set") << "float32-decimal/cases.txt" << 15000;
    QTest::newRow("edges of the quick ways") << "float32-edges/cases.txt" << 4000;
}

// Every decimal text of the float32 test sets gives its exact float bits, as
// .dat files read it: short texts, 20 and more digits, ties, subnormals,
// values beyond the range; and at the edges of the quick ways of rounding
// (mantissas about 2^24 and 2^53, the ends of the exact powers of ten,
// texts at and a few units off a point halfway between two floats).
void LongTableReaderTest::float32Exactness()
{
    QFETCH(QString, file);
    QFETCH(int, least);
    QFile cases(QStringLiteral(VELLISK_TEST_DATA "/") + file);
    QVERIFY(cases.open(QIODevice::ReadOnly));
    QByteArray table = "id,step,x,y\n";
    std::vector<quint32> want;
    int id = 0;
    while (!cases.atEnd()) {
        const QByteArray line = cases.readLine().trimmed();
        const qsizetype space = line.indexOf(' ');
        if (line.isEmpty() || space < 0)
            continue;
        want.push_back(line.left(space).toUInt(nullptr, 16));
        const QByteArray text = line.mid(space + 1);
        const QByteArray negated = text.startsWith('-') ? text.mid(1) : "-" + text;
        table += QByteArray::number(id++) + ",0," + text + "," + negated + "\n";
    }
    QVERIFY(want.size() > std::size_t(least));
    const auto t = readTable(table);
    QCOMPARE(t->particleCount(), std::int64_t(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        const float x = t->point(0, std::int64_t(i))[0];
        const float y = t->point(0, std::int64_t(i))[1];
        QVERIFY2(std::bit_cast<quint32>(x) == want[i], qPrintable(QString::number(i)));
        QVERIFY2(std::bit_cast<quint32>(y) == (want[i] ^ 0x80000000u), qPrintable(QString::number(i)));
    }
}

void LongTableReaderTest::columnChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("wantColumns");
    QTest::addColumn<float>("wantX");
    QTest::newRow("other x") << "x=alt_x" << "particle=id,step=step,x=alt_x,y=y,z=z" << 9.0f;
    QTest::newRow("every role, spaces, case") << " Particle = ID2 , step=frame_no,x=X,y=y,z=alt_x"
                                              << "particle=id2,step=frame_no,x=x,y=y,z=alt_x" << 1.0f;
    QTest::newRow("time for order") << "time=frame_no" << "particle=id,time=frame_no,x=x,y=y,z=z" << 1.0f;
}

void LongTableReaderTest::columnChoice()
{
    QFETCH(QString, choice);
    QFETCH(QString, wantColumns);
    QFETCH(float, wantX);
    const auto t = readTable("id,id2,step,frame_no,x,y,z,alt_x\n1,5,0,0,1,2,3,9\n", Separator::Comma, {},
                             ColumnChoice::parse(choice));
    QCOMPARE(t->summary().columns.join(QLatin1Char(',')), wantColumns);
    QCOMPARE(t->point(0, 0)[0], wantX);
}

void LongTableReaderTest::badChoiceText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "'' names no column (particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME)";
    QTest::newRow("unknown role") << "colour=v" << "'colour=v' is not a column choice (particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME)";
    QTest::newRow("no name") << "x=" << "'x=' is not a column choice (particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME)";
    QTest::newRow("twice") << "x=a,x=b" << "'x=a,x=b' names the x column twice";
}

void LongTableReaderTest::badChoiceText()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ColumnChoice::parse(text);
        QFAIL("no error");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), message);
    }
}

// A needed column not recognised: the error lists the header's names and
// the missing roles; a user's name that is not there says so.
void LongTableReaderTest::unrecognisedColumn()
{
    try {
        readTable("pid,when,px,y\n1,0,1,1\n");
        QFAIL("no error");
    } catch (const ColumnError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: no column recognised for the particle, step, x among the header's names: pid, when, px, y"));
        QCOMPARE(e.headerNames(), (QStringList{"pid", "when", "px", "y"}));
        QCOMPARE(e.missingRoles(), (QStringList{"particle", "step", "x"}));
    }
    // Only the step missing.
    try {
        readTable("id,x,y\n1,1,1\n");
        QFAIL("no error");
    } catch (const ColumnError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: no column recognised for the step among the header's names: id, x, y"));
        QCOMPARE(e.missingRoles(), QStringList{"step"});
    }
    // Only the particle not recognised: one trajectory, unless it has two
    // rows at a step, when the particle's column is asked for.
    try {
        readTable("pid,step,x,y\n1,0,1,1\n2,0,2,2\n");
        QFAIL("no error");
    } catch (const ColumnError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: no column recognised for the particle among the header's names: pid, step, x, y "
                                             "(read as one trajectory, particle 0 has two rows at drawing step 0)"));
        QCOMPARE(e.missingRoles(), QStringList{"particle"});
    }
    // The dialog's answer makes the same file readable.
    const auto t = readTable("pid,when,px,y\n1,0,1,1\n", Separator::Comma, {},
                             ColumnChoice::parse(QStringLiteral("particle=pid,step=when,x=px")));
    QCOMPARE(t->particleCount(), 1);
    try {
        readTable("id,step,x,y\n", Separator::Comma, {}, ColumnChoice::parse(QStringLiteral("x=nothing")));
        QFAIL("no error");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), QStringLiteral("no column 'nothing' for the x among the header's names: id, step, x, y"));
    }
}

// Each bad row: a message with the file, the line and the reason, and the
// rows before it kept (every row before line 4 here, particle 1 at steps 0-1).
// Every 64-bit id is taken, in any decimal form whose value is whole, and
// an exponent of any size costs no time.
void LongTableReaderTest::wholeIds_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("id");
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    QTest::newRow("beyond 10^18") << QByteArray("+1000000000000000001") << qint64(1000000000000000001);
    QTest::newRow("largest as a decimal") << QByteArray("9.223372036854775807e18") << std::numeric_limits<qint64>::max();
    QTest::newRow("zero of a far exponent") << QByteArray("0e-999999999999999999") << qint64(0);
    QTest::newRow("zeros beyond 19 digits") << QByteArray("000000000000000000000017.000000000000000000000") << qint64(17);
    QTest::newRow("whole decimal") << QByteArray("1.7e1") << qint64(17);
    QTest::newRow("trailing zeros and a negative exponent") << QByteArray("-1700e-2") << qint64(-17);
}

void LongTableReaderTest::wholeIds()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, id);
    const auto t = readTable("id,step,x,y\n" + text + ",0,1,2\n");
    QCOMPARE(t->particleCount(), 1);
    QCOMPARE(t->particles()[0].id, id);
    QCOMPARE(t->point(0, 0)[1], 2.0f);
}

void LongTableReaderTest::badRows_data()
{
    QTest::addColumn<QByteArray>("badLine");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << QByteArray("2,0,1,0.5.5") << "t.csv: line 4: column 4 (y): '0.5.5' is not a number";
    QTest::newRow("decimal comma") << QByteArray("2,0,1,\"0,5\"") << "t.csv: line 4: column 4 (y): '\"0' is not a number";
    QTest::newRow("id not whole") << QByteArray("2.5,0,1,1") << "t.csv: line 4: column 1 (id): '2.5' is not a whole number";
    QTest::newRow("empty field") << QByteArray("2,,1,1") << "t.csv: line 4: column 2 (step): an empty field where a number is needed";
    QTest::newRow("missing field") << QByteArray("2,0,1") << "t.csv: line 4: 3 fields where 4 are expected";
    QTest::newRow("one field more") << QByteArray("2,0,1,1,7") << "t.csv: line 4: more than the 4 fields expected (',7')";
    QTest::newRow("text in a row") << QByteArray("id,step,x,y") << "t.csv: line 4: column 1 (id): 'id' is not a whole number";
    QTest::newRow("a sign, not a gap") << QByteArray("2,0,1,-") << "t.csv: line 4: column 4 (y): '-' is not a number";
    QTest::newRow("more than nan") << QByteArray("2,0,nan5,1") << "t.csv: line 4: column 3 (x): 'nan5' is not a number";
    QTest::newRow("empty particle") << QByteArray(",0,1,1") << "t.csv: line 4: column 1 (id): an empty field where a number is needed";
    QTest::newRow("id beyond 64 bits") << QByteArray("9223372036854775808,0,1,1")
                                       << "t.csv: line 4: column 1 (id): '9223372036854775808' is beyond the 64-bit range of whole numbers";
    QTest::newRow("id far beyond") << QByteArray("-1e19,0,1,1")
                                   << "t.csv: line 4: column 1 (id): '-1e19' is beyond the 64-bit range of whole numbers";
    QTest::newRow("step of a far exponent") << QByteArray("2,1e-999999999999999999,1,1")
                                            << "t.csv: line 4: column 2 (step): '1e-999999999999999999' is not a whole number";
}

void LongTableReaderTest::badRows()
{
    QFETCH(QByteArray, badLine);
    QFETCH(QString, message);
    const QByteArray text = "id,step,x,y\n1,0,1,1\n1,1,2,2\n" + badLine + "\n1,2,3,3\n";
    for (const std::size_t blockSize : {std::size_t(5), TextBlocks::DefaultBlockSize}) {
        try {
            readTable(text, Separator::Comma, {}, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            QCOMPARE(e.message(), message);
            const ParticleTables &partial = e.partial();
            QCOMPARE(partial.summary().stop, ReadSummary::Stop::Error);
            QCOMPARE(partial.summary().stopWhere, QStringLiteral("line 4"));
            QCOMPARE(partial.particleCount(), 1);
            QCOMPARE(partial.rowCount(), 2);
            QCOMPARE(partial.point(1, 0)[0], 2.0f);
        }
    }
    // Two rows of one particle at one step.
    try {
        readTable("id,step,x,y\n1,0,1,1\n1,0,2,2\n");
        QFAIL("no error");
    } catch (const FormatError &e) {
        QCOMPARE(e.message(), QStringLiteral("t.csv: line 3: particle 1 has two rows at drawing step 0"));
        QCOMPARE(e.partial().point(0, 0)[0], 1.0f);
    }
}

// Two rows of one particle at one step: the first in the file is kept and
// the second's line told, wherever the blocks and the parts of a block are
// cut, and before any fault further on.
void LongTableReaderTest::duplicateRows_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("particles");
    QTest::newRow("adjacent") << QByteArray("1,0,1,1\n1,0,2,2\n") << "t.csv: line 3: particle 1 has two rows at drawing step 0" << 1;
    QTest::newRow("apart") << QByteArray("1,0,1,1\n2,0,5,5\n3,0,6,6\n1,0,2,2\n3,0,7,7\n")
                           << "t.csv: line 5: particle 1 has two rows at drawing step 0" << 3;
    QTest::newRow("after blank lines") << QByteArray("1,0,1,1\n\n\n1,0,2,2\n") << "t.csv: line 5: particle 1 has two rows at drawing step 0" << 1;
    QTest::newRow("after rows beyond the steps drawn") << QByteArray("1,0,1,1\n2,9000,0,0\n2,9001,0,0\n1,0,2,2\n")
                                                       << "t.csv: line 5: particle 1 has two rows at drawing step 0" << 2;
    QTest::newRow("before a bad row") << QByteArray("1,0,1,1\n1,0,2,2\n1,1,x,1\n")
                                      << "t.csv: line 3: particle 1 has two rows at drawing step 0" << 1;
}

void LongTableReaderTest::duplicateRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, message);
    QFETCH(int, particles);
    const QByteArray text = "id,step,x,y\n" + rows;
    for (std::size_t blockSize = 1; blockSize <= std::size_t(text.size()) + 1; ++blockSize) {
        try {
            readTable(text, Separator::Comma, {}, {}, blockSize);
            QFAIL("no error");
        } catch (const FormatError &e) {
            const QString where = QStringLiteral("blocks of %1").arg(blockSize);
            QVERIFY2(e.message() == message, qPrintable(where + QStringLiteral(": ") + e.message()));
            QCOMPARE(e.partial().summary().stop, ReadSummary::Stop::Error);
            QCOMPARE(e.partial().summary().stopWhere, message.section(QStringLiteral(": "), 1, 1));
            QCOMPARE(e.partial().particleCount(), particles);
            QVERIFY2(e.partial().point(0, 0)[0] == 1.0f, qPrintable(where));
        }
    }
}

// Steps at both ends of the 64-bit range are taken, two drawing steps.
void LongTableReaderTest::stepsAtTheEnds()
{
    const auto t = readTable("id,step,x,y\n1,9223372036854775807,1,1\n1,-9223372036854775808,0,0\n");
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->stepLabel(0), double(std::numeric_limits<qint64>::min()));
    QCOMPARE(t->point(0, 0)[0], 0.0f);
    QCOMPARE(t->point(1, 0)[0], 1.0f);
}

void LongTableReaderTest::fileNameChoosesSeparator()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a.TSV"), "id\tstep\tx\ty\n1\t0\t1.5\t2\n"));
    QVERIFY(writeFile(dir.filePath("a.txt"), "id step x y\n1 0 1.5 2\n"));
    QVERIFY(writeFile(dir.filePath("a.csv"), "id,step,x,y\n1,0,1.5,2\n"));
    for (const char *name : {"a.TSV", "a.txt", "a.csv"}) {
        const auto t = ParticleFormats::read(dir.filePath(name), {});
        QCOMPARE(t->point(0, 0)[0], 1.5f);
    }
    try {
        ParticleFormats::read(dir.filePath("missing.csv"), {});
        QFAIL("no error");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), dir.filePath("missing.csv") + QStringLiteral(": cannot be opened"));
    }
}

VELLISK_TEST_GUILESS_MAIN(LongTableReaderTest)

} // namespace tst_longtablereader

#include "tst_longtablereader.moc"
