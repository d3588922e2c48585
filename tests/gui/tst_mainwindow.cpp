// The main window as start-up builds it: its controls, their places, texts
// and states, the keyboard order, the run state it starts with, and the ways
// of closing it.

#include "TestProgram.h"
#include "TestFiles.h"
#include "AppFixture.h"
#include "GuiDrive.h"

#include "FileListView.h"
#include "FilePalette.h"
#include "LabeledEdit.h"
#include "PlotMap.h"
#include "VelliskError.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tst_mainwindow {

namespace {

// Compared exactly, so the run of four spaces counts. The main window's title and the title of the
// error box are both held to this text.
const QString Caption = QStringLiteral("Vellisk(V2.01)    Pemsik2003-04-17");
// The family name QFontInfo has to report. QFontInfo tells which face was really used, so the rows
// marked as Kai fail on a machine without this font, even when the program asks for it.
const QString KaiFace = QStringLiteral("AR PL UKai CN");

QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *t = qobject_cast<FileListView *>(w))
        return t->headerText();
    // Panel1, a bare QFrame, ends up here. QCOMPARE takes a null and an empty string as equal, so
    // this matches both a null and an empty text in the table.
    return QString();
}

// The run state as every run of the program starts it.
void verifyInitialRunValues(const RunState &run)
{
    // A failing QCOMPARE returns from this helper only; the caller runs on although the test is
    // already marked as failed. Call it last, or check QTest::currentTestFailed() after it.
    QCOMPARE(run.DelayMs, 0);
    QCOMPARE(run.SnapshotInterval, 5);
    QCOMPARE(run.FileStride, 0);
    QCOMPARE(run.FileNumber, 0);
    for (const BgrColour c : run.FileColours)
        QCOMPARE(c, BgrColour(0));
    // QCOMPARE compares floats with a tolerance relative to the smaller of the two values. Against
    // 0 that tolerance is 0, so nothing but a true zero passes here and in the next four lines.
    QCOMPARE(run.XStart, 0.0f);
    QCOMPARE(run.XEnd, 0.0f);
    QCOMPARE(run.YStart, 0.0f);
    QCOMPARE(run.YEnd, 0.0f);
    QCOMPARE(run.ZValue, 0.0f);
}

// Counts the events of one type a widget receives.
class EventCounter : public QObject
{
public:
    // Keeps the caller's pointer and writes through it on each match, so the int must outlive the
    // counter. The counter has no parent: the caller owns it, and destroying it also ends the
    // filtering.
    EventCounter(QWidget *w, QEvent::Type type, int *count) : m_type(type), m_count(count)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++*m_count;
        // False passes the event on, so the widget still handles what was counted. True would
        // swallow it, and a counted paint would never reach the window.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

} // namespace

// Qt Test runs each private slot as a test, in the order declared here; a slot whose name ends in
// _data fills the table for its namesake, which then runs once per row. Every test but the last
// builds its own AppFixture, so no window state carries over from row to row. The last one starts
// this program again and asks for "dialogs" by name, so renaming that slot means changing the
// string there too.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowProperties();
    void controls_data();
    void controls();
    void checkBoxSides_data();
    void checkBoxSides();
    void dialogs();
    void specialCurrentFolderBlocksNothing();
    void tabOrder_data();
    void tabOrder();
    void growingWidensTheListOnly_data();
    void growingWidensTheListOnly();
    void otherWindowsStartHidden();
    void runStateAtStart();
    void errorReportBox();
    void guardedConnectionReportsEveryError_data();
    void guardedConnectionReportsEveryError();
    void closing_data();
    void closing();
    void closingDuringAnAnimationEndsIt();
    void commandsAfterClosingLeaveTheStop_data();
    void commandsAfterClosingLeaveTheStop();
    void messageLoopEndsWithTheMainWindow();
    void fixturesLeaveNoFolderBehind();
};

