// The windows while they wait for work on other threads: a beam of 30,000
// files loading, snapshot files going to a slow disk, and a large table
// entering the list. The worker threads are held at a gate until the test
// has seen what the windows do meanwhile, so nothing here depends on timing:
// a wait that blocked the windows would keep the test from ever opening the
// gate. Where the windows' pace is measured, its bound is ten times the goal,
// for a busy machine.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "FileGroups.h"
#include "GuiDrive.h"
#include "ParticleStore.h"
#include "PictureToolBar.h"
#include "SelectionGroup.h"
#include "UPic.h"
#include "SafeFile.h"
#include "SnapshotWriter.h"

#include "../core/WorkGate.h"
#include "../core/formats/FormatFixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

namespace tst_backgroundwaits {

using namespace GuiDrive;

namespace {

// Once the disk holds a load and the status line shows what it reads,
// "停止" is clicked; the disk goes on at the next tick, once the wait has
// seen the stop after the pass of events that carried the click.
class StopWhenHeld : public QTimer
{
public:
    StopWhenHeld(TForm1 &form, WorkGate &disk, const QString &status)
    {
        setInterval(10);
        connect(this, &QTimer::timeout, [this, &form, &disk, status] {
            if (clicked) {
                disk.open();
                return;
            }
            const QString shown = Form2->ToolBar->status();
            if (disk.arrived() == 0 || !shown.startsWith(status))
                return;
            stoppedAt = shown;
            clicked = true;
            QTest::mouseClick(form.SpeedButton10, Qt::LeftButton);
        });
        start();
    }

    bool clicked = false;
    QString stoppedAt; // the status line when "停止" was clicked
};

// Holds the first reading of a many-particle file at a gate, as a slow disk
// would, and counts the readings, while it lives.
struct HeldReading
{
    HeldReading()
    {
        ParticleStore::setReadHook([disk = disk, readings = readings](const QString &) {
            if (++*readings == 1)
                disk->pass();
        });
    }
    ~HeldReading()
    {
        disk->open();
        ParticleStore::setReadHook({});
    }
    HeldReading(const HeldReading &) = delete;
    HeldReading &operator=(const HeldReading &) = delete;

    const std::shared_ptr<WorkGate> disk = std::make_shared<WorkGate>();
    const std::shared_ptr<std::atomic<int>> readings = std::make_shared<std::atomic<int>>(0);
};

} // namespace

class TestBackgroundWaits : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void beamLoadShowsProgressAndStops();
    void slowDiskLetsTheWindowsGoOn();
    void tableEntersTheListWhileTheWindowsGoOn_data();
    void tableEntersTheListWhileTheWindowsGoOn();
    void stopEndsTheReadingOfATable_data();
    void stopEndsTheReadingOfATable();
    void stopEndsABeamsReadingOfItsTable();

private:
    // A table of many particles, large enough to take a while to read.
    static constexpr int Particles = 3000;
    QString writeTable()
    {
        const QString path = dataPath(QStringLiteral("t.csv"));
        QByteArray rows = "id,step,x,y,z\n";
        rows.reserve(Particles * 801 * 24);
        for (int step = 0; step < 801; ++step) {
            const QByteArray at = "," + QByteArray::number(step) + ",0.5,0.5,0\n";
            for (int id = 1; id <= Particles; ++id)
                rows += QByteArray::number(id) + at;
        }
        writeBytes(path, rows);
        return path;
    }
    // Hands the table to the list the way the row names.
    void handOver(const QString &way, const QString &table)
    {
        if (way == QLatin1String("open")) {
            answerFileDialog(form().OpenDialog1(), m_data->path(), {QFileInfo(table).fileName()});
            QTest::mouseClick(form().SpeedButton1, Qt::LeftButton);
        } else if (way == QLatin1String("drop")) {
            QVERIFY(dropFiles(&form(), middleOf(form().ListView1), {table}));
        } else {
            form().takeCommandLineFiles({QStringLiteral("vellisk"), table});
        }
    }
    // "全绘" at full speed.
    void drawAll()
    {
        form().LabeledEdit4->setText("2000");
        QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    }
    bool drawCommandsEnabled()
    {
        return form().SpeedButton1->isEnabled() && form().SpeedButton2->isEnabled()
            && form().SpeedButton3->isEnabled();
    }

};

void TestBackgroundWaits::init()
{
    openWindows(Ranges::Pixels);
    QVERIFY(form().CheckBox3->isChecked());
}

void TestBackgroundWaits::cleanup()
{
    closeWindows();
}

