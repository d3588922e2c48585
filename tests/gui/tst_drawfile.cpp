// The one-file animation on the real windows: the pixels it sets, how it
// starts and ends, what the message pump lets other handlers change in the
// middle of a run, and the snapshot series it writes.

#include "TestProgram.h"
#include "AppFixture.h"

#include "FieldConversion.h"
#include "FilePalette.h"
#include "InsetMap.h"
#include "PlotMap.h"
#include "SaveSnapshot.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace tst_drawfile {

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Junk = 0xFF123456;
constexpr int Steps = 801;

// Runs actions inside the message pump of chosen animation steps. The
// animation pumps once per step, and each pass delivers this object's posted
// event once, so the n-th delivery after start() is the pump of step n.
class StepProbe : public QObject
{
public:
    void at(int step, std::function<void()> action) { m_actions.insert(step, std::move(action)); }
    void start() { post(); }
    int pumps() const { return m_pumps; }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != Type)
            return QObject::event(e);
        const int step = m_pumps++;
        if (const auto action = m_actions.find(step); action != m_actions.end())
            action.value()();
        post();
        return true;
    }

private:
    static constexpr QEvent::Type Type = QEvent::Type(QEvent::User + 17);
    void post() { QCoreApplication::postEvent(this, new QEvent(Type)); }

    QMap<int, std::function<void()>> m_actions;
    int m_pumps = 0;
};

// Records the enabled changes of "打开", "存图" and "全绘" in the order they happen.
class EnabledLog : public QObject
{
public:
    explicit EnabledLog(TForm1 *f)
    {
        for (auto [button, name] : {std::pair{f->SpeedButton1, "SpeedButton1"}, std::pair{f->SpeedButton2, "SpeedButton2"},
                                    std::pair{f->SpeedButton3, "SpeedButton3"}}) {
            button->setObjectName(QString::fromLatin1(name));
            button->installEventFilter(this);
        }
    }
    QStringList changes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            const bool on = static_cast<QWidget *>(watched)->isEnabled();
            changes.append(watched->objectName() + (on ? " on" : " off"));
        }
        return false;
    }
};

const QStringList OffThenOn = {"SpeedButton1 off", "SpeedButton2 off", "SpeedButton3 off",
                               "SpeedButton1 on",  "SpeedButton2 on",  "SpeedButton3 on"};

void writeText(const QString &path, const QStringList &rows)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(rows.join(QLatin1Char('\n')).toLatin1() + '\n');
}

// Ten points along a rising line, each on its own pixel, away from the frame.
QStringList tenPoints()
{
    QStringList rows;
    for (int i = 0; i < 10; ++i)
        rows << QStringLiteral("%1 %2 %3").arg(0.3 + 0.05 * i).arg(0.9 - 0.03 * i).arg(i);
    return rows;
}

struct Point
{
    float x, y;
};

// The points of data rows, each number rounded once as the reader does.
QList<Point> pointsOf(const QStringList &rows)
{
    QList<Point> points;
    for (const QString &row : rows) {
        const QStringList n = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        points.append({FieldConversion::toDecimal(n[0]), FieldConversion::toDecimal(n[1])});
    }
    return points;
}

struct Expected
{
    QImage image;
    int insetPoints = 0;
};

// The frame with the points drawn on it as the fields place them: each point
// in the main plot, and in the inset when it is on and the point lies strictly
// inside the inset's world window.
Expected drawnOn(const QImage &frame, const QList<Point> &points, BgrColour colour, const PanelTexts &texts,
                 bool insetOn)
{
    using FieldConversion::toDecimal;
    Expected e{frame.copy()};
    const float w = frame.width(), h = frame.height();
    const PlotMap plot(w, h, toDecimal(texts.XSLEdit), toDecimal(texts.XELEdit), toDecimal(texts.YSLEdit),
                       toDecimal(texts.YELEdit));
    const InsetParameters p = texts.insetParameters();
    const InsetMap inset(w, p);
    auto set = [&](const std::optional<QPoint> &at) {
        if (at && e.image.rect().contains(*at))
            e.image.setPixel(*at, toRgb(colour));
    };
    for (const Point &pt : points) {
        set(plot.map(pt.x, pt.y));
        if (insetOn && p.lxs < pt.x && pt.x < p.lxe && p.lys < pt.y && pt.y < p.lye) {
            ++e.insetPoints;
            set(inset.map(pt.x, pt.y));
        }
    }
    return e;
}