void TestMainWindow::windowProperties()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    QCOMPARE(f->windowTitle(), Caption);
    const Qt::WindowFlags flags = f->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!f->windowIcon().isNull());
    QCOMPARE(f->font().pixelSize(), 11);

    // The designed client area, with the inset parameters in place.
    showAndWait(f);
    // CheckBox7 starts unchecked, with the client area only 344 high. The click shows GroupBox1
    // and brings the height to 478, the designed size checked next.
    QTest::mouseClick(f->CheckBox7, Qt::LeftButton);
    QCOMPARE(f->size(), QSize(372, 478));
    // Errors that the program reports through ErrorReport are gathered in app.reports while the
    // fixture's receiver is set. An empty list at the end of a test means that no handler failed
    // on the way.
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label"); // of a labelled edit
    QTest::addColumn<bool>("kai");      // the Kai face rather than the window's font
    QTest::addColumn<int>("checked");   // check boxes: 0 or 1; others -1

    // The row name is also the object name: controls() looks the widget up by the current data
    // tag, so a misspelt name fails there as a missing control. A place is x, y, width and height
    // within the parent given in the row. The defaults fit a control with no label, in the
    // window's own face, that cannot be checked.
    auto row = [](const char *name, const char *kind, const char *parent, QRect place, const QString &text,
                  const QString &label = QString(), bool kai = false, int checked = -1) {
        QTest::newRow(name) << QString(kind) << QString(parent) << place << text << label << kai << checked;
    };
    const QString none;
    // The panel and the list tile the client area: the list takes x 0 to 218 and the panel the 153
    // pixels from 219, together 372.
    row("Panel1", "QFrame", "Form1", {219, 0, 153, 478}, none);
    row("ListView1", "FileListView", "Form1", {0, 0, 219, 478}, "文件名");
    row("XSLEdit", "LabeledEdit", "Panel1", {42, 1, 39, 22}, "0.2", " X范围 ", true);
    row("XELEdit", "LabeledEdit", "Panel1", {110, 1, 41, 22}, "1.3", "－ ", true);
    row("YSLEdit", "LabeledEdit", "Panel1", {41, 30, 41, 22}, "0.2", " Y范围 ", true);
    row("YELEdit", "LabeledEdit", "Panel1", {110, 31, 41, 22}, "1.3", "－ ", true);
    row("SXEdit", "QLineEdit", "Panel1", {41, 60, 41, 21}, "0.75");
    row("SYEdit", "QLineEdit", "Panel1", {110, 58, 41, 21}, "0.5");
    row("Label1", "QLabel", "Panel1", {11, 66, 30, 13}, "球心");
    row("LabeledEdit4", "LabeledEdit", "Panel1", {111, 87, 41, 22}, "1000", "速度", true);
    row("SREdit", "QLineEdit", "Panel1", {42, 88, 41, 21}, "0.032");
    row("Label2", "QLabel", "Panel1", {11, 92, 30, 13}, "半径");
    row("LEdit", "QLineEdit", "Panel1", {110, 112, 41, 21}, "0");
    row("CheckBox5", "QCheckBox", "Panel1", {15, 116, 57, 17}, "线间隔", none, false, 0);
    row("SeEdit", "QLineEdit", "Panel1", {110, 137, 41, 21}, "5");
    row("CheckBox4", "QCheckBox", "Panel1", {14, 139, 95, 17}, "连存   点间隔", none, false, 0);
    row("SaveEdit", "QLineEdit", "Panel1", {78, 163, 73, 21}, "");
    row("Label3", "QLabel", "Panel1", {12, 165, 61, 13}, "附加名字");
    row("CheckBox3", "QCheckBox", "Panel1", {11, 193, 49, 17}, "束流", none, false, 1);
    row("CheckBox1", "QCheckBox", "Panel1", {92, 193, 44, 17}, "默认", none, false, 0);
    row("SpeedButton1", "QToolButton", "Panel1", {14, 222, 34, 22}, "打开", none, true);
    row("SpeedButton4", "QToolButton", "Panel1", {58, 222, 34, 22}, "删除");
    row("SpeedButton8", "QToolButton", "Panel1", {103, 222, 34, 22}, "清空");
    row("SpeedButton3", "QToolButton", "Panel1", {14, 250, 34, 22}, "全绘");
    row("SpeedButton7", "QToolButton", "Panel1", {59, 250, 34, 22}, "加绘");
    row("SpeedButton10", "QToolButton", "Panel1", {103, 250, 34, 22}, "停止");
    row("SpeedButton2", "QToolButton", "Panel1", {14, 277, 34, 24}, "存图", none, true);
    row("SpeedButton9", "QToolButton", "Panel1", {60, 278, 33, 22}, "清图");
    row("SpeedButton5", "QToolButton", "Panel1", {104, 279, 34, 22}, "说明", none, true);
    row("CheckBox2", "QCheckBox", "Panel1", {8, 304, 65, 17}, "总在最前", none, false, 1);
    row("SpeedButton6", "QToolButton", "Panel1", {104, 308, 34, 22}, "退出", none, true);
    row("CheckBox7", "QCheckBox", "Panel1", {8, 327, 62, 17}, "局部图", none, false, 0);
    // The group begins at y 344, just where the panel ends while the inset parameters are hidden.
    // Its bottom edge, 344 + 133 = 477, fits the full height of 478.
    row("GroupBox1", "QGroupBox", "Panel1", {1, 344, 151, 133}, "局部图参数");
    // From here on places count from the corner of GroupBox1, not of the panel: LXEdit at 40,23
    // lies at 41,367 on Panel1.
    row("Label4", "QLabel", "GroupBox1", {8, 23, 24, 13}, "左上");
    row("LXEdit", "QLineEdit", "GroupBox1", {40, 23, 41, 21}, "0.75");
    row("LYEdit", "QLineEdit", "GroupBox1", {88, 23, 41, 21}, "0.0");
    row("Label5", "QLabel", "GroupBox1", {8, 40, 24, 13}, "边长");
    row("SLEdit", "QLineEdit", "GroupBox1", {40, 47, 41, 21}, "0.25");
    row("CheckBox6", "QCheckBox", "GroupBox1", {89, 50, 44, 17}, "默认", none, false, 0);
    row("LXSLEdit", "LabeledEdit", "GroupBox1", {41, 80, 41, 22}, "0.7", " X范围 ", true);
    row("LXELEdit", "LabeledEdit", "GroupBox1", {99, 80, 41, 22}, "0.8", "－ ", true);
    row("LYSLEdit", "LabeledEdit", "GroupBox1", {41, 109, 41, 22}, "0.45", " Y范围 ", true);
    row("LYELEdit", "LabeledEdit", "GroupBox1", {99, 109, 41, 22}, "0.55", "－ ", true);
}

