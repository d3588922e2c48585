// GROMACS's and AMBER's trajectories, each made by its real producer (see
// FormatFixtures::runGromacs): every file reads into the same tables as the
// CSV table of the points the XTC holds, bit for bit.

#include "TestProgram.h"
#include "FormatError.h"
#include "FormatFixtures.h"
#include "ParticleFormats.h"
#include "ReadProgress.h"
#include "ReaderProcess.h"
#include "StandardErrorCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_mdtrajectories {

using namespace FormatFixtures;

namespace {

// The rows a complete reading must give. The selection rows count on 11 frames, 0 to 10: with
// another number, first frame 4 and stride 3 would no longer end on the last one.
constexpr int Frames = GromacsFrames;

// Hands back tables whether or not the reading fails. A FormatError carries the frames read before
// the fault, and its text goes into message; after a good reading message stays as the caller left
// it. Other exceptions pass through.
std::shared_ptr<const ParticleTables> readKeepingPartial(const QString &file, QString &message,
                                                         const StepSelection &selection = {})
{
    try {
        return ParticleFormats::read(file, selection);
    } catch (const FormatError &e) {
        message = e.message();
        return e.partialTables();
    }
}

// The descriptors this process holds open.
int openDescriptors()
{
    // Linux lists each descriptor as an entry here. System is asked for besides Files so that
    // pipes, sockets and devices count too. Only the difference between two calls means anything,
    // as the test program holds descriptors of its own.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// The files are made once, by initTestCase, and shared by all tests through m_dir, so a test must
// not change them; faults() writes its damaged copies under a name of their own.
class MdTrajectoriesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsTable_data();
    void sameAsTable();
    void velocities_data();
    void velocities();
    void selection_data();
    void selection();
    void faults_data();
    void faults();
    void progressAndStop_data();
    void progressAndStop();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Why a test of the file cannot run here, or nothing.
    QString skipReason(bool netcdf) const { return !m_skip.isEmpty() ? m_skip : netcdf ? m_skipNetcdf : QString(); }
    // Holds the files made and the damaged copies, and removes them with the test object.
    QTemporaryDir m_dir;
    // Set when gmx is missing. It goes before m_skipNetcdf, since without gmx no file is made at
    // all.
    QString m_skip;
    // Set when only the NetCDF files are missing; the GROMACS tests still run then.
    QString m_skipNetcdf;
};

void MdTrajectoriesTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A missing tool skips the tests, while a gmx that is there but fails makes the whole run fail
    // below.
    if (QStandardPaths::findExecutable(QStringLiteral("gmx")).isEmpty()) {
        m_skip = QStringLiteral("GROMACS (gmx) is not installed: scripts/install-deps.sh installs it");
        return;
    }
    // An empty string means success, otherwise it tells what went wrong.
    const QString failed = runGromacs(m_dir.path());
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The absence of points.nc stands for that of all NetCDF files, so they are skipped together.
    if (!QFile::exists(path(QStringLiteral("points.nc"))))
        m_skipNetcdf = QStringLiteral("python3-netcdf4 is not installed: scripts/install-deps.sh installs it");
}

// Each file against the CSV table of the same points, with its frames' own labels.
void MdTrajectoriesTest::sameAsTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("format");
    // The label of row 1, which shows whether the file's own labels were kept: 10 in the GROMACS
    // files, a time in the AMBER ones.
    QTest::addColumn<double>("secondLabel");
    QTest::newRow("XTC from mdrun") << "run.xtc" << "points.csv" << "GROMACS XTC" << 10.0;
    QTest::newRow("TRR from trjconv") << "conv.trr" << "points.csv" << "GROMACS TRR" << 10.0;
    QTest::newRow("GRO frames from trjconv") << "all.gro" << "gro.csv" << "GROMACS GRO" << 10.0;
    // The label is a float widened to double, about 0.05000000075. QCOMPARE allows doubles a
    // relative difference of about 1e-12, so a plain 0.05 would not match.
    QTest::newRow("AMBER NetCDF-3") << "points.nc" << "points.csv" << "AMBER NetCDF" << double(0.05f);
    QTest::newRow("AMBER NetCDF-4, scaled") << "scaled.nc" << "points.csv" << "AMBER NetCDF" << double(0.05f);
}

