// Drawings that take a first step, a stride and a plane: a long file drawn
// from point N every K points leaves the very picture, snapshots and z that
// the file cut down to those points leaves with the default selection, in
// a beam and one file after another, step by step and straight to the end
// picture; a plane draws the file whose coordinates are swapped to match;
// picking names the file's own point and the plane's coordinates.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "LoggedHost.h"
#include "CraftedTrajectories.h"
#include "DrawingLog.h"
#include "PointSelection.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>

namespace tst_pointselection {

namespace {

constexpr int LongRun = 2000;

struct Point
{
    double x, y, z;
};

// A wavy trail across the default range, turning back on itself so that
// later points cover earlier ones: the order of the points shows.
Point longRunPoint(int k)
{
    const double t = double(k) / LongRun;
    return {0.25 + 1.0 * t, 0.75 + 0.4 * std::sin(t * 31.0) * std::cos(t * 7.0), 0.5 + 0.2 * std::cos(t * 13.0)};
}

// Written as floats with nine digits, which read back as the same floats.
QByteArray row(const Point &p)
{
    const auto number = [](double v) { return QByteArray::number(double(float(v)), 'g', 9); };
    return number(p.x) + ' ' + number(p.y) + ' ' + number(p.z) + '\n';
}

struct Drawn
{
    QImage picture;
    quint32 zBits;
    QMap<QString, QByteArray> snapshots; // by file name
};

// Draws the files as --render would, with the given selection texts.
class Drawing
{
public:
    Drawing(const QStringList &files, bool beam, bool everyStep, const PanelTexts &texts, bool snapshots = false)
    {
        HeadlessHost::Settings settings;
        settings.beam = beam;
        settings.everyStep = everyStep;
        settings.insetOn = true;
        settings.texts = texts;
        settings.snapshotsOn = snapshots;
        m_host = std::make_unique<HeadlessHost>(settings, files);
        m_host->ReloadPending = 1;
        m_host->Run.SnapshotInterval = 200;
        m_host->resetPicture();
    }
    HeadlessHost &host() { return *m_host; }
    Drawn draw(const QString &folder)
    {
        m_host->draw();
        Drawn d{m_host->picture().image().copy(), std::bit_cast<quint32>(m_host->Run.ZValue), {}};
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files)) {
            QFile file(f.filePath());
            if (file.open(QIODevice::ReadOnly))
                d.snapshots.insert(f.fileName(), file.readAll());
        }
        return d;
    }

private:
    std::unique_ptr<HeadlessHost> m_host;
};

PanelTexts selectionTexts(int first, int stride, const QString &plane)
{
    PanelTexts t;
    t.FirstStepEdit = QString::number(first);
    t.StepStrideEdit = QString::number(stride);
    t.PlaneBox = plane;
    return t;
}

} // namespace

class TestPointSelection : public QObject
{
    Q_OBJECT
private slots:
    void longRunAsTheFileCutDown_data();
    void longRunAsTheFileCutDown();
    void planeOfAFileWithConstantY_data();
    void planeOfAFileWithConstantY();
    void pickingNamesTheFilesPoint_data();
    void pickingNamesTheFilesPoint();
};

void TestPointSelection::longRunAsTheFileCutDown_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("cutEnd"); // the long file ends in a point cut short
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<bool>("snapshots");
    struct Case
    {
        const char *name;
        int first, stride;
        bool cutEnd;
    };
    const Case cases[] = {
        {"first step and stride", 37, 2, false},
        {"the run ends before step 800", 37, 3, false},
        {"the last step takes a point cut short", 400, 2, true},
        {"every seventh point", 0, 7, true},
    };
    for (const Case &c : cases) {
        for (bool beam : {true, false}) {
            for (bool everyStep : {true, false}) {
                const QString name = QStringLiteral("%1, %2, %3")
                                         .arg(QLatin1String(c.name), beam ? QStringLiteral("beam") : QStringLiteral("one by one"),
                                              everyStep ? QStringLiteral("every step") : QStringLiteral("end picture"));
                QTest::newRow(qPrintable(name)) << c.first << c.stride << c.cutEnd << beam << everyStep << false;
            }
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, snapshots")
                                         .arg(QLatin1String(c.name), beam ? QStringLiteral("beam")
                                                                          : QStringLiteral("one by one"))))
                << c.first << c.stride << c.cutEnd << beam << true << true;
        }
    }
}

