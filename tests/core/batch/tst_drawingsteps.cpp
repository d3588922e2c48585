// A drawing of many-particle files follows their data: as many steps as the
// files hold (up to the step count, 801 unless told), so films and trails
// end where the data ends, while
// .dat files keep their 801 steps; --check tells a file's total steps and
// --render which files a drawing leaves steps of; the time label tells the
// file's own time. Fixtures from a LAMMPS run and pandas.

#include "TestProgram.h"
#include "../FilmReader.h"
#include "HeadlessHost.h"
#include "CommandLine.h"
#include "NamedFiles.h"
#include "ParticleCheck.h"
#include "ParticleEntry.h"
#include "ParticleStore.h"
#include "RenderRun.h"
#include "formats/FormatFixtures.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace tst_drawingsteps {

using namespace FormatFixtures;

namespace {

// Snapshots of 32 atoms every 10 steps: short.dump holds steps 0 .. 4970
// (498 snapshots), long.dump 0 .. 10000 (1001) with each one's TIME.
const QByteArray Input = "units lj\n"
                         "atom_style atomic\n"
                         "lattice fcc 0.8442\n"
                         "region box block 0 2 0 2 0 2\n"
                         "create_box 1 box\n"
                         "create_atoms 1 box\n"
                         "mass 1 1.0\n"
                         "velocity all create 1.0 4711\n"
                         "pair_style lj/cut 1.5\n"
                         "pair_coeff 1 1 1.0 1.0 1.5\n"
                         "fix 1 all nve\n"
                         "dump short all custom 10 short.dump id type x y z\n"
                         "dump long all custom 10 long.dump id type x y z\n"
                         "dump_modify long time yes\n"
                         "run 4970\n"
                         "undump short\n"
                         "run 5030\n";

int render(const QStringList &arguments)
{
    return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render")} + arguments);
}

QStringList world()
{
    return {"--x-start", "-0.5", "--x-end", "4", "--y-start", "-0.5", "--y-end", "4"};
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDrawingSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filmFollowsData_data();
    void filmFollowsData();
    void trailKeepsTheLastSteps_data();
    void trailKeepsTheLastSteps();
    void endPictureAsStepByStep_data();
    void endPictureAsStepByStep();
    void checkTellsTotal_data();
    void checkTellsTotal();
    void renderTellsStepsLeftOut_data();
    void renderTellsStepsLeftOut();
    void timeLabelTellsFileTime_data();
    void timeLabelTellsFileTime();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList datFiles(const QString &run) const;

    QTemporaryDir m_dir;
    QString m_skip;
};

void TestDrawingSteps::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (lammps().isEmpty() || !hasPythonModule("h5py") || !hasPythonModule("pandas")) {
        m_skip = QStringLiteral("LAMMPS, python3-h5py or python3-pandas is not installed: scripts/install-deps.sh "
                                "installs them");
        return;
    }
    const QString failed = runLammpsInput(m_dir.path(), Input);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    for (const QString &run : QStringList{QStringLiteral("short"), QStringLiteral("long")}) {
        QVERIFY(QDir(m_dir.path()).mkdir(run));
        const QString written = writeOtherFormats(path(run + QStringLiteral(".dump")), path(run));
        QVERIFY2(written.isEmpty(), qPrintable(written));
    }
}

QStringList TestDrawingSteps::datFiles(const QString &run) const
{
    QStringList files;
    const QDir dat(path(run + QStringLiteral("/dat")));
    for (const QString &name : dat.entryList({QStringLiteral("*.dat")}))
        files.append(dat.filePath(name));
    return files;
}

// A film of a 498-step run has its frames and the held end, not 801 steps'
// worth; the same points as .dat files keep the specified 801 steps.
void TestDrawingSteps::filmFollowsData_data()
{
    QTest::addColumn<QString>("file"); // empty: the short run's .dat files
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("frames");
    const QStringList every{"--every", "10", "--scale", "1", "--fps", "10", "--hold", "1"};
    // Steps 0, 10, ..., 490 and the last, 497, then a second held.
    QTest::newRow("dump, beam") << "short.dump" << every << 50 + 1 + 10;
    QTest::newRow("CSV by timestep, beam") << "short/timestep.csv" << every << 50 + 1 + 10;
    QTest::newRow("XYZ, first step 100") << "short/points.extxyz" << every + QStringList{"--first-step", "100"}
                                         << 40 + 1 + 10;
    // Steps 0, 10, ..., 800.
    QTest::newRow(".dat files") << "" << every << 81 + 10;
    // Told the steps: every step of the 1001-step run (0, 10, ..., 1000), or
    // of the .dat files' 498 points; 1200 of .dat files, which hold the last
    // point from their end on (0, 10, ..., 1190 and 1199).
    QTest::newRow("dump, every step") << "long.dump" << every + QStringList{"--steps", "all"} << 101 + 10;
    QTest::newRow("dump, fewer steps") << "long.dump" << every + QStringList{"--steps", "95"} << 10 + 1 + 10;
    QTest::newRow(".dat files, every point") << "" << every + QStringList{"--steps", "all"} << 50 + 1 + 10;
    QTest::newRow(".dat files, 1200 steps") << "" << every + QStringList{"--steps", "1200"} << 120 + 1 + 10;
}