void TestBackgroundWaits::beamLoadShowsProgressAndStops()
{
    constexpr int Files = 30000;
    constexpr std::size_t Held = 1000; // the disk holds every file from this one on
    // Every file has one point, on the same pixel.
    for (int i = 0; i < Files; ++i) {
        const QString name = dataPath(QStringLiteral("b%1.dat").arg(i, 5, 10, QLatin1Char('0')));
        writeBytes(name, "100.5 582.5 0\n");
        form().ListView1->addEntry(name);
    }
    const auto disk = std::make_shared<WorkGate>();
    const auto taken = std::make_shared<std::atomic<std::size_t>>(0);
    FileGroups::setFileHook([disk, taken](std::size_t file) {
        ++*taken;
        if (file >= Held)
            disk->pass();
    });
    const auto unhook = qScopeGuard([disk] {
        disk->open();
        FileGroups::setFileHook({});
    });

    // The status line tells how far the load is when "停止" is clicked.
    StopWhenHeld watch(form(), *disk, QStringLiteral("载入 "));
    drawAll();
    watch.stop();
    const QString progress = watch.stoppedAt;

    QVERIFY(watch.clicked);
    QVERIFY(!disk->timedOut());
    const QRegularExpressionMatch shown = QRegularExpression(QStringLiteral("^载入 (\\d+) / 30000$")).match(progress);
    QVERIFY2(shown.hasMatch(), qPrintable(progress));
    QVERIFY(shown.captured(1).toULongLong() <= Held);
    // After the stop, each loading thread finished the file it held and took no other.
    QVERIFY2(*taken <= Held + std::size_t(FileGroups::defaultThreads()), qPrintable(QString::number(*taken)));
    // The drawing ended as a stop ends it, before its first step.
    QCOMPARE(changedPixels(frame()), QList<Pixel>());
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(form().StopFlag, 1);
    QVERIFY(!m_app->form2->ToolBar->status().startsWith(QStringLiteral("载入")));
    QCOMPARE(m_app->reports, QStringList());

    // The next run loads every file and draws them.
    FileGroups::setFileHook({});
    drawAll();
    QCOMPARE(picture().pixel(100, 100), fileRgb(Files - 1));
    QCOMPARE(m_app->reports, QStringList());
}

void TestBackgroundWaits::slowDiskLetsTheWindowsGoOn()
{
    writePoints(dataPath("t.dat"), rowPath(100));
    form().ListView1->addEntry(dataPath("t.dat"));
    form().ReloadPending = 1; // the snapshots go beside the file
    form().CheckBox4->setChecked(true);
    form().SeEdit->setText("1");
    const auto disk = std::make_shared<WorkGate>();
    form().snapshotWriter().setStore([disk](const SafeFile::Target &target, const QByteArray &bytes) {
        disk->pass();
        SafeFile(target).commit(bytes.constData(), std::size_t(bytes.size()));
    });
    const auto unhook = qScopeGuard([this, disk] {
        disk->open();
        if (m_app)
            form().snapshotWriter().setStore({});
    });

    // The disk holds the first file until the drawing has stood still for
    // three ticks of a timer: the writer's queue is full and the drawing
    // waits, while the windows go on handling events.
    const QRgb red = fileRgb(0);
    int stalledAt = -1;
    int lastSteps = -1;
    int stillTicks = 0;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (stalledAt >= 0 || disk->arrived() == 0)
            return;
        const int steps = stepsOnRow(100, red);
        if (steps != lastSteps) {
            lastSteps = steps;
            stillTicks = 0;
            return;
        }
        if (++stillTicks < 3)
            return;
        stalledAt = steps;
        disk->open();
    });
    watch.start();
    drawAll();
    watch.stop();

    QVERIFY2(stalledAt > 0 && stalledAt < 801, qPrintable(QString::number(stalledAt)));
    QVERIFY(!disk->timedOut());
    QCOMPARE(stepsOnRow(100, red), 801);
    QCOMPARE(QDir(m_data->path()).entryList({"*.jpg"}, QDir::Files).size(), 801);
    QCOMPARE(m_app->reports, QStringList());
}

void TestBackgroundWaits::tableEntersTheListWhileTheWindowsGoOn_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("打开") << "open";
    QTest::newRow("dropped") << "drop";
    QTest::newRow("named on the command line") << "command line";
}