void TestPointSelection::longRunAsTheFileCutDown()
{
    QFETCH(int, first);
    QFETCH(int, stride);
    QFETCH(bool, cutEnd);
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(bool, snapshots);

    // The same names in two folders, so that snapshot names match too; a
    // second, short file makes the beam's steps cross.
    QTemporaryDir longDir;
    QTemporaryDir cutDir;
    QByteArray whole;
    for (int k = 0; k < LongRun; ++k)
        whole += row(longRunPoint(k));
    const QByteArray cutPoint = "0.77 ";
    if (cutEnd)
        whole += cutPoint;
    QByteArray cut;
    for (int s = 0; s < 801; ++s) {
        const std::int64_t k = first + std::int64_t(s) * stride;
        if (k < LongRun)
            cut += row(longRunPoint(int(k)));
        else if (k == LongRun && cutEnd)
            cut += cutPoint;
    }
    QByteArray other;
    for (int k = 0; k < LongRun; ++k)
        other += row({1.3 - 0.5 * k / LongRun, 0.3 + 0.8 * k / LongRun, -1.0 * k});
    QByteArray otherCut;
    for (int s = 0; s < 801; ++s) {
        const std::int64_t k = first + std::int64_t(s) * stride;
        if (k < LongRun)
            otherCut += row({1.3 - 0.5 * k / LongRun, 0.3 + 0.8 * k / LongRun, -1.0 * k});
    }
    const QStringList longFiles{longDir.filePath("a.dat"), longDir.filePath("b.dat")};
    const QStringList cutFiles{cutDir.filePath("a.dat"), cutDir.filePath("b.dat")};
    writeFile(longFiles[0], whole);
    writeFile(longFiles[1], other);
    writeFile(cutFiles[0], cut);
    writeFile(cutFiles[1], otherCut);

    Drawing selected(longFiles, beam, everyStep, selectionTexts(first, stride, QStringLiteral("xy")), snapshots);
    Drawing plain(cutFiles, beam, everyStep, PanelTexts(), snapshots);
    const Drawn a = selected.draw(longDir.path());
    const Drawn b = plain.draw(cutDir.path());
    QVERIFY(a.picture == b.picture);
    QCOMPARE(a.zBits, b.zBits);
    QCOMPARE(a.snapshots.keys(), b.snapshots.keys());
    QCOMPARE(a.snapshots, b.snapshots);
    if (snapshots)
        QVERIFY(!a.snapshots.isEmpty());
    // And the picture is not simply the default drawing of the long file.
    Drawing firstPoints(longFiles, beam, everyStep, PanelTexts());
    QVERIFY(firstPoints.draw(QString()).picture != a.picture);
}

void TestPointSelection::planeOfAFileWithConstantY_data()
{
    QTest::addColumn<QString>("plane");
    QTest::addColumn<bool>("beam");
    for (const char *plane : {"xz", "yz"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, beam").arg(QLatin1String(plane)))) << QString(plane) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, one by one").arg(QLatin1String(plane))))
            << QString(plane) << false;
    }
}