void TestMainWindow::controls()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(bool, kai);
    QFETCH(int, checked);

    AppFixture app;
    QWidget *w = app.control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());
    // inherits() accepts base classes as well, and a LabeledEdit is a QLineEdit. Without this
    // check a plain edit replaced by a labelled one would still pass.
    if (kind == QLatin1String("QLineEdit"))
        QVERIFY(!w->inherits("LabeledEdit"));
    // Form1 is the fixture's own member and is compared directly; other parents are looked up by
    // name like the control itself.
    QCOMPARE(w->parentWidget(), parent == QLatin1String("Form1") ? app.form1.get() : app.control(parent));
    QCOMPARE(textOf(w), text);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        QVERIFY(!e->isReadOnly());
    // Has to come before the click on CheckBox7 further down, which would turn that box's own row
    // from 0 to 1. The else branch holds the table to its rule: a row that is not a check box must
    // carry -1.
    if (auto *b = qobject_cast<QCheckBox *>(w))
        QCOMPARE(int(b->isChecked()), checked);
    else
        QCOMPARE(checked, -1);

    // Places are those of the designed layout, with the inset parameters shown.
    showAndWait(app.form1.get());
    QTest::mouseClick(app.form1->CheckBox7, Qt::LeftButton);
    QCOMPARE(w->geometry(), place);

    QCOMPARE(w->font().pixelSize(), 11);
    // Compares two truth values, so a row fails both when the Kai face is missing and when it
    // turns up on a control that should have the window's font.
    QCOMPARE(QFontInfo(w->font()).family() == KaiFace, kai);

    if (auto *e = qobject_cast<LabeledEdit *>(w)) {
        QLabel *l = e->label();
        QCOMPARE(l->text(), label);
        QCOMPARE(l->parentWidget(), w->parentWidget());
        QCOMPARE(l->height(), 13);
        // For XSLEdit at x 42 the label has to end at 39, whatever its width. The label shares the
        // edit's parent, as checked above, so both positions use the same origin.
        QCOMPARE(l->x() + l->width() + 3, w->x());                 // to the left, 3 pixels apart
        // An edit 22 high and a label 13 high differ by 9 pixels, which cannot be split evenly,
        // and center() rounds to whole pixels. Hence the tolerance of one.
        QVERIFY(qAbs(l->geometry().center().y() - w->geometry().center().y()) <= 1); // centred
        QCOMPARE(QFontInfo(l->font()).family(), KaiFace);
        QCOMPARE(l->font().pixelSize(), 11);
    } else {
        // A label text given for a control that is not a LabeledEdit would otherwise go unchecked.
        QVERIFY(label.isEmpty());
    }
    if (auto *b = qobject_cast<QToolButton *>(w)) {
        QCOMPARE(b->focusPolicy(), Qt::NoFocus); // flat buttons take no focus
        QVERIFY(b->autoRaise());
    }
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::checkBoxSides_data()
{
    QTest::addColumn<bool>("boxOnTheRight");
    for (const char *name : {"CheckBox1", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})
        QTest::newRow(name) << false;
    QTest::newRow("CheckBox2") << true;
    QTest::newRow("CheckBox7") << true;
}

