// Many-particle files as list entries, one per particle: the same points
// written as .dat files and in every format (each by its real producer) give
// byte-identical pictures and snapshots; particles that start late or miss a
// step draw nothing there; the list's order and the command line's intake.

#include "TestProgram.h"
#include "ColourMap.h"
#include "FilePalette.h"
#include "CommandLine.h"
#include "NamedFiles.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "QuantitySource.h"
#include "SelectedPoints.h"
#include "VelliskError.h"
#include "formats/FormatFixtures.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

namespace tst_particleentries {

using namespace FormatFixtures;

namespace {

// Renders particle files and equivalent .dat files through the command line's own entry point,
// inside the test process, and compares the output files byte for byte. Those comparisons share
// one directory that initTestCase fills, and skip themselves when the tools that produce the
// formats are absent. The remaining tests need no such tools: they write small tables or use bare
// names, and check reading by step, sorting, intake and colouring. A file that cannot be opened
// reads as empty bytes here, so the comparisons first make sure that the expected bytes are not
// empty.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program name and --render go in front, as on a real command line. The result is the exit
// status: the tests expect 0 for a finished picture and 1 for a colour column the table lacks.
int render(const QStringList &arguments)
{
    return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render")} + arguments);
}

} // namespace

class TestParticleEntries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesAgreeWithDataFiles_data();
    void picturesAgreeWithDataFiles();
    void snapshotsAgreeWithDataFiles();
    void particleNameIsOneSafeFileNamePart_data();
    void particleNameIsOneSafeFileNamePart();
    void snapshotsOfWordIdsStayInTheFolder_data();
    void snapshotsOfWordIdsStayInTheFolder();
    void stepsWithoutAPoint_data();
    void stepsWithoutAPoint();
    void listOrder();
    void commandLineIntake_data();
    void commandLineIntake();
    void colourByAColumn_data();
    void colourByAColumn();
    void elementAndTypeAreCategories();
    void h5mdGroupsAreCategories();

private:
    // Shared by the tests that compare with data files; snapshots also land in it, beside their
    // inputs. It is removed together with the test object.
    QTemporaryDir m_dir;
    QStringList m_datFiles; // one per particle, named so that the list keeps the ids' order
    // Why the comparisons cannot run; empty when the tools were found.
    QString m_skip;
};

// Qt Test calls this once before the other tests, and a failure here keeps them all from running.
void TestParticleEntries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The reason is only stored, since a QSKIP at this point would skip the whole class, including
    // the tests that need neither tool.
    if (lammps().isEmpty() || !hasPythonModule("h5py")) {
        m_skip = QStringLiteral("LAMMPS or python3-h5py is not installed: scripts/install-deps.sh installs them");
        return;
    }
    const QString failed = runLammps(m_dir.path(), false);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // This takes the plain.dump that the LAMMPS run leaves in the directory, so it has to come
    // second. Both helpers return an empty string on success and otherwise the text to report.
    const QString written = writeOtherFormats(m_dir.filePath(QStringLiteral("plain.dump")), m_dir.path());
    QVERIFY2(written.isEmpty(), qPrintable(written));
    // The producers' .dat files are named by id; padded, the list orders them
    // as the particles.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pad")));
    const QDir dat(m_dir.filePath(QStringLiteral("dat")));
    for (const QString &name : dat.entryList({QStringLiteral("*.dat")})) {
        // chopped(4) drops ".dat", so "12.dat" becomes "pad/p0012.dat". QFile::copy does not
        // overwrite, so two names giving the same number would fail the check below.
        const QString padded = m_dir.filePath(QStringLiteral("pad/p%1.dat").arg(name.chopped(4).toInt(), 4, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(dat.filePath(name), padded));
        m_datFiles.append(padded);
    }
    // With four digits in every name, sorting as text is sorting by number. The order matters
    // because the pictures are compared byte for byte, and another order could change colours or
    // which line lies on top.
    m_datFiles.sort();
    // The snapshot test counts on this number too.
    QCOMPARE(m_datFiles.size(), 108);
}

