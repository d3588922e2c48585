// Every way of drawing tells, after the drawing, which files put no point on
// the picture and why: the beam's step loop and its straight-to-the-end
// picture, the files drawn one after another step by step and straight to
// the end, on one loading thread and on two. A file whose points land only
// in the inset drew something; a listed name that is no file is told too.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace tst_drawingoutcome {

namespace {

void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(content), content.size());
}

// The English reasons given, by file name (the folder left off).
using Reasons = std::map<QString, QString>;

} // namespace

class TestDrawingOutcome : public QObject
{
    Q_OBJECT

private slots:
    void everyPathTellsTheSame_data();
    void everyPathTellsTheSame();
    void particlesTellFromTheirOwnPass_data();
    void particlesTellFromTheirOwnPass();
    void stoppedDrawingTellsNothing();
};

void TestDrawingOutcome::everyPathTellsTheSame_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<int>("threads");

    QTest::newRow("beam, step loop") << true << true << 1;
    QTest::newRow("beam, step loop, two loading threads") << true << true << 2;
    QTest::newRow("beam, end picture") << true << false << 1;
    QTest::newRow("beam, end picture, two threads") << true << false << 2;
    QTest::newRow("one by one, step loop") << false << true << 1;
    QTest::newRow("one by one, end picture") << false << false << 1;
    QTest::newRow("one by one, end picture, two threads") << false << false << 2;
}

void TestDrawingOutcome::everyPathTellsTheSame()
{
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(int, threads);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto path = [&](const char *name) { return dir.filePath(QLatin1String(name)); };
    write(path("a-inside.dat"), "5 5 0\n0.75 0.5 0\n");
    write(path("b-outside.dat"), "0 -3 0\n50 4 0\n");
    write(path("c-header.dat"), "x y z\n0.5 0.5 0\n");
    write(path("d-empty.dat"), "");
    // Off the plot's ranges, inside the inset's window: drawn in the inset.
    write(path("e-inset-only.dat"), "1.55 1.55 0\n");
    write(path("f-marked.dat"), "\xEF\xBB\xBF" "0.5 0.5 0\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("g-folder.dat")));
    QStringList files = {path("a-inside.dat"), path("b-outside.dat"), path("c-header.dat"),
                         path("d-empty.dat"),  path("e-inset-only.dat"), path("f-marked.dat"),
                         path("g-folder.dat"), path("h-missing.dat")};
    // Enough files for the loading threads to share them, those drawn and
    // those read again alike: every other one lies outside.
    for (int i = 0; i < 48; ++i) {
        files.append(dir.filePath(QStringLiteral("p%1.dat").arg(i, 2, 10, QLatin1Char('0'))));
        write(files.last(), i % 2 ? "9 9 0\n" : "0.5 0.5 0\n");
    }

    qputenv("VELLISK_LOAD_THREADS", QByteArray::number(threads));
    HeadlessHost::Settings settings;
    settings.beam = beam;
    settings.everyStep = everyStep;
    settings.insetOn = true;
    settings.texts.LXSLEdit = QStringLiteral("1.5");
    settings.texts.LXELEdit = QStringLiteral("1.6");
    settings.texts.LYSLEdit = QStringLiteral("1.5");
    settings.texts.LYELEdit = QStringLiteral("1.6");
    HeadlessHost host(settings, files);
    host.resetPicture();
    Reasons reasons;
    host.onNothingDrawn = [&](const DrawnFile &file) {
        QVERIFY2(reasons.emplace(QFileInfo(file.fileName).fileName(), file.nothingDrawn->text()).second,
                 qPrintable(file.fileName + " told twice"));
        QCOMPARE(file.entryId, std::uint64_t(files.indexOf(file.fileName) + 1));
    };
    host.draw();
    qunsetenv("VELLISK_LOAD_THREADS");

    Reasons expected = {
        {"b-outside.dat", "all 2 points lie outside the range; the data's x runs from 0 to 50, y from -3 to 4; "
                          "try --fit"},
        {"c-header.dat", "no points read; line 1, column 1: 'x' is not a number"},
        {"d-empty.dat", "no points read; end of data"},
        {"g-folder.dat", "no points read; cannot open: not a regular file"},
        {"h-missing.dat", "the file does not exist"},
    };
    for (int i = 1; i < 48; i += 2) {
        expected.emplace(QStringLiteral("p%1.dat").arg(i, 2, 10, QLatin1Char('0')),
                         "the 1 point lies outside the range; the data's x runs from 9 to 9, y from 9 to 9; try --fit");
    }
    QCOMPARE(reasons, expected);
}

void TestDrawingOutcome::particlesTellFromTheirOwnPass_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<int>("threads");
    QTest::addColumn<QString>("colourBy");

    QTest::newRow("beam, step loop") << true << true << 1 << "file";
    QTest::newRow("beam, step loop, two loading threads") << true << true << 2 << "file";
    QTest::newRow("beam, end picture") << true << false << 1 << "file";
    QTest::newRow("beam, end picture, two threads") << true << false << 2 << "file";
    QTest::newRow("one by one, step loop") << false << true << 1 << "file";
    QTest::newRow("one by one, end picture") << false << false << 1 << "file";
    QTest::newRow("one by one, end picture, two threads") << false << false << 2 << "file";
    QTest::newRow("beam coloured by a column") << true << true << 1 << "mass";
    QTest::newRow("beam coloured by a category") << true << true << 1 << "type";
}

