// The file's own steps on the real windows: the player's timeline spans the
// drawing's steps, and its readout and the picked point tell a step as the
// file labels it (a table's step column, XYZ's Time=), beside the drawing's
// step; a .dat file's stay as they were.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"
#include "ParticleEntry.h"
#include "PictureProbe.h"
#include "PlayerControls.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace tst_filesteps {

using namespace GuiDrive;

class TestFileSteps : public QObject, protected ShownWindows
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readoutAndPicking_data();
    void readoutAndPicking();

private:
    PlayerControls &controls() { return *Form2->playerControls(); }

};

void TestFileSteps::init()
{
    openWindows(Ranges::Pixels);
}

void TestFileSteps::cleanup()
{
    closeWindows();
}

// One particle at pixels (5, 100), (15, 100), (25, 100) at drawing steps 0, 1, 2.
void TestFileSteps::readoutAndPicking_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("entry"); // the particle, empty for a data file
    QTest::addColumn<QString>("atEnd");
    QTest::addColumn<QString>("oneBack");
    QTest::addColumn<QString>("picked"); // at pixel (15, 100)
    QTest::newRow("table numbered every 200 steps")
        << "t.csv" << QByteArray("id,timestep,x,y\n1,1000,5.5,582.5\n1,1200,15.5,582.5\n1,1400,25.5,582.5\n") << "1"
        << "步 2 / 2 · timestep 1400" << "步 1 / 2 · timestep 1200" << "t.csv · 1 步 1, timestep 1200 (15.5, 582.5, 0)";
    QTest::newRow("XYZ with Time=")
        << "t.xyz"
        << QByteArray("1\nProperties=species:S:1:pos:R:3 Time=0.25\nAr 5.5 582.5 0\n"
                      "1\nProperties=species:S:1:pos:R:3 Time=0.5\nAr 15.5 582.5 0\n"
                      "1\nProperties=species:S:1:pos:R:3 Time=0.75\nAr 25.5 582.5 0\n")
        << "0" << "步 2 / 2 · Time 0.75" << "步 1 / 2 · Time 0.5" << "t.xyz · 0 步 1, Time 0.5 (15.5, 582.5, 0)";
    QTest::newRow("data file") << "t.dat" << QByteArray("5.5 582.5 0\n15.5 582.5 0\n25.5 582.5 0\n") << ""
                               << "步 800 / 800" << "步 799 / 800" << "t.dat 步 1 (15.5, 582.5, 0)";
}

void TestFileSteps::readoutAndPicking()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, entry);
    QFETCH(QString, atEnd);
    QFETCH(QString, oneBack);
    QFETCH(QString, picked);
    const QString path = m_data->filePath(name);
    writeBytes(path, content);
    form().ListView1->addEntry(entry.isEmpty() ? path : ParticleEntry::name(path, entry));
    form().LabeledEdit4->setText("2000");
    QTest::mouseClick(form().SpeedButton3, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    QCOMPARE(controls().stepText()->text(), atEnd);
    // The timeline spans the drawing's steps: a .dat file's 801, a file's own.
    QCOMPARE(controls().timeline()->maximum(), atEnd.section(QLatin1Char(' '), 3, 3).toInt());
    controls().backAction()->trigger();
    QCOMPARE(controls().stepText()->text(), oneBack);
    controls().lastAction()->trigger();
    // The whole label is shown.
    QVERIFY(controls().stepText()->width() >= controls().stepText()->fontMetrics().horizontalAdvance(atEnd));
    QVERIFY2(Form2->probe()->describe(QPoint(15, 100)).endsWith(picked),
             qPrintable(Form2->probe()->describe(QPoint(15, 100))));
}

VELLISK_TEST_MAIN(TestFileSteps)

} // namespace tst_filesteps

#include "tst_filesteps.moc"