void TestParticleEntries::picturesAgreeWithDataFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    // What the picture must equal: the .dat files, or another format's file
    // where a data file's drawing differs (a data file is always drawn for
    // 801 steps, a many-particle file for the steps it holds).
    QTest::addColumn<QString>("reference");
    const QStringList beam{QStringLiteral("--fit")};
    const QStringList oneByOne{QStringLiteral("--fit"), QStringLiteral("--one-by-one")};
    const QStringList selected{QStringLiteral("--fit"), QStringLiteral("--first-step"), QStringLiteral("2"),
                               QStringLiteral("--step-stride"), QStringLiteral("3"), QStringLiteral("--plane"),
                               QStringLiteral("yz")};
    const QStringList trails{QStringLiteral("--fit"), QStringLiteral("--trail"), QStringLiteral("4"),
                             QStringLiteral("--fade"), QStringLiteral("--head")};
    QTest::newRow("CSV, beam") << "points.csv" << beam << "";
    QTest::newRow("CSV, one by one") << "points.csv" << oneByOne << "";
    QTest::newRow("TSV, first step, stride and plane") << "points.tsv" << selected << "";
    QTest::newRow("dump, beam") << "plain.dump" << beam << "";
    // Trails that end keep the data's last steps, in every format alike.
    QTest::newRow("dump, fading trails") << "plain.dump" << trails << "points.h5md";
    QTest::newRow("CSV, fading trails") << "points.csv" << trails << "points.extxyz";
    QTest::newRow("extended XYZ, one by one") << "points.extxyz" << oneByOne << "";
    QTest::newRow("H5MD, beam") << "points.h5md" << beam << "";
    QTest::newRow("H5MD, first step, stride and plane") << "points.h5md" << selected << "";
}

void TestParticleEntries::picturesAgreeWithDataFiles()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QString, reference);
    const QString fromDat = m_dir.filePath(QStringLiteral("dat.png"));
    const QString fromFormat = m_dir.filePath(QStringLiteral("format.png"));
    const QStringList expectedFrom = reference.isEmpty() ? m_datFiles : QStringList{m_dir.filePath(reference)};
    QCOMPARE(render(expectedFrom + options + QStringList{QStringLiteral("--picture"), fromDat}), 0);
    QCOMPARE(render(QStringList{m_dir.filePath(file)} + options + QStringList{QStringLiteral("--picture"), fromFormat}),
             0);
    const QByteArray expected = contentOf(fromDat);
    QVERIFY(!expected.isEmpty());
    QVERIFY(contentOf(fromFormat) == expected);
}

// One-by-one snapshots carry the entry's name; each equals the data file's.
void TestParticleEntries::snapshotsAgreeWithDataFiles()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    // No picture name is given: the snapshots are the output, and their names follow from the
    // input's name.
    const QStringList options{QStringLiteral("--fit"), QStringLiteral("--one-by-one"), QStringLiteral("--snapshots"),
                              QStringLiteral("5")};
    QCOMPARE(render(m_datFiles + options), 0);
    const QString csv = m_dir.filePath(QStringLiteral("points.csv"));
    QCOMPARE(render(QStringList{csv} + options), 0);
    int compared = 0;
    for (const QString &dat : m_datFiles) {
        // Undoes the padding: "p0012" without its first letter is "0012", which reads as 12, the
        // id used in the entry's snapshot names.
        const int id = QFileInfo(dat).baseName().mid(1).toInt();
        for (int n = 1; n <= 3; ++n) {
            const QString number = QStringLiteral("%1.jpg").arg(n, 3, 10, QLatin1Char('0'));
            const QByteArray expected = contentOf(dat + number);
            QVERIFY2(!expected.isEmpty(), qPrintable(dat + number));
            // For particle 12 and n = 1 this compares "pad/p0012.dat001.jpg" with
            // "points.csv-12-001.jpg".
            const QString name = csv + QStringLiteral("-%1-").arg(id) + number;
            QVERIFY2(contentOf(name) == expected, qPrintable(name));
            ++compared;
        }
    }
    // Guards against a loop that compared nothing: three snapshots for each of the 108 particles.
    QCOMPARE(compared, 108 * 3);
}

// A word id is the data file's choice: in a file name it stays one part of
// it, whatever characters it holds.
void TestParticleEntries::particleNameIsOneSafeFileNamePart_data()
{
    QTest::addColumn<QString>("particle");
    QTest::addColumn<QString>("part");
    QTest::newRow("a numeric id unchanged") << "17" << "17";
    QTest::newRow("a group's id, the space as '-'") << "all 17" << "all-17";
    QTest::newRow("a slash") << "a/b" << "a_b";
    QTest::newRow("up a folder") << "../x" << ".._x";
    QTest::newRow("the folder above alone") << ".." << "__";
    QTest::newRow("the folder itself alone") << "." << "_";
    QTest::newRow("a backslash") << "c\\d" << "c_d";
    QTest::newRow("a control character") << "e\x01" "f" << "e_f";
    QTest::newRow("a NUL") << QString(QStringLiteral("g") + QChar(0) + QStringLiteral("h")) << "g_h";
    QTest::newRow("a word id's other characters kept") << "cell_A.1" << "cell_A.1";
}