// y is 0.55 throughout: in the xy plane the file is one horizontal line; in
// xz and yz it is the file with its coordinates swapped, drawn in xy.
void TestPointSelection::planeOfAFileWithConstantY()
{
    QFETCH(QString, plane);
    QFETCH(bool, beam);
    QTemporaryDir dir;
    QByteArray flat;
    QByteArray swapped;
    for (int k = 0; k < 801; ++k) {
        const Point p{0.25 + 1.0 * k / 800, 0.55, 0.7 + 0.4 * std::sin(k / 60.0)};
        flat += row(p);
        swapped += plane == QLatin1String("xz") ? row({p.x, p.z, p.y}) : row({p.y, p.z, p.x});
    }
    const QString flatFile = dir.filePath("flat.dat");
    const QString swappedFile = dir.filePath("swapped.dat");
    writeFile(flatFile, flat);
    writeFile(swappedFile, swapped);

    // The xy plane: every drawn pixel of the plot in one row.
    HeadlessHost::Settings settings;
    settings.beam = beam;
    settings.insetOn = true;
    HeadlessHost frame(settings, {});
    frame.resetPicture();
    Drawing xy({flatFile}, beam, false, PanelTexts());
    const QImage line = xy.draw(QString()).picture;
    QSet<int> rows;
    for (int r = 0; r < line.height(); ++r) {
        for (int c = 0; c < line.width(); ++c) {
            if (line.pixel(c, r) != frame.picture().image().pixel(c, r) && c < line.width() * 3 / 4)
                rows.insert(r);
        }
    }
    QCOMPARE(rows.size(), 1);

    Drawing inPlane({flatFile}, beam, false, selectionTexts(0, 1, plane));
    Drawing asSwapped({swappedFile}, beam, false, PanelTexts());
    const Drawn a = inPlane.draw(QString());
    const Drawn b = asSwapped.draw(QString());
    QVERIFY(a.picture == b.picture);
    QVERIFY(a.picture != line);
    QCOMPARE(a.zBits, b.zBits); // the third coordinate of the last point
}

void TestPointSelection::pickingNamesTheFilesPoint_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam") << true;
    QTest::newRow("one by one") << false;
}

// The step's point, found by its pixel, tells the file's own point number and
// its coordinates, the plotted two first; the log knows the plane.
void TestPointSelection::pickingNamesTheFilesPoint()
{
    QFETCH(bool, beam);
    QTemporaryDir dir;
    QByteArray text;
    for (int k = 0; k < LongRun; ++k)
        text += row(longRunPoint(k));
    const QString file = dir.filePath("long.dat");
    writeFile(file, text);

    HeadlessHost::Settings settings;
    settings.beam = beam;
    settings.texts = selectionTexts(5, 2, QStringLiteral("xz"));
    LoggedHost host(settings, {file});
    host.ReloadPending = 1;
    host.resetPicture();
    host.draw();

    const DrawingLog &log = host.log;
    QCOMPARE(log.selection().plane, PointSelection::Plane::XZ);
    const PlotMap &plot = *log.plotMap();
    int checked = 0;
    for (int step : {0, 300, 800}) {
        const std::int64_t k = 5 + 2 * step;
        const Point p = longRunPoint(int(k));
        const auto pixel = plot.map(float(p.x), float(p.z));
        QVERIFY(pixel);
        const auto picked = log.pick(*pixel);
        QVERIFY2(picked, qPrintable(QStringLiteral("%1 %2 writes %3").arg(pixel->x()).arg(pixel->y()).arg(log.writeCount())));
        // A later point may cover this one's pixel; then it is that one.
        const std::int64_t pickedPoint = picked->point;
        QCOMPARE((pickedPoint - 5) % 2, 0);
        QCOMPARE(pickedPoint, 5 + 2 * std::int64_t(picked->step));
        const Point q = longRunPoint(int(pickedPoint));
        QCOMPARE(picked->x, float(q.x));
        QCOMPARE(picked->y, float(q.z));
        QCOMPARE(picked->z, float(q.y));
        QCOMPARE(picked->selection.plane, PointSelection::Plane::XZ);
        checked += pickedPoint == k;
    }
    QVERIFY(checked >= 2);
}

VELLISK_TEST_MAIN(TestPointSelection)

} // namespace tst_pointselection

#include "tst_pointselection.moc"