void MdTrajectoriesTest::sameAsTable()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, format);
    QFETCH(double, secondLabel);
    if (const QString skip = skipReason(file.endsWith(QLatin1String(".nc"))); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    const auto expected = ParticleFormats::read(path(table), StepSelection());
    // The table's own size is checked first, so that two readings equally short cannot pass as
    // equal.
    QCOMPARE(expected->rowCount(), Frames);
    QCOMPARE(expected->particleCount(), 64);
    const auto tables = ParticleFormats::read(path(file), StepSelection());
    QCOMPARE(tables->summary().format, format);
    QCOMPARE(tables->summary().stop, ReadSummary::Stop::EndOfData);
    const QString difference = FormatFixtures::difference(*expected, *tables);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(tables->stepLabel(0), 0.0);
    QCOMPARE(tables->stepLabel(1), secondLabel);
}

// Velocities, where the file has them, are kept as vx vy vz, scaled.
void MdTrajectoriesTest::velocities_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("TRR from mdrun") << "run.trr";
    QTest::newRow("AMBER NetCDF-4, scale_factor 20.455") << "scaled.nc";
}

void MdTrajectoriesTest::velocities()
{
    QFETCH(QString, file);
    if (const QString skip = skipReason(file.endsWith(QLatin1String(".nc"))); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    const auto tables = ParticleFormats::read(path(file), StepSelection());
    // The order counts: extra(0), extra(1) and extra(2) below are vx, vy and vz.
    QCOMPARE(tables->extraNames(), QStringList({"vx", "vy", "vz"}));
    QCOMPARE(tables->rowCount(), Frames);
    for (std::int64_t r = 0; r < tables->rowCount(); ++r) {
        for (int e = 0; e < 3; ++e) {
            // Atom 5 stands for the others, in each frame and component.
            const float v = tables->extra(e, r, 5);
            QVERIFY(std::isfinite(v));
            // The expected value is 0.5 * 20.455 = 10.2275, multiplied in double and rounded to
            // float once. Multiplying in float could differ in the last bit, which sameBits does
            // not forgive.
            if (file.endsWith(QLatin1String(".nc")))
                QVERIFY(sameBits(v, float(0.5 * 20.455)));
        }
    }
    // mdrun drew them at 120 K: no two atoms alike.
    if (file == QLatin1String("run.trr"))
        QVERIFY(tables->extra(0, 0, 0) != tables->extra(0, 0, 1));
}

// A first frame and a stride pick the table's rows; reading stops after the
// last, and tells that more follow only when the file goes on.
void MdTrajectoriesTest::selection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("moreFollow");
    const struct
    {
        const char *name, *file, *table;
    } files[] = {{"XTC", "run.xtc", "points.csv"},
                 {"TRR", "conv.trr", "points.csv"},
                 {"GRO", "all.gro", "gro.csv"},
                 {"AMBER NetCDF", "points.nc", "points.csv"}};
    // Each file gives two rows, which differ only in the first frame and so in whether anything is
    // left to read after the third one picked.
    for (const auto &f : files) {
        // Frames 2, 5, 8 of 0 to 10; frames 4, 7, 10.
        QTest::addRow("%s, frames follow", f.name) << f.file << f.table << 2 << true;
        QTest::addRow("%s, up to the last frame", f.name) << f.file << f.table << 4 << false;
    }
}

void MdTrajectoriesTest::selection()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(int, first);
    QFETCH(bool, moreFollow);
    if (const QString skip = skipReason(file.endsWith(QLatin1String(".nc"))); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    // One 3 is the stride, the other the number of frames. The checks below write both as plain 3,
    // so a change here must be made there too.
    const StepSelection selection{first, 3, 3};
    const auto all = ParticleFormats::read(path(table), StepSelection());
    const auto tables = ParticleFormats::read(path(file), selection);
    QCOMPARE(tables->rowCount(), 3);
    QCOMPARE(tables->particleCount(), 64);
    // From frame 2 the last one picked is 8, and 9 and 10 remain, so the selection ends the
    // reading. From frame 4 it is 10, and the file ends it.
    QCOMPARE(tables->summary().stop, moreFollow ? ReadSummary::Stop::LastRequestedStep : ReadSummary::Stop::EndOfData);
    for (std::int64_t r = 0; r < 3; ++r) {
        // A row keeps the number its frame has in the file, not its place in the selection: row 2
        // from first frame 4 is step 10.
        QCOMPARE(tables->drawingStep(r), first + 3 * r);
        for (std::int64_t p = 0; p < 64; ++p) {
            for (int c = 0; c < 3; ++c)
                QVERIFY(sameBits(tables->point(r, p)[c], all->point(first + 3 * r, p)[c]));
        }
    }
}