// The pixels where two pictures differ, as "x,y #rrggbb" of the second.
QStringList differences(const QImage &a, const QImage &b)
{
    QStringList d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                d << QStringLiteral("%1,%2 #%3").arg(x).arg(y).arg(b.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return d;
}

QStringList snapshotNames(const QString &base, const QList<int> &numbers)
{
    QStringList names;
    for (int n : numbers)
        names << QFileInfo(base).fileName() + Snapshot::numberText(n) + ".jpg";
    return names;
}

QStringList jpgFilesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    return names;
}

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int n = from; n <= to; ++n)
        r << n;
    return r;
}

} // namespace

class TestDrawFile : public QObject
{
    Q_OBJECT
private slots:
    void pixels_data();
    void pixels();
    void stopFlagSetBeforeTheRun_data();
    void stopFlagSetBeforeTheRun();
    void stopPressedInsideTheRun_data();
    void stopPressedInsideTheRun();
    void snapshotSeries_data();
    void snapshotSeries();
    void intervalSetToZeroDuringTheRun();
    void insetSwitchedOnDuringTheRun();
    void runStartedInsideTheRun_data();
    void runStartedInsideTheRun();
    void badFieldEndsTheRun_data();
    void badFieldEndsTheRun();
    void snapshotErrorEndsTheRun_data();
    void snapshotErrorEndsTheRun();

private:
    QTemporaryDir m_dir;
};

void TestDrawFile::pixels_data()
{
    QTest::addColumn<QStringList>("rows"); // none: the file does not exist
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<int>("fileNumber");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("pointsUsed");
    QTest::addColumn<int>("insetPoints");
    // Worked by hand: pixels that must hold the file's colour, and that colour.
    QTest::addColumn<QList<QPoint>>("anchors");
    QTest::addColumn<QRgb>("anchorColour");

    const QRgb red = qRgb(255, 0, 0);
    // (0.75, 0.5): column trunc(0.55 * 736.36365) = 405, row trunc(683 - 0.3 * 620.9091) = 496;
    // in the inset trunc(0.05 * 2024.9995 + 607.5) = 708, trunc(202.5 - 0.05 * 2024.9995) = 101.
    const QStringList mixed = {"0.3 0.3 0", "0.75 0.5 1", "0.72 0.47 2", "1.0 1.0 3", "0.79 0.54 4"};
    const QList<QPoint> mainAnchor = {{405, 496}};
    const QList<QPoint> bothAnchors = {{405, 496}, {708, 101}};
    QTest::newRow("main plot only, inset off")
        << mixed << false << 0 << QStringList() << 5 << 0 << mainAnchor << red;
    QTest::newRow("inset on") << mixed << true << 0 << QStringList() << 5 << 3 << bothAnchors << red;
    QTest::newRow("points on the inset's borders")
        << QStringList{"0.7 0.5 0", "0.8 0.5 0", "0.75 0.45 0", "0.75 0.55 0"} << true << 0 << QStringList() << 4
        << 0 << QList<QPoint>() << red;
    QTest::newRow("file number 9 in palette entry 1")
        << mixed << true << 9 << QStringList() << 5 << 3 << bothAnchors << qRgb(128, 128, 0);
    QTest::newRow("file number 3") << mixed << false << 3 << QStringList() << 5 << 0 << mainAnchor << qRgb(0, 128, 0);
    QTest::newRow("other ranges and inset")
        << QStringList{"0.3 0 0", "1.5 0.5 0", "0.1 -0.5 0", "0.39 0.19 0"} << true << 0
        << QStringList{"XSLEdit=0",    "XELEdit=2",     "YSLEdit=-1",    "YELEdit=1",    "LXEdit=0.5",   "LYEdit=0.1",
                       "SLEdit=0.3",   "LXSLEdit=0.2",  "LXELEdit=0.4",  "LYSLEdit=-0.2", "LYELEdit=0.2"}
        << 4 << 2 << QList<QPoint>() << red;
    // y on YStart lands one row below the picture; XStart and YEnd give column 0 and row 0.
    QTest::newRow("picture edges") << QStringList{"0.5 0.2 0", "0.2 1.3 0"} << false << 0 << QStringList() << 2 << 0
                                   << QList<QPoint>{{0, 0}} << red;
    QStringList long900;
    for (int i = 0; i < 900; ++i)
        long900 << QStringLiteral("%1 %2 0").arg(0.25 + 0.001 * i).arg(0.3 + 0.001 * i);
    QTest::newRow("900 points, 801 used")
        << long900 << false << 0 << QStringList() << 801 << 0 << QList<QPoint>() << red;
    QTest::newRow("not a number") << QStringList{"abc 0.5 0"} << false << 0 << QStringList() << 0 << 0
                                  << QList<QPoint>() << red;
    QTest::newRow("file missing") << QStringList() << true << 0 << QStringList() << 0 << 0 << QList<QPoint>() << red;
}