// The table is read off the windows' thread: while its reading waits at a
// gate, the windows' events keep being handled (their timer sees the status
// line name the file and opens the gate; a reading on the windows' thread
// would hold them until the gate gave up), and the status line names the
// file being read.
void TestBackgroundWaits::tableEntersTheListWhileTheWindowsGoOn()
{
    QFETCH(QString, way);
    const QString table = writeTable();
    ParticleStore::clear();
    m_app->form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->form2.get()));
    const QString before = m_app->form2->ToolBar->status();

    const HeldReading held;
    const auto disk = held.disk;
    QStringList shown;
    bool handledWhileHeld = false;
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, this, [&] {
        const QString status = m_app->form2->ToolBar->status();
        if (status.startsWith(QStringLiteral("载入 t.csv")) && !shown.contains(status))
            shown.append(status);
        if (!handledWhileHeld && disk->arrived() > 0 && !shown.isEmpty()) {
            handledWhileHeld = true;
            disk->open();
        }
    });
    probe.start();
    handOver(way, table);
    QTRY_COMPARE_WITH_TIMEOUT(form().ListView1->entryCount(), Particles, 60000);
    probe.stop();

    QVERIFY(handledWhileHeld);
    QVERIFY(!disk->timedOut());
    for (const QString &status : shown)
        QVERIFY2(QRegularExpression(QStringLiteral("^载入 t\\.csv( \\d{1,3}%)?$")).match(status).hasMatch(),
                 qPrintable(status));
    QCOMPARE(m_app->form2->ToolBar->status(), before);
    QCOMPARE(form().ReloadPending, 1);
    QCOMPARE(m_app->reports, QStringList());
}

void TestBackgroundWaits::stopEndsTheReadingOfATable_data()
{
    QTest::addColumn<QString>("file"); // t.csv: writeTable's; else made by gmx
    QTest::addColumn<int>("particles");
    QTest::newRow("CSV table") << "t.csv" << Particles;
    QTest::newRow("GROMACS XTC, read by its reader process") << "run.xtc" << 64;
    QTest::newRow("AMBER NetCDF") << "points.nc" << 64;
}

// "停止" while a table is read ends its reading: nothing enters the list,
// nothing read is kept, and the next time the table is handed over it is
// read again, whole.
void TestBackgroundWaits::stopEndsTheReadingOfATable()
{
    QFETCH(QString, file);
    QFETCH(int, particles);
    QString table;
    if (file == QLatin1String("t.csv")) {
        table = writeTable();
    } else {
        if (QStandardPaths::findExecutable(QStringLiteral("gmx")).isEmpty())
            QSKIP("GROMACS (gmx) is not installed: scripts/install-deps.sh installs it");
        const QString failed = FormatFixtures::runGromacs(m_data->path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        table = dataPath(file);
        if (!QFile::exists(table))
            QSKIP("python3-netcdf4 is not installed: scripts/install-deps.sh installs it");
    }
    ParticleStore::clear();
    const HeldReading held;
    const auto disk = held.disk;
    const auto readings = held.readings;
    StopWhenHeld watch(form(), *disk, QStringLiteral("载入 ") + file);
    handOver(QStringLiteral("drop"), table);
    QTRY_VERIFY_WITH_TIMEOUT(watch.clicked && QApplication::overrideCursor() == nullptr, 30000);
    watch.stop();
    QVERIFY(!disk->timedOut());
    QCOMPARE(form().ListView1->entryCount(), 0);
    QCOMPARE(form().StopFlag, 1);
    QCOMPARE(m_app->reports, QStringList());

    handOver(QStringLiteral("drop"), table);
    QTRY_COMPARE_WITH_TIMEOUT(form().ListView1->entryCount(), particles, 60000);
    QCOMPARE(readings->load(), 2);
    QCOMPARE(m_app->reports, QStringList());
}

// A beam of a table's particles that reads the table again (for steps from
// another first one) ends with "停止" at the table's next block, as a beam
// of files ends within a file: the drawing ends before its first step,
// untold.
void TestBackgroundWaits::stopEndsABeamsReadingOfItsTable()
{
    const QString table = writeTable();
    handOver(QStringLiteral("drop"), table);
    QTRY_COMPARE_WITH_TIMEOUT(form().ListView1->entryCount(), Particles, 60000);
    clickCheckBox(form().OptionsBox);
    form().Selection->FirstStepEdit->setText(QStringLiteral("1"));
    const HeldReading held;
    const auto disk = held.disk;
    const auto readings = held.readings;
    StopWhenHeld watch(form(), *disk, QStringLiteral("载入 "));
    drawAll();
    watch.stop();
    QVERIFY(watch.clicked);
    QVERIFY(!disk->timedOut());
    QCOMPARE(changedPixels(frame()), QList<Pixel>());
    QVERIFY(drawCommandsEnabled());
    QCOMPARE(m_app->reports, QStringList());

    // Nothing of the stopped reading was kept: the next beam reads it whole.
    drawAll();
    QCOMPARE(readings->load(), 2);
    QVERIFY(!changedPixels(frame()).isEmpty());
    QCOMPARE(m_app->reports, QStringList());
}

VELLISK_TEST_MAIN(TestBackgroundWaits)

} // namespace tst_backgroundwaits

#include "tst_backgroundwaits.moc"