void TestMainWindow::checkBoxSides()
{
    QFETCH(bool, boxOnTheRight);
    AppFixture app;
    auto *box = qobject_cast<QCheckBox *>(app.control(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(box);
    QStyleOptionButton option;
    // Copies the widget's rectangle, state and layout direction into the option. The direction is
    // what lets the style mirror the indicator to the right; the text is not part of it and is set
    // separately.
    option.initFrom(box);
    option.text = box->text();
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    // Only the half in which the box lies is checked, since the exact pixel depends on the style.
    // At a width of 65 the centre has to be beyond 32 to count as on the right.
    QCOMPARE(indicator.center().x() > box->width() / 2, boxOnTheRight);
}

void TestMainWindow::dialogs()
{
    AppFixture app;
    auto *open = qobject_cast<QFileDialog *>(app.control("OpenDialog1"));
    auto *save = qobject_cast<QFileDialog *>(app.control("SavePictureDialog1"));
    QVERIFY(open && save);
    QCOMPARE(open->windowTitle(), QStringLiteral("选择正确的数据文件，否则也许要完完的！一切后果概不负责！"));
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->defaultSuffix(), QString());
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    // The two specified types keep their order; PNG comes third, then the
    // vector figures.
    QCOMPARE(save->nameFilters(),
             QStringList({"JPEG Image File (*.jpg)", "Bitmaps (*.bmp)", "PNG Image File (*.png)",
                          "SVG Vector Figure (*.svg)", "PDF Vector Figure (*.pdf)"}));
    QCOMPARE(save->selectedNameFilter(), QStringLiteral("JPEG Image File (*.jpg)"));
    // Goes with the filter selected above: a name typed without an ending becomes a .jpg. The open
    // dialog has no such suffix, so a name typed there is taken as it is.
    QCOMPARE(save->defaultSuffix(), QStringLiteral("jpg"));
    QVERIFY(!open->isVisible() && !save->isVisible());
}

// Started in /proc, whose special files block whoever reads them (kmsg, for
// root), the windows paint and nothing at start-up has read the folder; the
// open dialog lists it later without blocking the windows. Were anything
// blocked, the watchdog ends the test.
void TestMainWindow::specialCurrentFolderBlocksNothing()
{
    // Declared before everything else in the test and so destroyed last: the 20 seconds also cover
    // taking down the fixture and going back to the old folder. The destructor runs as well when a
    // failed check returns early.
    struct Watchdog
    {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        // Must stay the last member. Members are initialised in the order they are declared, and
        // the thread uses the mutex, the condition and the flag as soon as it starts.
        std::thread thread{[this] {
            std::unique_lock lock(mutex);
            // The predicate copes with spurious wake-ups and with a test that finishes before the
            // thread begins to wait. False comes back only when the time is up and finished is
            // still unset.
            if (!done.wait_for(lock, std::chrono::seconds(20), [this] { return finished; })) {
                std::fputs("FAIL: the windows were blocked for 20 seconds\n", stderr);
                // The main thread is stuck at this point and cannot fail its own test, so this
                // thread ends the whole process. _Exit runs no destructors and no exit handlers,
                // which might wait for the blocked thread.
                std::_Exit(1);
            }
        }};
        ~Watchdog()
        {
            {
                // The inner block releases the mutex before the join. Joining with it held would
                // deadlock, because the waiting thread has to take the mutex again before it can
                // return.
                const std::lock_guard lock(mutex);
                finished = true;
            }
            done.notify_one();
            // Destroying a std::thread that is still joinable terminates the program.
            thread.join();
        }
    } watchdog;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
    // Made before the fixture, so the old folder comes back after the windows are gone, also on an
    // early return. The folder itself has to be changed before the fixture is built, as start-up
    // is part of what is tested.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });

    AppFixture app;
    // A file dialog reads its folder, so none may exist yet. It is made by the first call of
    // OpenDialog1() below; the same check is repeated once the window has painted.
    QVERIFY(app.form1->findChildren<QFileDialog *>().isEmpty());
    int paints = 0;
    // Declared after paints, so it is gone before the int it writes to.
    const auto counter = std::make_unique<EventCounter>(app.form1.get(), QEvent::Paint, &paints);
    showAndWait(app.form1.get());
    QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 5000);
    QVERIFY(app.form1->findChildren<QFileDialog *>().isEmpty());

    QFileDialog *dialog = app.form1->OpenDialog1();
    dialog->setDirectory(QStringLiteral("/proc")); // a dialog made before may have left another folder
    QStringList listed;
    // Handed over before the click, because the names are checked as soon as mouseClick returns.
    // The lambda gives false until the listing holds "self", an entry every Linux /proc has, and
    // true once it has closed the dialog.
    GuiDrive::whenShown(dialog, [&] {
        listed = GuiDrive::listedNames(dialog, QStringLiteral("/proc"));
        if (!listed.contains(QStringLiteral("self")))
            return false;
        QTest::qWait(300); // the model goes on with the file types
        dialog->reject();
        return true;
    });
    QTest::mouseClick(app.form1->SpeedButton1, Qt::LeftButton);
    QVERIFY2(listed.contains(QStringLiteral("self")), qPrintable(listed.join(' ')));
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::tabOrder_data()
{
    QTest::addColumn<bool>("insetShown");
    QTest::addColumn<QStringList>("order");
    // The order is not that of the layout: LabeledEdit4 follows CheckBox2, and in the group LYEdit
    // comes next to last although it stands beside LXEdit. The tool buttons are absent because
    // they take no focus.
    const QStringList panelHead = {"XSLEdit",   "XELEdit",   "YSLEdit",   "YELEdit",   "SXEdit",   "SYEdit",
                                   "SREdit",    "CheckBox2", "LabeledEdit4", "CheckBox3", "CheckBox1", "CheckBox4",
                                   "SeEdit",    "SaveEdit",  "CheckBox5", "LEdit"};
    const QStringList group = {"LXEdit", "SLEdit", "LXSLEdit", "LXELEdit", "LYELEdit", "LYSLEdit", "LYEdit", "CheckBox6"};
    // XSLEdit, the first name of the head, is repeated to prove that the chain wraps round. With
    // the group hidden that makes 19 names and 18 presses of Tab; with it shown, 27 names and 26
    // presses.
    const QStringList tail = {"CheckBox7", "ListView1", "XSLEdit"};
    QTest::newRow("inset parameters hidden") << false << panelHead + tail;
    QTest::newRow("inset parameters shown") << true << panelHead + group + tail;
}

void TestMainWindow::tabOrder()
{
    QFETCH(bool, insetShown);
    QFETCH(QStringList, order);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QApplication::setActiveWindow(f);
    // QApplication::focusWidget() is null while no window of the program is active, so the walk
    // cannot start before this.
    QVERIFY(QTest::qWaitForWindowActive(f));
    if (insetShown)
        QTest::mouseClick(f->CheckBox7, Qt::LeftButton);

    f->XSLEdit->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), app.control(order.first()));
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget holds the focus now, not to a fixed one. The check of
        // the step before made sure that it is the expected widget, and so not null.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == app.control(order[i]),
                 qPrintable(QStringLiteral("after %1 expected %2").arg(order[i - 1], order[i])));
    }
    QVERIFY(app.reports.isEmpty());
}