void TestDrawFile::pixels()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, insetOn);
    QFETCH(int, fileNumber);
    QFETCH(QStringList, edits);
    QFETCH(int, pointsUsed);
    QFETCH(int, insetPoints);
    QFETCH(QList<QPoint>, anchors);
    QFETCH(QRgb, anchorColour);

    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    if (insetOn)
        QTest::mouseClick(f->CheckBox7, Qt::LeftButton);
    app.typeFields(edits);
    f->Run.FileNumber = fileNumber;
    const QString data = m_dir.filePath(QStringLiteral("pixels-%1.dat").arg(QTest::currentDataTag()));
    if (!rows.isEmpty())
        writeText(data, rows);

    // The frame the run draws on.
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();

    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    const BgrColour colour = FilePalette[fileNumber % 8];
    QCOMPARE(f->Run.FileColours[fileNumber], colour);
    const Expected expected =
        drawnOn(frame, pointsOf(rows.mid(0, pointsUsed)), colour, f->panelTexts(), insetOn);
    QCOMPARE(expected.insetPoints, insetPoints);
    QCOMPARE(differences(frame, app.form2->Image1->surface().image()), differences(frame, expected.image));
    for (const QPoint &p : anchors)
        QCOMPARE(app.form2->Image1->surface().image().pixel(p), anchorColour);
    QCOMPARE(f->Run.FileNumber, fileNumber);
    QCOMPARE(f->StopFlag, 0);
}

void TestDrawFile::stopFlagSetBeforeTheRun_data()
{
    QTest::addColumn<bool>("pictureShown");
    QTest::addColumn<bool>("resetPending");
    QTest::addColumn<bool>("wiped");
    QTest::newRow("picture hidden") << false << false << true;
    QTest::newRow("picture shown, reset pending") << true << true << true;
    QTest::newRow("picture shown, nothing pending") << true << false << false;
}

void TestDrawFile::stopFlagSetBeforeTheRun()
{
    QFETCH(bool, pictureShown);
    QFETCH(bool, resetPending);
    QFETCH(bool, wiped);

    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    if (pictureShown)
        showAndWait(app.form2.get());
    const QString data = m_dir.filePath("stopped.dat");
    writeText(data, tenPoints());
    app.form2->Image1->surface().edit(QRect(100, 100, 1, 1), [](QImage &image) { image.setPixel(100, 100, Junk); });
    f->ResetPending = resetPending;
    f->StopFlag = 1;
    EnabledLog log(f);

    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    QVERIFY(app.form2->isVisible());
    QCOMPARE(app.form2->Image1->surface().image().pixel(100, 100) == Junk, !wiped);
    QCOMPARE(int(f->ResetPending), 0);
    QCOMPARE(AppFixture::countOf(app.form2->Image1->surface().image(), toRgb(FilePalette[0])), 0);
    QCOMPARE(log.changes, OffThenOn);
    QCOMPARE(f->Run.FileColours[0], FilePalette[0]);
    QCOMPARE(f->Run.XEnd, 1.3f); // the fields were read
    QCOMPARE(f->StopFlag, 1);
}

void TestDrawFile::stopPressedInsideTheRun_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("interval");
    QTest::newRow("first step") << 0 << 1;
    QTest::newRow("fourth step") << 3 << 1;
    QTest::newRow("tenth step, the last point") << 9 << 1;
    QTest::newRow("step 500, past the data") << 500 << 100;
}

void TestDrawFile::stopPressedInsideTheRun()
{
    QFETCH(int, stopAt);
    QFETCH(int, interval);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTest::mouseClick(f->CheckBox4, Qt::LeftButton);
    AppFixture::typeInto(f->SeEdit, QString::number(interval));
    QTemporaryDir dir;
    const QString data = dir.filePath("stop.dat");
    writeText(data, tenPoints());
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();

    StepProbe probe;
    probe.at(stopAt, [&] { QTest::mouseClick(f->SpeedButton10, Qt::LeftButton); });
    probe.start();
    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    QCOMPARE(f->StopFlag, 1);
    // The step in progress drew its point and took its snapshot; the next one
    // ended the run before its pump.
    QCOMPARE(probe.pumps(), stopAt + 1);
    const Expected expected = drawnOn(frame, pointsOf(tenPoints().mid(0, stopAt + 1)), FilePalette[0],
                                      f->panelTexts(), false);
    QCOMPARE(differences(frame, app.form2->Image1->surface().image()), differences(frame, expected.image));
    QCOMPARE(jpgFilesIn(dir.path()), snapshotNames(data, range(1, stopAt / interval + 1)));
    QVERIFY(f->SpeedButton1->isEnabled() && f->SpeedButton2->isEnabled() && f->SpeedButton3->isEnabled());
}