// A damaged or cut file: the message names the file, the frame and the
// reason, and the complete frames before the fault are kept, as they are.
void MdTrajectoriesTest::faults_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("keptBytes");      // of the source, -1: all
    QTest::addColumn<QByteArray>("replaced"); // the first bytes, replaced
    QTest::addColumn<QString>("message");     // after "<file>: "
    QTest::addColumn<int>("keptFrames");      // -1: those before the frame the message names
    QTest::newRow("XTC cut short") << "run.xtc" << 3000 << QByteArray() << "frame \\d+: is cut short" << -1;
    QTest::newRow("TRR cut short") << "conv.trr" << 5000 << QByteArray() << "frame \\d+: is cut short" << -1;
    QTest::newRow("GRO cut in its second frame") << "all.gro" << 3000 << QByteArray()
                                                 << "frame 1: Invalid line in argon t= 0.05000 step= 10 for atom \\d+: .*" << 1;
    // The bytes 07 c2 are 7 * 256 + 194 = 1986, the number the message must quote. The length is
    // passed because the literal starts with a zero byte, at which a plain string would end.
    QTest::newRow("XTC of another magic number") << "run.xtc" << -1 << QByteArray("\0\0\x07\xc2", 4)
                                                 << "frame 0: Magic Number Error in XTC file \\(read 1986, should be 1995\\)" << 0;
    // With no source the file holds just this text.
    QTest::newRow("text named .xtc") << "" << -1 << QByteArray("hello\n")
                                     << "frame 0: cannot be read: not a GROMACS file, or cut short" << 0;
    QTest::newRow("NetCDF-3 cut short") << "points.nc" << 6000 << QByteArray() << "frame \\d+: is cut short" << -1;
    QTest::newRow("NetCDF of another convention") << "notamber.nc" << -1 << QByteArray()
                                                  << "has Conventions 'CF-1.6': not an AMBER trajectory" << 0;
    QTest::newRow("NetCDF coordinates in another layout") << "badshape.nc" << -1 << QByteArray()
                                                          << "variable coordinates: is not \\[frame\\]\\[atom\\]\\[spatial\\]" << 0;
    // The ".nc" in this row's name is read by faults(), which has no source name to go by here.
    // Renaming the row without it would turn the file into an .xtc.
    QTest::newRow("text named .nc") << "" << -1 << QByteArray("hello\n") << "is not a NetCDF file \\(.*\\)" << 0;
}