// Particles of one table: a drawing finds the table once, however many of
// its particles it draws, and tells why one drew nothing from what it saw,
// without looking at the table again.
void TestDrawingOutcome::particlesTellFromTheirOwnPass()
{
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(int, threads);
    QFETCH(QString, colourBy);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("t.csv"));
    QByteArray rows = "id,step,x,y,z,mass,type\n";
    constexpr int Particles = 40;
    for (int id = 1; id <= Particles; ++id) {
        // Every fourth particle lies outside, the others inside.
        const QByteArray at = id % 4 ? "0.5,0.5,0" : "9,7,0";
        const QByteArray more = "," + QByteArray::number(id) + "," + QByteArray::number(id % 3) + "\n";
        rows += QByteArray::number(id) + ",0," + at + more;
        rows += QByteArray::number(id) + ",1," + (id % 4 ? at : "8,9,0") + more;
    }
    write(table, rows);
    QStringList entries;
    for (int id = 1; id <= Particles; ++id)
        entries.append(ParticleEntry::name(table, QString::number(id)));
    ParticleStore::clear();

    qputenv("VELLISK_LOAD_THREADS", QByteArray::number(threads));
    HeadlessHost::Settings settings;
    settings.beam = beam;
    settings.everyStep = everyStep;
    settings.look.colourBy = colourBy;
    HeadlessHost host(settings, entries);
    host.resetPicture();
    Reasons reasons;
    host.onNothingDrawn = [&](const DrawnFile &file) {
        reasons.emplace(file.fileName.mid(file.fileName.lastIndexOf(QLatin1Char(' ')) + 1),
                        file.nothingDrawn->text());
    };
    const std::uint64_t looksBefore = ParticleStore::fileLooks();
    host.draw();
    const std::uint64_t looks = ParticleStore::fileLooks() - looksBefore;
    qunsetenv("VELLISK_LOAD_THREADS");

    Reasons expected;
    for (int id = 4; id <= Particles; id += 4)
        expected.emplace(QString::number(id),
                         "all 2 points lie outside the range; the data's x runs from 8 to 9, y from 7 to 9; try --fit");
    QCOMPARE(reasons, expected);
    // One drawing for the beam and for the files' end picture; one per
    // particle when each is drawn step by step. A drawing looks at the file
    // a few times (its length, its points, a quantity's source and names),
    // never once per particle.
    const std::uint64_t drawings = !beam && everyStep ? Particles : 1;
    const std::uint64_t looksPerDrawing = colourBy == QLatin1String("file") ? 3 : 6;
    QVERIFY2(looks <= looksPerDrawing * drawings, qPrintable(QString::number(looks)));
}

// A drawing stopped before its end leaves nothing to say: its files may
// simply not have got that far.
void TestDrawingOutcome::stoppedDrawingTellsNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("outside.dat"));
    write(outside, "5 5 0\n");
    for (const bool beam : {true, false}) {
        HeadlessHost::Settings settings;
        settings.beam = beam;
        settings.everyStep = true;
        HeadlessHost host(settings, {outside});
        host.resetPicture();
        int told = 0;
        host.onNothingDrawn = [&](const DrawnFile &) { ++told; };
        host.onStep = [&](long long steps) {
            if (steps == 10)
                host.StopFlag = 1;
        };
        host.draw();
        QCOMPARE(told, 0);
    }
}

VELLISK_TEST_MAIN(TestDrawingOutcome)

} // namespace tst_drawingoutcome

#include "tst_drawingoutcome.moc"
