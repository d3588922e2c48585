// The animations' host of the windows made from its parts alone, with no
// main or picture window: a drawing reads the panel through the fields it
// was given, draws on the picture view, logs for the player, tells the notes
// what drew nothing and switches the commands off and on again; once the
// windows have closed it stops and shows nothing.

#include "TestProgram.h"
#include "DrawCommands.h"
#include "EventWait.h"
#include "FileListView.h"
#include "FilePalette.h"
#include "GuiDrive.h"
#include "NothingDrawnNotes.h"
#include "PanelFields.h"
#include "PictureToolBar.h"
#include "PictureView.h"
#include "PlotFrame.h"
#include "Player.h"
#include "SnapshotWriter.h"
#include "UMain.h"
#include "UPic.h"
#include "WindowsHost.h"

#include <QTemporaryDir>
#include <QTest>

namespace tst_windowshost {

using namespace GuiDrive;

namespace {

// The panel as a drawing reads it, in the pixel world.
class Fields : public PanelFields
{
public:
    Fields()
    {
        texts.XSLEdit = QStringLiteral("0");
        texts.XELEdit = QString::number(PictureSurface::DefaultWidth);
        texts.YSLEdit = QStringLiteral("0");
        texts.YELEdit = QString::number(PictureSurface::DefaultHeight);
    }
    PanelTexts panelTexts() const override
    {
        ++reads;
        return texts;
    }
    bool beamOn() const override { return beam; }
    bool insetShown() const override { return false; }
    bool snapshotsOn() const override { return false; }
    QString extraName() const override { return {}; }
    TrailColourSettings trailColour() const override { return {}; }

    PanelTexts texts;
    bool beam = false;
    mutable int reads = 0;
};

// The parts a host is made of, as the windows hold them.
struct Parts
{
    Parts()
        : list(nullptr), view(new PictureView(&window)), bar(new PictureToolBar(&window)),
          player(new Player(view, [] { return 0; }, &window)), notes(new NothingDrawnNotes(&list, bar, &window)),
          snapshots(&wait),
          host({run, stopFlag, resetPending, reloadPending, closed, fields, list, *view, *player, *notes, *bar,
                snapshots, wait, [this] { ++shown; },
                [this] {
                    resetPending = 0;
                    PlotFrame::draw(view->surface(), fields.panelTexts(), false);
                },
                [this](bool enabled) { commands.append(enabled); }})
    {
    }

    RunState run;
    std::int32_t stopFlag = 0;
    std::uint8_t resetPending = 1;
    std::uint8_t reloadPending = 0;
    bool closed = false;
    Fields fields;
    FileListView list;
    QWidget window;
    PictureView *view;
    PictureToolBar *bar;
    Player *player;
    NothingDrawnNotes *notes;
    EventWait wait;
    SnapshotWriter snapshots;
    int shown = 0;
    QList<bool> commands;
    WindowsHost host;
};

} // namespace

class TestWindowsHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawsFromItsPartsAlone_data();
    void drawsFromItsPartsAlone();
    void closedWindowsStopAndShowNothing();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWindowsHost::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Nothing of the windows is there to reach.
    QVERIFY(!Form1);
    QVERIFY(!Form2);
}

void TestWindowsHost::cleanup() { m_dir.reset(); }

void TestWindowsHost::drawsFromItsPartsAlone_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("one by one") << false;
    QTest::newRow("beam") << true;
}

void TestWindowsHost::drawsFromItsPartsAlone()
{
    QFETCH(bool, beam);
    Parts parts;
    parts.fields.beam = beam;
    writePoints(path("a.dat"), {pixelPoint(10, 10), pixelPoint(11, 10), pixelPoint(12, 10)});
    parts.list.addEntries(QStringList{path("a.dat"), path("missing.dat")});
    const std::uint64_t missing = parts.list.idAt(1);
    DrawCommands::DrawAll(parts.host, beam);
    const QImage &picture = parts.view->surface().image();
    for (int column : {10, 11, 12})
        QCOMPARE(picture.pixel(column, 10), fileRgb(0));
    QVERIFY(parts.fields.reads > 0);
    QCOMPARE(parts.shown > 0, true);
    QCOMPARE(parts.commands, (QList<bool>{false, true}));
    QVERIFY(parts.player->log().hasDrawing());
    QCOMPARE(parts.notes->reasonOf(missing), NothingDrawnNotes::describe(NothingDrawnReason::notDrawable(path("missing.dat"))));
    QCOMPARE(parts.bar->note(), QStringLiteral("1 个文件没有画出点"));
}

// The main window has closed: a drawing started by a late event stops at
// once, shows no window, and a late command cannot clear the stop.
void TestWindowsHost::closedWindowsStopAndShowNothing()
{
    Parts parts;
    writePoints(path("a.dat"), {pixelPoint(10, 10)});
    parts.list.addEntry(path("a.dat"));
    parts.stopFlag = 1;
    parts.closed = true;
    parts.host.setStopFlag(0);
    QCOMPARE(parts.stopFlag, 1);
    QCOMPARE(parts.host.stopFlag(), 1);
    parts.host.showPicture();
    QCOMPARE(parts.shown, 0);
    DrawCommands::DrawAll(parts.host, false);
    QCOMPARE(parts.shown, 0);
    QVERIFY(parts.view->surface().image().pixel(10, 10) != fileRgb(0));
}

VELLISK_TEST_MAIN(TestWindowsHost)

} // namespace tst_windowshost

#include "tst_windowshost.moc"