void TestParticleEntries::particleNameIsOneSafeFileNamePart()
{
    QFETCH(QString, particle);
    QFETCH(QString, part);
    QCOMPARE(ParticleEntry::fileNamePart(particle), part);
    QCOMPARE((ParticleEntry{QStringLiteral("/d/t.csv"), particle}.snapshotBase()),
             QStringLiteral("/d/t.csv-") + part + QLatin1Char('-'));
}

// A table of word ids drawn with snapshots writes them all into the table's
// folder, one by one under the entries' names, as a beam beside the file.
void TestParticleEntries::snapshotsOfWordIdsStayInTheFolder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("written"); // in the table's folder, beside t.csv
    const QStringList snapshots{QStringLiteral("--snapshots"), QStringLiteral("400")};
    // A table of one step draws one step: one snapshot each.
    const QStringList oneByOne{"t.csv-.._x-001.jpg", "t.csv-__-001.jpg", "t.csv-a_b-001.jpg"};
    QTest::newRow("one by one") << QByteArray("id,step,x,y\na/b,0,0.5,0.5\n../x,0,0.6,0.6\n..,0,0.7,0.7\n") << snapshots + QStringList{QStringLiteral("--one-by-one")} << oneByOne;
    // The first entry's folder is its file's, whatever its particle's name.
    QTest::newRow("beam") << QByteArray("id,step,x,y\na/b,0,0.5,0.5\n") << snapshots + QStringList{QStringLiteral("--extra-name"), QStringLiteral("run")}
                          << QStringList{"run-001.jpg"};
}

void TestParticleEntries::snapshotsOfWordIdsStayInTheFolder()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, options);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("in")));
    const QString table = dir.filePath(QStringLiteral("in/t.csv"));
    QVERIFY(writeFile(table, content));
    QCOMPARE(render(QStringList{table} + options), 0);
    QStringList expected = written + QStringList{QStringLiteral("t.csv")};
    expected.sort();
    QCOMPARE(QDir(dir.filePath(QStringLiteral("in"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             expected);
    QCOMPARE(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("in")});
}

// Particle 2 starts at step 2 and has no row at step 4; particle 9 has none.
void TestParticleEntries::stepsWithoutAPoint_data()
{
    QTest::addColumn<QString>("particle");
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("stride");
    QTest::addColumn<QList<float>>("xs"); // x at each drawing step; NaN: nothing drawn
    QTest::addColumn<bool>("failed");     // the particle cannot be read at all
    // NaN marks a drawing step without a point, as no real coordinate can be mistaken for it.
    const float none = std::nanf("");
    QTest::newRow("a whole particle") << "1" << 0 << 1 << QList<float>{10, 11, 12, 13, 14, 15} << false;
    QTest::newRow("late start and a gap") << "2" << 0 << 1 << QList<float>{none, none, 22, 23, none, 25} << false;
    // Steps 1, 3 and 5 of the file are taken. Particle 2 has not started at 1, so the values are
    // nothing, 23 and 25: missing steps count for the stride.
    QTest::newRow("first step and stride") << "2" << 1 << 2 << QList<float>{none, 23, 25} << false;
    QTest::newRow("not in the file") << "9" << 0 << 1 << QList<float>{} << true;
}

void TestParticleEntries::stepsWithoutAPoint()
{
    QFETCH(QString, particle);
    QFETCH(int, firstStep);
    QFETCH(int, stride);
    QFETCH(QList<float>, xs);
    QFETCH(bool, failed);
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("gaps.csv"));
    QByteArray rows = "particle,step,x,y\n";
    // The rows run backwards in time with the two particles interleaved, so the expected values
    // come out only if the reader picks out the particle and orders its rows by step.
    for (int step = 5; step >= 0; --step) {
        rows += "1," + QByteArray::number(step) + ',' + QByteArray::number(10 + step) + ",0\n";
        if (step >= 2 && step != 4)
            rows += "2," + QByteArray::number(step) + ',' + QByteArray::number(20 + step) + ",1\n";
    }
    QVERIFY(writeFile(table, rows));

    PointSelection selection;
    selection.firstStep = firstStep;
    selection.stride = stride;
    SelectedPoints points(ParticleEntry::name(table, particle), selection);
    // An absent particle shows as failed right after construction, before anything is read.
    if (failed) {
        QCOMPARE(points.state(), TrajectoryReader::State::Failed);
        return;
    }
    for (int step = 0; step < xs.size(); ++step) {
        QCOMPARE(points.state(), TrajectoryReader::State::Good);
        // Set afresh for each step, so that a coordinate the read leaves alone still shows -1.
        float x = -1, y = -1, z = -1;
        // The count tells the cases apart: 3 for a point, 2 for a step where the particle has
        // none.
        const int read = points.nextCounted(x, y, z);
        if (std::isnan(xs[step])) {
            QVERIFY2(std::isnan(x) && std::isnan(y), qPrintable(QStringLiteral("step %1").arg(step)));
            QCOMPARE(z, -1.0f); // the third coordinate is kept, as a data file's reader keeps it
            QCOMPARE(read, 2);
        } else {
            QCOMPARE(x, xs[step]);
            QCOMPARE(read, 3);
            QCOMPARE(z, 0.0f); // no z column reads as 0
        }
    }
    // After the particle's last point it has ended, as a data file ends.
    QCOMPARE(points.state(), TrajectoryReader::State::Ended);
}

