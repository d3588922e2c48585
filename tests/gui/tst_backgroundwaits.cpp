// The windows while a drawing waits for work on other threads: a beam of
// 30,000 files loading, and snapshot files going to a slow disk. The worker
// threads are held at a gate until the test has seen what the windows do
// meanwhile, so nothing here depends on timing: a wait that blocked the
// windows would keep the test from ever opening the gate.

#include "TestProgram.h"
#include "AppFixture.h"
#include "FileGroups.h"
#include "GuiDrive.h"
#include "PictureToolBar.h"
#include "SafeFile.h"
#include "SnapshotWriter.h"

#include "../core/WorkGate.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

namespace tst_backgroundwaits {

using namespace GuiDrive;

class TestBackgroundWaits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void beamLoadShowsProgressAndStops();
    void slowDiskLetsTheWindowsGoOn();

private:
    TForm1 &form() { return *m_app->form1; }
    QString dataPath(const QString &name) const { return m_data->filePath(name); }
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

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestBackgroundWaits::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    m_app = std::make_unique<AppFixture>();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    QVERIFY(form().CheckBox3->isChecked());
    usePixelWorld(form());
}

void TestBackgroundWaits::cleanup()
{
    m_app.reset();
    m_data.reset();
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

    // Once the disk holds the load, the status line tells how far it is and
    // "停止" is clicked; the disk goes on at the next tick, once the wait has
    // seen the stop after the pass of events that carried the click.
    QString progress;
    bool stopClicked = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (stopClicked) {
            disk->open();
            return;
        }
        const QString status = m_app->form2->ToolBar->status();
        if (disk->arrived() == 0 || !status.startsWith(QStringLiteral("载入 ")))
            return;
        progress = status;
        stopClicked = true;
        QTest::mouseClick(form().SpeedButton10, Qt::LeftButton);
    });
    watch.start();
    drawAll();
    watch.stop();

    QVERIFY(stopClicked);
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

VELLISK_TEST_MAIN(TestBackgroundWaits)

} // namespace tst_backgroundwaits

#include "tst_backgroundwaits.moc"