void TestDrawFile::snapshotSeries_data()
{
    QTest::addColumn<bool>("fileExists");
    // Snapshots compared with the picture expected at their step, and how
    // many points that picture holds.
    QTest::addColumn<QList<int>>("checkedSnapshots");
    QTest::addColumn<QList<int>>("pointsInThem");
    QTest::newRow("ten points") << true << QList<int>{1, 2, 161} << QList<int>{1, 6, 10};
    QTest::newRow("file missing") << false << QList<int>{1, 161} << QList<int>{0, 0};
}

void TestDrawFile::snapshotSeries()
{
    QFETCH(bool, fileExists);
    QFETCH(QList<int>, checkedSnapshots);
    QFETCH(QList<int>, pointsInThem);

    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTest::mouseClick(f->CheckBox4, Qt::LeftButton);
    QVERIFY(f->CheckBox4->isChecked());
    AppFixture::typeInto(f->SeEdit, "5");
    QTemporaryDir dir;
    const QString data = dir.filePath("t01.dat");
    if (fileExists)
        writeText(data, tenPoints());
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();
    const QList<Point> points = pointsOf(tenPoints());
    const QPoint last = *PlotMap(810, 683, 0.2f, 1.3f, 0.2f, 1.3f).map(points[9].x, points[9].y);

    // Steps 10 to 800 set the last point again: wipe it halfway.
    StepProbe probe;
    if (fileExists)
        probe.at(400, [&] {
            app.form2->Image1->surface().edit(QRect(last, QSize(1, 1)), [&](QImage &image) { image.setPixel(last, White); });
        });
    probe.start();
    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    QCOMPARE(probe.pumps(), Steps);
    QCOMPARE(jpgFilesIn(dir.path()), snapshotNames(data, range(1, 161)));
    const QImage &picture = app.form2->Image1->surface().image();
    const Expected all = drawnOn(frame, fileExists ? points : QList<Point>(), FilePalette[0], f->panelTexts(), false);
    QCOMPARE(differences(frame, picture), differences(frame, all.image));
    if (fileExists)
        QCOMPARE(picture.pixel(last), toRgb(FilePalette[0]));

    // Each snapshot holds the picture as it was at its step: the same bytes as
    // the expected picture written the same way.
    QTemporaryDir expectedDir;
    for (qsizetype i = 0; i < checkedSnapshots.size(); ++i) {
        const int n = checkedSnapshots[i];
        const QImage expected =
            drawnOn(frame, points.mid(0, pointsInThem[i]), FilePalette[0], f->panelTexts(), false).image;
        QFile expectedFile(SaveSnapshot(expected, expectedDir.filePath("x"), (n - 1) * 5, 5));
        QFile written(data + Snapshot::numberText(n) + ".jpg");
        QVERIFY(expectedFile.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
        QVERIFY2(expectedFile.readAll() == written.readAll(), qPrintable(written.fileName()));
    }
}

void TestDrawFile::intervalSetToZeroDuringTheRun()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTest::mouseClick(f->CheckBox4, Qt::LeftButton);
    QTemporaryDir dir;
    const QString data = dir.filePath("t.dat");
    writeText(data, tenPoints());

    StepProbe probe;
    probe.at(7, [&] { AppFixture::typeInto(f->SeEdit, "0"); });
    probe.at(12, [&] { QTest::mouseClick(f->SpeedButton10, Qt::LeftButton); });
    probe.start();
    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    // Every fifth step up to step 6, then every step, numbered by the new interval.
    QCOMPARE(jpgFilesIn(dir.path()), snapshotNames(data, QList<int>{1, 2} + range(8, 13)));
    QCOMPARE(f->Run.SnapshotInterval, 1);
}