void TestParticleEntries::listOrder()
{
    // The names are shuffled so that plain text order would go wrong: as text "10" comes before
    // "9" and "all 30" before "all 4".
    QStringList names{ParticleEntry::name("/d/b.csv", "10"), "/d/c.dat", ParticleEntry::name("/d/b.csv", "9"),
                      ParticleEntry::name("/d/a.h5", "beam 2"), "/d/a.dat", ParticleEntry::name("/d/a.h5", "all 30"),
                      ParticleEntry::name("/d/a.h5", "all 4"), ParticleEntry::name("/d/b.csv", "-1")};
    ParticleEntry::sort(names);
    // Files are ordered by path first, and particles within a file by their leading word and then
    // by number as a value, so -1, 9, 10 and all 4, all 30, beam 2.
    const QStringList expected{"/d/a.dat",
                               ParticleEntry::name("/d/a.h5", "all 4"),
                               ParticleEntry::name("/d/a.h5", "all 30"),
                               ParticleEntry::name("/d/a.h5", "beam 2"),
                               ParticleEntry::name("/d/b.csv", "-1"),
                               ParticleEntry::name("/d/b.csv", "9"),
                               ParticleEntry::name("/d/b.csv", "10"),
                               "/d/c.dat"};
    QCOMPARE(names, expected);
    // A .dat file's name that merely holds the separator stays a data file.
    QVERIFY(!ParticleEntry::parse(QStringLiteral("/d/x \u00B7 1.dat")));
    // The index refers to the sorted list, so this relies on the comparison above having passed.
    QCOMPARE(ParticleEntry::parse(names[1])->file, QStringLiteral("/d/a.h5"));
    QCOMPARE(ParticleEntry::parse(names[1])->particle, QStringLiteral("all 4"));
}

void TestParticleEntries::commandLineIntake_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("columns"); // --columns, empty for none
    QTest::addColumn<QStringList>("particles");
    QTest::addColumn<QString>("told"); // a part of what err says, empty for nothing
    QTest::addColumn<QString>("particle"); // named as an entry "FILE · PARTICLE", empty: the file
    QTest::newRow("recognised names") << QByteArray("ID,Frame,Pos_X,Pos_Y\n3,0,1,1\n1,0,2,2\n") << "t.csv" << ""
                                      << QStringList{"1", "3"} << "" << QString();
    QTest::newRow("columns named by the user")
        << QByteArray("a b c d\n7 0 1 1\n") << "t.txt" << "particle=a,step=b,x=c,y=d" << QStringList{"7"} << ""
        << QString();
    QTest::newRow("columns not recognised")
        << QByteArray("a,b,c,d\n7,0,1,1\n") << "t.csv" << "" << QStringList{}
        << "no column recognised for the particle, step, x, y among the header's names: a, b, c, d; name them with "
           "--columns"
        << QString();
    QTest::newRow("a bad row: the particles before it are taken")
        << QByteArray("id,step,x,y\n1,0,1,1\n2,0,oops,1\n") << "t.csv" << "" << QStringList{"1"}
        << "line 3" << QString();
    QTest::newRow("a text file without a header")
        << QByteArray("1 2 3\n4 5 6\n") << "t.txt" << "" << QStringList{} << "left out, not a table" << QString();
    QTest::newRow("one particle by its entry's name")
        << QByteArray("id,step,x,y\n3,0,1,1\n1,0,2,2\n") << "t.csv" << "" << QStringList{"3"} << "" << "3";
    QTest::newRow("an entry of a particle the file lacks")
        << QByteArray("id,step,x,y\n3,0,1,1\n") << "t.csv" << "" << QStringList{}
        << "t.csv \u00B7 9: left out, the file has no particle 9" << "9";
}