namespace {

// Every widget on the panel with its place, and the panel's focus chain.
QStringList panelLayout(QWidget *panel)
{
    QStringList layout;
    // Searches all levels, so the labels and the contents of the group are included. isVisibleTo()
    // leaves out a hidden group together with its children.
    for (const QWidget *w : panel->findChildren<QWidget *>())
        if (w->isVisibleTo(panel))
            layout << QStringLiteral("%1 %2,%3 %4x%5")
                          .arg(w->objectName())
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height());
    layout << QStringLiteral("size %1x%2").arg(panel->width()).arg(panel->height());
    QWidget *window = panel->window();
    // The focus chain is a ring through all widgets of the window, so coming back to the window
    // ends the walk. It starts at the window rather than the panel, so the list's place in the
    // order is recorded too.
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(window))
            layout << w->objectName();
    }
    return layout;
}

} // namespace

void TestMainWindow::growingWidensTheListOnly_data()
{
    QTest::addColumn<bool>("insetShown");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wider and taller") << true << QSize(700, 900) << QSize(700, 900);
    QTest::newRow("taller, inset hidden") << false << QSize(372, 800) << QSize(372, 800);
    // The request is below the minimum in both directions, so the window is expected to stay at
    // 372 by 478.
    QTest::newRow("never below the designed size") << true << QSize(200, 300) << QSize(372, 478);
}