void TestDrawingSteps::filmFollowsData()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, frames);
    const QString film = path(QStringLiteral("film.mp4"));
    QFile::remove(film);
    const QStringList files = file.isEmpty() ? datFiles(QStringLiteral("short")) : QStringList{path(file)};
    QCOMPARE(render(files + world() + options + QStringList{"--video", film}), 0);
    QCOMPARE(readFilm(film).frames, frames);
}

// A trail of 40 steps ends the drawing with the data's last 40 steps, as a
// drawing of those steps alone leaves them: never an empty picture (nor, one
// by one, only the last points held).
void TestDrawingSteps::trailKeepsTheLastSteps_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("alone"); // what draws the last 40 steps alone
    const QStringList last{"--first-step", "458"};
    QTest::newRow("dump, beam") << "short.dump" << QStringList{} << last;
    QTest::newRow("H5MD, one by one") << "short/points.h5md" << QStringList{"--one-by-one"} << last;
    QTest::newRow("CSV by time, beam, fading") << "short/time.csv" << QStringList{"--fade"}
                                               << last + QStringList{"--trail", "40"};
    // Every step of the long run: its last 40 are 961 to 1000.
    const QStringList all{"--steps", "all"};
    QTest::newRow("dump, every step, fading") << "long.dump" << all + QStringList{"--fade"}
                                              << all + QStringList{"--first-step", "961", "--trail", "40"};
    QTest::newRow("XYZ, every step, one by one") << "long/points.extxyz" << all + QStringList{"--one-by-one"}
                                                 << all + QStringList{"--first-step", "961"};
}

void TestDrawingSteps::trailKeepsTheLastSteps()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QStringList, alone);
    const QString trail = path(QStringLiteral("trail.png"));
    const QString last = path(QStringLiteral("last.png"));
    const QString blank = path(QStringLiteral("blank.png"));
    const QStringList common = QStringList{path(file)} + world() + options;
    QCOMPARE(render(common + QStringList{"--trail", "40", "--picture", trail}), 0);
    QCOMPARE(render(common + alone + QStringList{"--picture", last}), 0);
    QCOMPARE(render(common + QStringList{"--first-step", "498", "--picture", blank}), 0);
    QVERIFY(contentOf(trail) == contentOf(last));
    QVERIFY(contentOf(trail) != contentOf(blank));
}

// The final picture drawn at once (nobody watches the steps) is the one the
// step loop leaves (a film watches it), its trails and fading over the
// drawing's own steps alike.
void TestDrawingSteps::endPictureAsStepByStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("dump, beam, fading over the whole path") << "short.dump" << QStringList{"--fade"};
    QTest::newRow("CSV, beam, a fading trail") << "short/timestep.csv" << QStringList{"--fade", "--trail", "300"};
    QTest::newRow("dump, 1001 steps, a fading trail")
        << "long.dump" << QStringList{"--steps", "1001", "--fade", "--trail", "300"};
    QTest::newRow("dump, every step, a fading trail")
        << "long.dump" << QStringList{"--steps", "all", "--fade", "--trail", "300"};
    QTest::newRow("XYZ, every step from step 500, whole trails")
        << "long/points.extxyz" << QStringList{"--steps", "all", "--first-step", "500"};
    QTest::newRow("dump, 990 steps, heads") << "long.dump" << QStringList{"--steps", "990", "--trail", "50", "--head"};
}

void TestDrawingSteps::endPictureAsStepByStep()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    const QString atOnce = path(QStringLiteral("once.png"));
    const QString stepped = path(QStringLiteral("stepped.png"));
    const QStringList common = QStringList{path(file)} + world() + options;
    QCOMPARE(render(common + QStringList{"--picture", atOnce}), 0);
    QCOMPARE(render(common + QStringList{"--picture", stepped, "--video", path(QStringLiteral("film.webm")), "--every",
                                         "100", "--scale", "1", "--hold", "0"}),
             0);
    QVERIFY(contentOf(atOnce) == contentOf(stepped));
}

// --check reads a whole file to its end and tells its steps, and the
// stride with which a drawing takes them all.
void TestDrawingSteps::checkTellsTotal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("told");
    const QString all = QStringLiteral("32 particles, 1001 steps (a drawing takes 801 of them; --step-stride 2 "
                                       "takes them all)");
    QTest::newRow("dump") << "long.dump" << all;
    QTest::newRow("extended XYZ") << "long/points.extxyz" << all;
    QTest::newRow("H5MD") << "long/points.h5md" << all;
    QTest::newRow("CSV by timestep") << "long/timestep.csv" << all;
    QTest::newRow("dump that a drawing takes whole") << "short.dump" << "32 particles, 498 steps; columns";
}