void TestParticleEntries::commandLineIntake()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(QString, columns);
    QFETCH(QStringList, particles);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, content));
    ColumnChoice choice;
    if (!columns.isEmpty())
        choice = ColumnChoice::parse(columns);
    ParticleStore::setColumns(path, choice);

    QFETCH(QString, particle);
    QString said;
    QTextStream err(&said);
    const NamedFiles::Taken taken =
        NamedFiles::take({particle.isEmpty() ? path : ParticleEntry::name(path, particle)}, err);
    QStringList expected;
    for (const QString &p : particles)
        expected.append(ParticleEntry::name(path, p));
    QCOMPARE(taken.entries, expected);
    QCOMPARE(taken.leftOut, !told.isEmpty());
    if (!told.isEmpty())
        QVERIFY2(said.contains(told), qPrintable(said));
}

// Two particles on either side of the picture, with diameters 0 and 1:
// coloured by the column over 0..1, each takes one end of the map.
void TestParticleEntries::colourByAColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("status");
    QTest::newRow("a column the table carries") << "diameter" << 0;
    // A mistake in the command line, found before anything is drawn.
    QTest::newRow("a column it does not carry") << "mass" << 2;
}

void TestParticleEntries::colourByAColumn()
{
    QFETCH(QString, column);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("sizes.csv"));
    QByteArray rows = "id,step,x,y,diameter\n";
    for (int step = 0; step < 20; ++step) {
        // y runs from 0.3 to 0.87 in steps of 0.03, far enough apart for each of the 20 points to
        // have a pixel of its own, which the counts at the end depend on.
        const QByteArray y = QByteArray::number(0.3 + step * 0.03);
        rows += "1," + QByteArray::number(step) + ",0.4," + y + ",0\n";
        rows += "2," + QByteArray::number(step) + ",1.1," + y + ",1\n";
    }
    QVERIFY(writeFile(table, rows));
    const QString picture = dir.filePath(QStringLiteral("sizes.png"));
    // Without the colour bar, whose map holds both ends too.
    QCOMPARE(render({table, QStringLiteral("--color-by"), column, QStringLiteral("--color-range"), QStringLiteral("0:1"),
                     QStringLiteral("--colorbar"), QStringLiteral("none"), QStringLiteral("--picture"), picture}),
             status);
    // With the column missing, the exit status is all there is to check.
    if (status != 0)
        return;
    const QImage image(picture);
    QVERIFY(!image.isNull());
    const ColourMap viridis(ColourMap::Name::Viridis);
    // BgrColour holds red in its lowest byte and QRgb holds it above green and blue, so the bytes
    // change places: 0x102030 gives red 0x30, green 0x20 and blue 0x10.
    const auto rgbOf = [](BgrColour c) { return qRgb(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); };
    const QRgb low = rgbOf(viridis.of(0, 0, 1));
    const QRgb high = rgbOf(viridis.of(1, 0, 1));
    int lowLeft = 0, highRight = 0, other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops alpha, here and in the two colours compared, so only red, green and
            // blue decide.
            const QRgb p = image.pixel(x, y) & 0xffffff;
            // An end colour in the wrong half counts as other, so swapped colours fail. Pixels of
            // neither colour, such as the background, are not counted.
            if (p == (low & 0xffffff))
                (x < image.width() / 2 ? lowLeft : other)++;
            else if (p == (high & 0xffffff))
                (x >= image.width() / 2 ? highRight : other)++;
        }
    }
    // One pixel for each of the particle's 20 steps: fewer would mean lost or overlapping points,
    // more would mean the colour was used elsewhere.
    QCOMPARE(lowLeft, 20);
    QCOMPARE(highRight, 20);
    QCOMPARE(other, 0);
}