// The window can be made larger: the list takes the extra room, and the
// panel keeps its designed size, places and tab order at the right.
void TestMainWindow::growingWidensTheListOnly()
{
    QFETCH(bool, insetShown);
    QFETCH(QSize, asked);
    QFETCH(QSize, size);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    if (insetShown)
        QTest::mouseClick(f->CheckBox7, Qt::LeftButton);
    const QSize designed = f->size();
    QCOMPARE(designed, insetShown ? QSize(372, 478) : QSize(372, 344));
    const QStringList panel = panelLayout(f->Panel1);
    // A height in pixels, not a number of rows. Only its growth is used, so the header and frame
    // cancel out.
    const int listRows = f->ListView1->viewport()->height();

    f->resize(asked);
    // The window system may apply a new size later, so this keeps the event loop running until the
    // size arrives. The comparisons after it rely on that.
    QTRY_COMPARE(f->size(), size);
    QCOMPARE(panelLayout(f->Panel1), panel);
    // For 700 by 900 the panel moves to x 547 and stays 478 high, while the list becomes 547 by
    // 900 and its viewport gains 900 - 478 = 422. With the inset hidden the panel stays 344 high
    // beside a list of 800.
    QCOMPARE(f->Panel1->geometry(), QRect(size.width() - 153, 0, 153, designed.height()));
    QCOMPARE(f->ListView1->geometry(), QRect(0, 0, size.width() - 153, size.height()));
    QCOMPARE(f->ListView1->viewport()->height() - listRows, size.height() - designed.height());

    // Toggling the inset group keeps the size the user chose.
    QTest::mouseClick(f->CheckBox7, Qt::LeftButton);
    // The first two rows have grown past the designed size and keep it. In the third the window is
    // still at 372 by 478, so hiding the group shrinks it to 344 high.
    QCOMPARE(f->size(), size == designed ? QSize(372, insetShown ? 344 : 478) : size);
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::otherWindowsStartHidden()
{
    AppFixture app;
    showAndWait(app.form1.get()); // as the message loop starts
    QVERIFY(!app.form2->isVisible());
    QVERIFY(!app.aboutBox->isVisible());
    QVERIFY(!app.form1->GroupBox1->isVisibleTo(app.form1.get()));
    // The picture window stays below the main window; the About box stays on top.
    QCOMPARE(app.form2->windowTitle(), QStringLiteral("Vellisk"));
    QVERIFY(!(app.form2->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(app.form2->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(app.aboutBox->windowFlags() & Qt::WindowStaysOnTopHint);
    // The picture window enabled the save-picture button as it was created.
    QVERIFY(app.form1->SpeedButton2->isEnabled());
    QVERIFY(app.form1->SpeedButton1->isEnabled());
    QVERIFY(app.form1->SpeedButton3->isEnabled());
    QCOMPARE(app.form1->ListView1->toolTip(), QStringLiteral("双击直接添加绘图,按del可以直接删除选定的文件"));
    QCOMPARE(app.form1->LabeledEdit4->toolTip(), QStringLiteral("数字越大，产生的速度越快"));
    QCOMPARE(app.form1->SaveEdit->toolTip(), QString()); // its hint is never shown
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::runStateAtStart()
{
    AppFixture app;
    QCOMPARE(app.form1->StopFlag, 0);
    // The picture window's close handler sets this back to 1, which is why closing() clears it
    // first.
    QCOMPARE(int(app.form1->ResetPending), 1);
    QCOMPARE(int(app.form1->ReloadPending), 0);
    verifyInitialRunValues(app.form1->Run);
}

void TestMainWindow::errorReportBox()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    // The real message box instead of the fixture's receiver.
    const ErrorReport::Receiver fixtureReceiver = ErrorReport::setReceiver({});
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer poll; // until the box is up
    poll.setInterval(0);
    // The message box runs its own event loop inside typeInto() below, which does not return until
    // the box is closed. Only something that fires within that loop can read the box and press OK;
    // at interval 0 the timer does so on each pass.
    connect(&poll, &QTimer::timeout, f, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    AppFixture::typeInto(f->SeEdit, ""); // the change handler cannot convert the empty text
    // Put back before the first check: a failing QCOMPARE leaves the function at once, and the
    // fixture's receiver would stay unset.
    ErrorReport::setReceiver(fixtureReceiver);
    // If no box came up, the timer is still running here. The empty title then fails the
    // comparison below.
    poll.stop();

    QCOMPARE(title, Caption);
    QCOMPARE(text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The program goes on; what the handler did not do stays undone.
    QCOMPARE(f->SeEdit->text(), QString());
    QCOMPARE(f->Run.SnapshotInterval, 5);
}

void TestMainWindow::guardedConnectionReportsEveryError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("report");
    // The full stop is added by the report: the error is thrown as "Cannot create file x", and
    // likewise "library broke". Running out of memory has a text of its own instead of what().
    QTest::newRow("the program's error") << "ours" << "Cannot create file x.";
    QTest::newRow("out of memory") << "memory" << "Out of memory.";
    QTest::newRow("a library's exception") << "library" << "library broke.";
    // Still counts as one report with an empty text, not as none: the list compared below has one
    // entry.
    QTest::newRow("one that carries no message") << "unnamed" << "";
}

// A handler connected through the guard gets the signal's arguments, and
// whatever it throws ends only that handler, as one report: nothing unwinds
// through Qt's frames.
void TestMainWindow::guardedConnectionReportsEveryError()
{
    QFETCH(QString, kind);
    QFETCH(QString, report);
    AppFixture app;
    QObject sender;
    QStringList names;
    ErrorReport::connect(&sender, &QObject::objectNameChanged, &sender, [&](const QString &name) {
        names.append(name);
        if (kind == QLatin1String("ours"))
            throw VelliskError(QStringLiteral("Cannot create file x"));
        if (kind == QLatin1String("memory"))
            throw std::bad_alloc();
        if (kind == QLatin1String("library"))
            throw std::runtime_error("library broke");
        // Reached by the "unnamed" row alone. An int is not a std::exception, so a handler
        // catching only those would let it through.
        throw 7;
    });
    bool after = false;
    // Qt calls handlers in the order they were connected, so this one comes after the one that
    // throws. Were the exception to escape into the emission, it would never run.
    ErrorReport::connect(&sender, &QObject::objectNameChanged, &sender, [&] { after = true; });
    // Sender and handlers live in one thread, so both have run when this returns. The name given
    // here is also the argument the first handler must have received.
    sender.setObjectName(QStringLiteral("first"));
    QCOMPARE(names, QStringList{QStringLiteral("first")});
    QCOMPARE(app.reports, QStringList{report});
    QVERIFY(after); // the signal's other handlers still run
}

void TestMainWindow::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("pictureShown");
    // Three ways times two picture states give six rows. The tag takes the UTF-8 bytes as they
    // are; the column needs them decoded.
    for (const char *how : {"close", "close box", "退出"}) {
        QTest::addRow("%s, picture hidden", how) << QString::fromUtf8(how) << false;
        QTest::addRow("%s, picture shown", how) << QString::fromUtf8(how) << true;
    }
}

void TestMainWindow::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, pictureShown);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    if (pictureShown)
        showAndWait(app.form2.get());
    // Starts as 1, so without clearing it the final check would pass even if the picture window's
    // close handler never ran. SpeedButton2 is checked as enabled for the same reason.
    f->ResetPending = 0;
    QVERIFY(f->SpeedButton2->isEnabled());

    if (how == QLatin1String("close"))
        QVERIFY(f->close());
    else if (how == QLatin1String("close box"))
        f->windowHandle()->close(); // the window system's request, as the close box sends it
    else
        QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);

    QVERIFY(!f->isVisible());
    QVERIFY(!app.form2->isVisible());
    // Tells a drawing in progress to stop; closingDuringAnAnimationEndsIt() checks that it does.
    QCOMPARE(f->StopFlag, 1);
    // The picture window's close handler ran, hidden or not.
    QVERIFY(!f->SpeedButton2->isEnabled());
    QCOMPARE(int(f->ResetPending), 1);
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::closingDuringAnAnimationEndsIt()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTemporaryDir dir;
    const QString data = dir.filePath("t.dat");
    QFile file(data);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Ten points with x from 0.3 to 0.75 in steps of 0.05, all at y 0.5. Nine are still to come
    // when the first step is interrupted.
    for (int i = 0; i < 10; ++i)
        file.write(QStringLiteral("%1 0.5 0\n").arg(0.3 + 0.05 * i).toLatin1());
    file.close();

    bool exitPressed = false;
    // Queued now, but it cannot fire until something runs the event loop. Nothing does before
    // DrawFile(), so the exit button is pressed while the drawing is under way.
    QTimer::singleShot(0, f, [&] {
        QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);
        exitPressed = true;
    });
    ErrorReport::guard([&] { f->DrawFile(data); });

    QVERIFY(exitPressed); // inside the first step's message pump
    QCOMPARE(f->StopFlag, 1);
    QVERIFY(!f->isVisible());
    QVERIFY(!app.form2->isVisible());
    // The step in progress drew its point; no further step did.
    const QImage &after = app.form2->Image1->surface().image();
    // Built with the size of the image and the limits that the range edits hold at the start, 0.2
    // to 1.3 on both axes. The result of map() is dereferenced unchecked below, so test points
    // have to lie within these limits.
    const PlotMap plot(after.width(), after.height(), 0.2f, 1.3f, 0.2f, 1.3f);
    QCOMPARE(after.pixel(*plot.map(0.3f, 0.5f)), toRgb(FilePalette[0]));
    // The second point would have been drawn by the next step; white shows that its pixel was left
    // alone.
    QCOMPARE(after.pixel(*plot.map(0.35f, 0.5f)), qRgb(255, 255, 255));
    QVERIFY(f->SpeedButton1->isEnabled() && f->SpeedButton3->isEnabled());
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::commandsAfterClosingLeaveTheStop_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"全绘", "加绘", "double-click", "drop on the picture", "picture closed again"})
        QTest::newRow(command) << QString::fromUtf8(command);
}