void TestDrawingSteps::checkTellsTotal()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QString, told);
    QString said;
    QTextStream out(&said);
    ParticleCheck::report(&out, path(file), false);
    out.flush();
    QVERIFY2(said.contains(told), qPrintable(said));
}

// What --render tells on standard error of files whose steps a drawing
// cannot all take.
void TestDrawingSteps::renderTellsStepsLeftOut_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stride");
    QTest::addColumn<QString>("told"); // empty: nothing
    QTest::newRow("table, counted") << "long/timestep.csv" << "1"
                                    << "the drawing takes 801 of its 1001 steps; --step-stride 2 takes "
                                       "them all";
    QTest::newRow("H5MD, counted") << "long/points.h5md" << "1"
                                   << "the drawing takes 801 of its 1001 steps; --step-stride 2 takes "
                                      "them all";
    QTest::newRow("dump, read only as far as drawn")
        << "long.dump" << "1" << "the drawing takes 801 of its steps, and more follow";
    QTest::newRow("dump, a stride that takes all") << "long.dump" << "2" << "";
    QTest::newRow("dump a drawing takes whole") << "short.dump" << "1" << "";
}

void TestDrawingSteps::renderTellsStepsLeftOut()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QString, stride);
    QFETCH(QString, told);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    RenderRun::addOptions(parser);
    QVERIFY(parser.parse(QStringList{"vellisk", "--render", path(file), "--step-stride", stride, "--picture",
                                     path(QStringLiteral("left.png"))}
                         + world()));
    QString said;
    QTextStream err(&said);
    QCOMPARE(RenderRun::run(parser, err), 0);
    err.flush();
    if (told.isEmpty())
        QVERIFY2(!said.contains(QLatin1String("the drawing takes")), qPrintable(said));
    else
        QVERIFY2(said.contains(path(file) + QStringLiteral(": ") + told), qPrintable(said));
}

// The time label tells each step by the file's own time (XYZ's Time=,
// H5MD's time, a table's time), or its own step number times dt (a dump's
// TIMESTEP, a table's step); a .dat file's point number times dt.
void TestDrawingSteps::timeLabelTellsFileTime_data()
{
    QTest::addColumn<QString>("file"); // empty: the short run's .dat files
    QTest::addColumn<QString>("firstStep");
    QTest::addColumn<QString>("stride");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("dt");
    QTest::addColumn<QString>("label");
    QTest::newRow("dump: TIMESTEP x dt") << "short.dump" << "0" << "1" << 497 << 0.005 << "t = 24.850";
    QTest::newRow("dump, first step and stride") << "short.dump" << "2" << "3" << 10 << 0.005 << "t = 1.600";
    QTest::newRow("table by timestep") << "short/timestep.csv" << "0" << "1" << 1 << 0.005 << "t = 0.050";
    QTest::newRow("table by time") << "short/time.csv" << "0" << "1" << 497 << 0.005 << "t = 24.850";
    QTest::newRow("XYZ Time=") << "short/points.extxyz" << "0" << "1" << 497 << 0.005 << "t = 4970.000";
    QTest::newRow("H5MD time") << "short/points.h5md" << "0" << "1" << 497 << 0.005 << "t = 24.850";
    QTest::newRow(".dat: point x dt") << "" << "0" << "1" << 800 << 0.005 << "t = 4.000";
    QTest::newRow("table by index: step x dt") << "short/points.csv" << "5" << "1" << 0 << 0.005 << "t = 0.025";
    // A TIME is told as it is, whatever dt.
    QTest::newRow("dump TIME, dt 2") << "long.dump" << "0" << "1" << 497 << 2.0 << "t = 24.850";
}

void TestDrawingSteps::timeLabelTellsFileTime()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, file);
    QFETCH(QString, firstStep);
    QFETCH(QString, stride);
    QFETCH(int, step);
    QFETCH(double, dt);
    QFETCH(QString, label);
    HeadlessHost::Settings settings;
    settings.texts.FirstStepEdit = firstStep;
    settings.texts.StepStrideEdit = stride;
    settings.look.overlays.timeFormat = QStringLiteral("t = %.3f");
    settings.look.overlays.dt = dt;
    QString said;
    QTextStream err(&said);
    const PointSelection selection =
        PointSelection::fromTexts(firstStep, stride, settings.texts.StepsEdit, QStringLiteral("xy"));
    const QStringList files = file.isEmpty() ? datFiles(QStringLiteral("short"))
                                             : NamedFiles::take({path(file)}, err, selection).entries;
    HeadlessHost host(settings, files);
    host.resetPicture();
    host.draw();
    QCOMPARE(host.overlays()->timeText(step), label);
}

VELLISK_TEST_MAIN(TestDrawingSteps)

} // namespace tst_drawingsteps

#include "tst_drawingsteps.moc"