// A dump's element column holds names: categories, one palette colour
// each, as are its types; a name no column has is refused with what the
// dump carries. Where names and types go together, colouring by either
// draws one picture (the legends name them differently).
void TestParticleEntries::elementAndTypeAreCategories()
{
    if (const QString missing = missingProducers(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QTemporaryDir dir;
    const QString failed = runLammpsInput(
        dir.path(), "units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 2 0 2 0 2\n"
                    "create_box 2 box\ncreate_atoms 1 box\nset group all type/fraction 2 0.5 2931\n"
                    "mass * 1.0\nvelocity all create 3.0 87287\n"
                    "pair_style lj/cut 2.5\npair_coeff * * 1.0 1.0 2.5\nfix 1 all nve\n"
                    "dump e all custom 5 elements.dump id element type x y z\ndump_modify e element Ar Ne\nrun 20\n");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString dump = dir.filePath(QStringLiteral("elements.dump"));

    QString said;
    QTextStream err(&said);
    const QStringList entries = NamedFiles::take({dump}, err).entries;
    QCOMPARE(entries.size(), 32);
    QCOMPARE(QuantitySource::named(QStringLiteral("element"), {}, entries)->categories(), (QStringList{"Ar", "Ne"}));
    QCOMPARE(QuantitySource::named(QStringLiteral("type"), {}, entries)->categories(), (QStringList{"1", "2"}));
    try {
        QuantitySource::named(QStringLiteral("charge"), {}, entries);
        QFAIL("a column the dump lacks taken as a quantity");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), QStringLiteral("'charge' is not a quantity the listed data carries (step, speed, z, type, element)"));
    }

    const QString byElement = dir.filePath(QStringLiteral("element.png"));
    const QString byType = dir.filePath(QStringLiteral("type.png"));
    const QStringList plain{"--fit", "--colorbar", "none", "--picture"};
    QCOMPARE(render(QStringList{dump, "--color-by", "element"} + plain + QStringList{byElement}), 0);
    QCOMPARE(render(QStringList{dump, "--color-by", "type"} + plain + QStringList{byType}), 0);
    const QImage picture(byElement);
    QCOMPARE(picture, QImage(byType));
    int ar = 0, ne = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ar += picture.pixel(x, y) == toRgb(paletteColour(0)) ? 1 : 0;
            ne += picture.pixel(x, y) == toRgb(paletteColour(1)) ? 1 : 0;
        }
    }
    QVERIFY(ar > 0 && ne > 0);
    // With its legend the picture names the categories.
    const QString legend = dir.filePath(QStringLiteral("legend.png"));
    QCOMPARE(render({dump, "--color-by", "element", "--fit", "--picture", legend}), 0);
    QVERIFY(QImage(legend) != picture);
    // A category has no map and no range.
    QCOMPARE(render({dump, "--color-by", "element", "--color-range", "0:1", "--picture", legend}), 2);
}

// The particle groups of an H5MD file (h5py's) are categories: each entry's
// value is its group's place among the names, at the steps it has a point.
void TestParticleEntries::h5mdGroupsAreCategories()
{
    if (!hasPythonModule("h5py"))
        QSKIP("python3-h5py is not installed: scripts/install-deps.sh installs it");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("groups.h5"));
    const QString failed = runPython("import h5py, numpy as np, sys\n"
                                     "with h5py.File(sys.argv[1], 'w') as f:\n"
                                     "    for name, n in (('solvent', 3), ('ions', 2)):\n"
                                     "        f.create_dataset('particles/%s/position/value' % name,\n"
                                     "                         data=np.random.default_rng(1).random((4, n, 3)))\n",
                                     {file});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QString said;
    QTextStream err(&said);
    const QStringList entries = NamedFiles::take({file}, err).entries;
    QCOMPARE(entries.size(), 5);
    QVERIFY(ParticleStore::columnsCarried(entries, {}).contains(QStringLiteral("group")));
    const auto group = QuantitySource::named(QStringLiteral("group"), {}, entries);
    QCOMPARE(group->categories(), (QStringList{"ions", "solvent"}));
    std::vector<float> x(6, 0.5f), y(6, 0.5f), out(6);
    for (const QString &entry : entries) {
        group->values(entry, {x.data(), y.data(), nullptr, 1, 6}, out.data());
        const float place = entry.contains(QLatin1String("ions")) ? 0.0f : 1.0f;
        for (int k = 0; k < 4; ++k)
            QCOMPARE(out[std::size_t(k)], place);
        // No point past the file's four steps: no category.
        QVERIFY(std::isnan(out[4]) && std::isnan(out[5]));
    }
}

VELLISK_TEST_MAIN(TestParticleEntries)

} // namespace tst_particleentries

#include "tst_particleentries.moc"