void MdTrajectoriesTest::faults()
{
    QFETCH(QString, source);
    QFETCH(int, keptBytes);
    QFETCH(QByteArray, replaced);
    QFETCH(QString, message);
    QFETCH(int, keptFrames);
    const bool netcdf = source.endsWith(QLatin1String(".nc")) || QString::fromUtf8(QTest::currentDataTag()).contains(QLatin1String(".nc"));
    if (const QString skip = skipReason(netcdf); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    QByteArray content = source.isEmpty() ? QByteArray() : readAll(path(source));
    if (keptBytes >= 0) {
        // A source no longer than the cut would be left whole, and the row would test nothing.
        QVERIFY(keptBytes < content.size());
        content.truncate(keptBytes);
    }
    // Overwrites the first bytes and keeps the length. With empty content the count is 0 and the
    // text is simply inserted.
    content.replace(0, std::min(replaced.size(), content.size()), replaced);
    // The ending must fit the reader the row expects: the same "hello" is refused as a GROMACS
    // file under .xtc and as a NetCDF file under .nc.
    const QString file = path(QStringLiteral("fault") + (netcdf ? QStringLiteral(".nc") : QStringLiteral(".") + QFileInfo(source.isEmpty() ? QStringLiteral("a.xtc") : source).suffix()));
    QVERIFY(writeFile(file, content));
    QString said;
    // The fault is told once, in the message: the libraries neither print
    // it nor leave the file open.
    const int descriptors = openDescriptors();
    std::shared_ptr<const ParticleTables> tables;
    QByteArray printed;
    {
        // The capture covers the reading alone; tables and printed are declared outside the block
        // because the checks after it need them.
        StandardErrorCapture capture;
        tables = readKeepingPartial(file, said);
        printed = capture.take();
    }
    QCOMPARE(printed, QByteArray());
    QCOMPARE(openDescriptors(), descriptors);
    // The path is escaped, as it may hold characters special to a pattern, while message is a
    // pattern itself. Anchoring makes the whole text match, so nothing may be added before or
    // after.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(QRegularExpression::escape(file + QStringLiteral(": ")) + message));
    QVERIFY2(expected.match(said).hasMatch(), qPrintable(said));
    QCOMPARE(tables->summary().stop, ReadSummary::Stop::Error);
    // Frames count from 0, so the number of the faulty frame is also the number of complete ones
    // before it: "frame 4: is cut short" means that frames 0 to 3 are kept.
    if (keptFrames < 0) {
        // The frames before the one named, whole and as the file holds them.
        keptFrames = QRegularExpression(QStringLiteral("frame (\\d+)")).match(said).captured(1).toInt();
        // Fails as well when the message names no frame, since the empty capture converts to 0. A
        // cut in frame 0 would leave nothing to compare.
        QVERIFY(keptFrames > 0 && keptFrames < Frames);
        const auto whole = ParticleFormats::read(path(source), StepSelection());
        for (std::int64_t r = 0; r < keptFrames; ++r) {
            for (std::int64_t p = 0; p < 64; ++p)
                QVERIFY(sameBits(tables->point(r, p)[0], whole->point(r, p)[0]));
        }
    }
    QCOMPARE(tables->rowCount(), keptFrames);
}

void MdTrajectoriesTest::progressAndStop_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("XTC") << "run.xtc";
    QTest::newRow("TRR") << "run.trr";
    QTest::newRow("GRO") << "all.gro";
    QTest::newRow("AMBER NetCDF-3") << "points.nc";
    QTest::newRow("AMBER NetCDF-4") << "scaled.nc";
}

// A reading tells its progress to the thread's ReadProgress, to the whole
// file; stopped once its reader process has told how far it is, it ends
// with Cancelled and hands back nothing, not even the frames read before.
void MdTrajectoriesTest::progressAndStop()
{
    QFETCH(QString, file);
    if (const QString skip = skipReason(file.endsWith(QLatin1String(".nc"))); !skip.isEmpty())
        QSKIP(qPrintable(skip));
    {
        // The first reading runs undisturbed to 100 percent. Its watch ends with the block, before
        // the second reading sets up one of its own.
        ReadProgress progress;
        const ReadProgress::Watch watch(progress);
        QCOMPARE(ParticleFormats::read(path(file), StepSelection())->rowCount(), Frames);
        QCOMPARE(progress.percent(), 100);
    }
    ReadProgress progress;
    std::int64_t toldBeforeStop = -1;
    ReaderProcess::setWatchHook([&](const ReaderProcess::Told &told) {
        // Acts once, at the first count above 0, so the stop comes while the reading is under way
        // and not before it began.
        if (toldBeforeStop < 0 && told.done.load() > 0) {
            toldBeforeStop = told.done.load();
            progress.cancel();
        }
    });
    // The hook refers to local variables, so it must be gone before they are. Declared after them,
    // the guard runs first, also when a QVERIFY returns early or another exception leaves the
    // function.
    const auto unhook = qScopeGuard([] { ReaderProcess::setWatchHook({}); });
    bool cancelled = false;
    try {
        const ReadProgress::Watch watch(progress);
        ParticleFormats::read(path(file), StepSelection());
    } catch (const ReadProgress::Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    // Shows that the hook did run and that the stop followed some progress.
    QVERIFY(toldBeforeStop > 0);
}

VELLISK_TEST_GUILESS_MAIN(MdTrajectoriesTest)

} // namespace tst_mdtrajectories

#include "tst_mdtrajectories.moc"