void TestDrawFile::insetSwitchedOnDuringTheRun()
{
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QStringList rows; // all inside the inset's world window
    for (int i = 0; i < 10; ++i)
        rows << QStringLiteral("%1 %2 0").arg(0.71 + 0.008 * i).arg(0.46 + 0.008 * i);
    const QString data = m_dir.filePath("inset.dat");
    writeText(data, rows);
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();

    StepProbe probe;
    probe.at(5, [&] { QTest::mouseClick(f->CheckBox7, Qt::LeftButton); });
    probe.start();
    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList());
    // From the step of the click on, points go to the inset as well; the
    // running animation does not reset the picture for it.
    const QList<Point> points = pointsOf(rows);
    const QImage mainOnly = drawnOn(frame, points.mid(0, 5), FilePalette[0], f->panelTexts(), false).image;
    const Expected expected = drawnOn(mainOnly, points.mid(5), FilePalette[0], f->panelTexts(), true);
    QCOMPARE(expected.insetPoints, 5);
    QCOMPARE(differences(frame, app.form2->Image1->surface().image()), differences(frame, expected.image));
    QCOMPARE(int(f->ResetPending), 1);
}

void TestDrawFile::runStartedInsideTheRun_data()
{
    QTest::addColumn<int>("innerStopAt"); // -1: the inner run is not stopped
    QTest::newRow("inner run goes to its end") << -1;
    QTest::newRow("stop inside the inner run ends both") << 2;
}

void TestDrawFile::runStartedInsideTheRun()
{
    QFETCH(int, innerStopAt);
    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    const QString outerFile = m_dir.filePath("outer.dat");
    const QString innerFile = m_dir.filePath("inner.dat");
    const QStringList outerRows = tenPoints();
    QStringList innerRows;
    for (int i = 0; i < 10; ++i)
        innerRows << QStringLiteral("%1 %2 0").arg(0.3 + 0.05 * i).arg(0.4 + 0.02 * i);
    writeText(outerFile, outerRows);
    writeText(innerFile, innerRows);
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();

    // At step 3 another drawing starts, as "加绘" does: the next file number,
    // then the whole run of the other file.
    bool enabledAfterInnerRun = false;
    int outerStepsAfter = 0;
    StepProbe outer;
    outer.at(3, [&] {
        StepProbe inner;
        if (innerStopAt >= 0)
            inner.at(innerStopAt, [&] { QTest::mouseClick(f->SpeedButton10, Qt::LeftButton); });
        inner.start();
        ++f->Run.FileNumber;
        f->DrawFile(innerFile);
        enabledAfterInnerRun = f->SpeedButton1->isEnabled() && f->SpeedButton2->isEnabled()
            && f->SpeedButton3->isEnabled();
    });
    outer.at(4, [&] { outerStepsAfter = 1; });
    outer.start();
    ErrorReport::guard([&] { f->DrawFile(outerFile); });

    QCOMPARE(app.reports, QStringList());
    QVERIFY(enabledAfterInnerRun); // although the outer run goes on
    const bool stopped = innerStopAt >= 0;
    QCOMPARE(outerStepsAfter, stopped ? 0 : 1);
    QCOMPARE(outer.pumps(), stopped ? 4 : Steps);
    // The outer run's later points take the colour of the new file number.
    const PanelTexts texts = f->panelTexts();
    QImage expected = drawnOn(frame, pointsOf(outerRows.mid(0, 3)), FilePalette[0], texts, false).image;
    expected = drawnOn(expected, pointsOf(innerRows.mid(0, stopped ? innerStopAt + 1 : 10)), FilePalette[1], texts,
                       false).image;
    expected = drawnOn(expected, pointsOf(outerRows.mid(3, stopped ? 1 : 7)), FilePalette[1], texts, false).image;
    QCOMPARE(differences(frame, app.form2->Image1->surface().image()), differences(frame, expected));
    QCOMPARE(f->Run.FileColours[0], FilePalette[0]);
    QCOMPARE(f->Run.FileColours[1], FilePalette[1]);
}