// An event queued before the program closed (a drop, a click in flight) may
// still run after "退出": the stop the closing sequence set stays set, and
// nothing is drawn or shown.
void TestMainWindow::commandsAfterClosingLeaveTheStop()
{
    QFETCH(QString, command);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTemporaryDir dir;
    const QString data = dir.filePath("t.dat");
    GuiDrive::writePoints(data, {QPointF(0.5, 0.5)});
    // Listed and selected, with a point inside the starting limits, the file gives the commands
    // something they could draw. With an empty list the checks below would prove little.
    f->ListView1->addEntry(data);
    f->ListView1->selectEntry(0);
    QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);
    QCOMPARE(f->StopFlag, 1);

    // The handlers are called directly because the window is already hidden, which stands for an
    // event that arrives late. The guard turns anything they throw into a report, and app.reports
    // catches it at the end.
    ErrorReport::guard([&] {
        if (command == QStringLiteral("全绘"))
            f->SpeedButton3Click();
        else if (command == QStringLiteral("加绘"))
            f->SpeedButton7Click();
        else if (command == QStringLiteral("double-click"))
            f->ListView1DblClick();
        else if (command == QStringLiteral("drop on the picture"))
            app.form2->WMDropFiles({data});
        else
            app.form2->close();
    });

    QCOMPARE(f->StopFlag, 1);
    QVERIFY(!f->isVisible());
    QVERIFY(!app.form2->isVisible());
    QVERIFY(app.reports.isEmpty());
}