void TestDrawFile::badFieldEndsTheRun_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("pictureShown");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("frameDrawn"); // else the picture is only white
    QTest::addColumn<int>("rangesConverted");

    const QString notFloat = QStringLiteral("'%1' is not a valid floating point value.");
    // A changed range field asks for a reset, which meets the bad text first.
    QTest::newRow("XSLEdit empty") << QStringList{"XSLEdit="} << true << QStringList{notFloat.arg("")} << false << 0;
    // The inset's placement does not ask for a reset; the run's own reading meets it.
    QTest::newRow("LXEdit two points") << QStringList{"LXEdit=1..2"} << true << QStringList{notFloat.arg("1..2")}
                                       << true << 4;
    // The inset's window is read by the run even with the inset off.
    QTest::newRow("equal inset x ends, inset off")
        << QStringList{"LXELEdit=0.7"} << true << QStringList{"Division by zero."} << true << 4;
    QTest::newRow("LYSLEdit lone minus, inset off")
        << QStringList{"LYSLEdit=-"} << true << QStringList{notFloat.arg("-")} << true << 4;
    // Showing the hidden picture resets it and fails: the run ends there,
    // reported once, before it reads a range of its own.
    QTest::newRow("SLEdit lone minus, picture hidden")
        << QStringList{"SLEdit=-"} << false << QStringList{notFloat.arg("-")} << false << 0;
    QTest::newRow("YELEdit two points, picture hidden")
        << QStringList{"YELEdit=1..3"} << false << QStringList{notFloat.arg("1..3")} << false << 0;
}

void TestDrawFile::badFieldEndsTheRun()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, pictureShown);
    QFETCH(QStringList, reports);
    QFETCH(bool, frameDrawn);
    QFETCH(int, rangesConverted);

    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    if (pictureShown)
        showAndWait(app.form2.get());
    const QString data = m_dir.filePath("bad.dat");
    writeText(data, tenPoints());
    app.typeFields(edits);
    EnabledLog log(f);

    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, reports);
    QVERIFY(app.form2->isVisible());
    QCOMPARE(int(f->ResetPending), 0);
    QCOMPARE(log.changes, QStringList()); // the buttons were never disabled
    const QImage &picture = app.form2->Image1->surface().image();
    QCOMPARE(AppFixture::countOf(picture, toRgb(FilePalette[0])), 0);
    QCOMPARE(AppFixture::countOf(picture, White) == picture.width() * picture.height(), !frameDrawn);
    QCOMPARE(f->Run.FileColours[0], BgrColour(0));
    // The range values converted before the bad field keep their new values.
    const QList<float> ranges = {f->Run.XStart, f->Run.XEnd, f->Run.YStart, f->Run.YEnd};
    const QList<float> converted = {0.2f, 1.3f, 0.2f, 1.3f};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ranges[i], i < rangesConverted ? converted[i] : 0.0f);
}

void TestDrawFile::snapshotErrorEndsTheRun_data()
{
    QTest::addColumn<int>("failingSnapshot");
    QTest::addColumn<int>("pointsDrawn");
    QTest::newRow("first snapshot") << 1 << 1;
    QTest::newRow("second snapshot") << 2 << 6;
}

void TestDrawFile::snapshotErrorEndsTheRun()
{
    QFETCH(int, failingSnapshot);
    QFETCH(int, pointsDrawn);

    AppFixture app;
    TForm1 *f = app.form1.get();
    showAndWait(f);
    QTest::mouseClick(f->CheckBox4, Qt::LeftButton);
    QTemporaryDir dir;
    const QString data = dir.filePath("t.dat");
    writeText(data, tenPoints());
    // A folder in the snapshot's place: the file cannot be created, even by root.
    const QString blocked = data + Snapshot::numberText(failingSnapshot) + ".jpg";
    QVERIFY(QDir().mkdir(blocked));
    ErrorReport::guard([&] { app.form2->ResetPicture(); });
    const QImage frame = app.form2->Image1->surface().image().copy();
    EnabledLog log(f);

    StepProbe probe;
    probe.start();
    ErrorReport::guard([&] { f->DrawFile(data); });

    QCOMPARE(app.reports, QStringList{QStringLiteral("Cannot create file %1.").arg(blocked)});
    QCOMPARE(probe.pumps(), (failingSnapshot - 1) * 5 + 1);
    const Expected expected =
        drawnOn(frame, pointsOf(tenPoints().mid(0, pointsDrawn)), FilePalette[0], f->panelTexts(), false);
    QCOMPARE(differences(frame, app.form2->Image1->surface().image()), differences(frame, expected.image));
    QCOMPARE(jpgFilesIn(dir.path()), snapshotNames(data, range(1, failingSnapshot - 1)));
    // The commands come back although the run ended early.
    QCOMPARE(log.changes, OffThenOn);
    QVERIFY(f->SpeedButton1->isEnabled() && f->SpeedButton2->isEnabled() && f->SpeedButton3->isEnabled());
}

VELLISK_TEST_MAIN(TestDrawFile)

} // namespace tst_drawfile

#include "tst_drawfile.moc"