void TestMainWindow::messageLoopEndsWithTheMainWindow()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    bool aboutShown = false;
    bool exitPressed = false;
    bool timedOut = false;
    // exec() blocks, so the clicks are queued before it and run as the loop starts. The About box
    // is open when the exit button is pressed, so the loop has to end with a second window up at
    // that moment.
    QTimer::singleShot(0, f, [&] {
        QTest::mouseClick(f->SpeedButton5, Qt::LeftButton); // "说明" shows the About box
        aboutShown = app.aboutBox->isVisible();
        QTest::mouseClick(f->SpeedButton6, Qt::LeftButton);
        exitPressed = true;
    });
    // Only a safety net against a loop that never ends; not part of the check.
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [&] {
        // Tells a loop that was cut off apart from one that ended by itself with a wrong code.
        timedOut = true;
        QCoreApplication::exit(1);
    });
    safety.start(30000);
    const int code = QApplication::exec();
    QVERIFY(aboutShown);
    QVERIFY(exitPressed);
    QVERIFY(!timedOut);
    QCOMPARE(code, 0);
    QVERIFY(!f->isVisible());
    QVERIFY(app.reports.isEmpty());
}

// Two fixtures one after the other, each writing the file dialogs' history
// as the windows close, leave the temporary folder as they found it: the
// second must not bring back the first one's configuration folder.
void TestMainWindow::fixturesLeaveNoFolderBehind()
{
    QTemporaryDir temporary;
    QTemporaryDir runtime; // made by the system's rules (0700), so Qt makes none in temporary
    QVERIFY(temporary.isValid() && runtime.isValid());
    QProcess child;
    // Starts from the full environment so that the child keeps the display and library settings it
    // needs; only the two folders are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    child.setProcessEnvironment(environment);
    // The child's error output appears directly with this test's own. Its standard output stays in
    // the QProcess, away from the results of this run.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The same executable again, running "dialogs" twice in one process. Two separate children
    // would not show whether the second fixture brings back the folder of the first.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("tst_mainwindow"), QStringLiteral("dialogs"), QStringLiteral("dialogs")});
    QVERIFY(child.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // Read after the child has ended and while the folder still exists: QTemporaryDir deletes it,
    // with whatever was left inside, when the test returns.
    QCOMPARE(entries(temporary.path()), QStringList());
}

VELLISK_TEST_MAIN(TestMainWindow)

} // namespace tst_mainwindow

#include "tst_mainwindow.moc"
