// Trails and colour on the windowless host: a trail of N steps is the picture
// of drawing only its steps (beam and one by one, step by step and straight
// to the end, crossing trails of different files); fading and heads give the
// colours of their age; colour by a quantity maps one value to one colour;
// the player rewinds a trail to the very picture drawing to that step gives;
// a trail far longer than the drawing is the whole path, in bounded memory.

#include "TestProgram.h"
#include "Animations.h"
#include "HeadlessHost.h"
#include "ColourMap.h"
#include "DrawingLog.h"
#include "FigureOfDrawing.h"
#include "TrailCanvas.h"

#include <QPainter>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <functional>

namespace tst_trails {

namespace {

// The batch host that keeps the picture of one step and may keep a log.
class WatchedHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;

    int keepStep = -1;
    QImage kept;
    DrawingLog *log = nullptr;
    int stopAfter = -1;

    DrawingLog *drawingLog() override { return log; }
    void stepDrawn(int step) override
    {
        HeadlessHost::stepDrawn(step);
        if (step == keepStep)
            kept = picture().image().copy();
        if (step == stopAfter)
            StopFlag = 1;
    }
    void resetPicture() override
    {
        HeadlessHost::resetPicture();
        if (log)
            log->pictureReset(picture(), std::nullopt, std::nullopt);
    }
};

HeadlessHost::Settings settings(bool beam, bool inset, bool everyStep)
{
    HeadlessHost::Settings s;
    // One world unit a pixel: x from 0 to 810, y from 0 to 683.
    s.texts.XSLEdit = "0";
    s.texts.XELEdit = "810";
    s.texts.YSLEdit = "0";
    s.texts.YELEdit = "683";
    s.texts.LXSLEdit = "100";
    s.texts.LXELEdit = "200";
    s.texts.LYSLEdit = "500";
    s.texts.LYELEdit = "600";
    s.beam = beam;
    s.insetOn = inset;
    s.everyStep = everyStep;
    return s;
}

// Trajectories that cross each other and come back over their own path, some
// points in the inset's window; `points` of them.
void writeCrossing(const QString &path, int i, int points = 801)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int k = 0; k < points; ++k) {
        const double x = 50 + (k * (i + 1)) % 300 + 0.5;
        const double y = 520 + (k * 7 + i * 13) % 90 + 0.5;
        f.write(QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' + QByteArray::number(k * 0.25) + '\n');
    }
}

// A straight line at pixel row 300: step k on pixel column start + k * speed.
void writeLine(const QString &path, double speed, double row = 382.5, double start = 5)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (int k = 0; k < 801; ++k)
        f.write(QByteArray::number(start + 0.5 + k * speed) + ' ' + QByteArray::number(row) + " " +
                QByteArray::number(k) + '\n');
}

// A host that makes every step's frame, as a film of every step does.
class LookingHost : public HeadlessHost
{
public:
    using HeadlessHost::HeadlessHost;
    bool looksAtStep(int) const override { return true; }
};

BgrColour bgr(QRgb rgb)
{
    return BgrColour(qRed(rgb)) | (BgrColour(qGreen(rgb)) << 8) | (BgrColour(qBlue(rgb)) << 16);
}

} // namespace

class TestTrails : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void trailEqualsThePictureOfItsSteps_data();
    void trailEqualsThePictureOfItsSteps();
    void trailInTheMiddleOfADrawing_data();
    void trailInTheMiddleOfADrawing();
    void fadingAndHeadFollowTheAge_data();
    void fadingAndHeadFollowTheAge();
    void headsOnHeadsShowTheLastDrawn_data();
    void headsOnHeadsShowTheLastDrawn();
    void headJustOffThePictureShowsItsPart_data();
    void headJustOffThePictureShowsItsPart();
    void fadingOverMostOfThePicture_data();
    void fadingOverMostOfThePicture();
    void fadedMixesByAgeOverAnyLength_data();
    void fadedMixesByAgeOverAnyLength();
    void fadedAgreesWithTheIntegerMixing_data();
    void fadedAgreesWithTheIntegerMixing();
    void trailLongerThanTheDrawingIsTheWholePath_data();
    void trailLongerThanTheDrawingIsTheWholePath();
    void colourByQuantityMapsOneValueToOneColour();
    void colourByZInEveryPlane_data();
    void colourByZInEveryPlane();
    void defaultRangeIsOverThePointsOnThePicture_data();
    void defaultRangeIsOverThePointsOnThePicture();
    void rewoundTrailEqualsStoppedDrawing_data();
    void rewoundTrailEqualsStoppedDrawing();
    void pickingTellsTheQuantityAndForgetsOldPoints();

private:
    QStringList crossing(int n, int points = 801, const QString &prefix = "c")
    {
        QStringList names;
        for (int i = 0; i < n; ++i) {
            names.append(m_dir->filePath(QString("%1%2.dat").arg(prefix).arg(i)));
            writeCrossing(names.last(), i, points);
        }
        return names;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTrails::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTrails::trailEqualsThePictureOfItsSteps_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<bool>("everyStep");

    for (int length : {1, 50, 800}) {
        for (bool beam : {true, false}) {
            for (bool everyStep : {true, false}) {
                QTest::addRow("%d steps, %s, %s", length, beam ? "beam" : "one by one",
                              everyStep ? "step by step" : "straight to the end")
                    << length << beam << (length == 50) << everyStep;
            }
        }
    }
}

// For files of 801 points, --trail N ends as the picture of steps 801-N .. 800
// (drawn with the first step 801 - N).
void TestTrails::trailEqualsThePictureOfItsSteps()
{
    QFETCH(int, length);
    QFETCH(bool, beam);
    QFETCH(bool, inset);
    QFETCH(bool, everyStep);

    const QStringList files = crossing(4);
    HeadlessHost::Settings trail = settings(beam, inset, everyStep);
    trail.look.trail.length = length;
    HeadlessHost drawn(trail, files);
    drawn.draw();

    HeadlessHost::Settings plain = settings(beam, inset, everyStep);
    plain.texts.FirstStepEdit = QString::number(801 - length);
    HeadlessHost reference(plain, files);
    reference.draw();

    QVERIFY(drawn.picture().image() == reference.picture().image());
    // Not the whole path: even 800 of the 801 steps leave the first behind.
    HeadlessHost whole(settings(beam, inset, everyStep), files);
    whole.draw();
    QVERIFY(drawn.picture().image() != whole.picture().image());
}

void TestTrails::trailInTheMiddleOfADrawing_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("beam");

    QTest::newRow("beam, 50 at step 300") << 50 << 300 << true;
    QTest::newRow("beam, 7 at step 6") << 7 << 6 << true;
    QTest::newRow("beam, 1 at step 0") << 1 << 0 << true;
    QTest::newRow("one file, 50 at step 420") << 50 << 420 << false;
}

// At step k a trail of N is the picture of steps k-N+1 .. k: files cut after
// point k, drawn from point k-N+1.
void TestTrails::trailInTheMiddleOfADrawing()
{
    QFETCH(int, length);
    QFETCH(int, step);
    QFETCH(bool, beam);

    const int count = beam ? 4 : 1;
    HeadlessHost::Settings trail = settings(beam, true, true);
    trail.look.trail.length = length;
    WatchedHost drawn(trail, crossing(count));
    drawn.keepStep = step;
    drawn.draw();
    QVERIFY(!drawn.kept.isNull());

    HeadlessHost::Settings plain = settings(beam, true, false);
    plain.texts.FirstStepEdit = QString::number(std::max(0, step - length + 1));
    HeadlessHost reference(plain, crossing(count, step + 1, "cut"));
    reference.draw();
    QVERIFY(drawn.kept == reference.picture().image());
}

void TestTrails::fadingAndHeadFollowTheAge_data()
{
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam step by step") << true << true;
    QTest::newRow("beam straight to the end") << false << true;
    QTest::newRow("one file") << true << false;
}

// One red line, one pixel a step: with --trail 10 --fade --head the last ten
// pixels go from full red toward the background by tenths, the one before is
// the background again, and a 3 x 3 red dot marks the last point.
void TestTrails::fadingAndHeadFollowTheAge()
{
    QFETCH(bool, everyStep);
    QFETCH(bool, beam);
    const QString line = m_dir->filePath("line.dat");
    writeLine(line, 1.0);

    HeadlessHost::Settings s = settings(beam, false, everyStep);
    s.look.trail = {10, true, true};
    HeadlessHost drawn(s, {line});
    drawn.draw();
    HeadlessHost empty(settings(beam, false, everyStep), {});
    empty.resetPicture();

    const QImage &image = drawn.picture().image();
    const int row = 300;
    const BgrColour red = 0x0000FF;
    for (int age = 2; age < 10; ++age) {
        const QPoint p(5 + 800 - age, row);
        const BgrColour under = bgr(empty.picture().image().pixel(p));
        QCOMPARE(bgr(image.pixel(p)), TrailCanvas::faded(red, under, age, 10));
    }
    // Over a white background half-way is (255, 128, 128), nearly gone (255, 230, 230).
    QCOMPARE(bgr(empty.picture().image().pixel(5 + 795, row)), 0xFFFFFFu);
    QCOMPARE(image.pixel(5 + 795, row), qRgb(255, 128, 128));
    QCOMPARE(image.pixel(5 + 791, row), qRgb(255, 230, 230));
    QCOMPARE(image.pixel(5 + 790, row), empty.picture().image().pixel(5 + 790, row));
    QCOMPARE(image.pixel(5 + 500, row), empty.picture().image().pixel(5 + 500, row));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
            QCOMPARE(image.pixel(805 + dx, row + dy), qRgb(255, 0, 0));
    }
    QCOMPARE(image.pixel(805, row + 2), empty.picture().image().pixel(805, row + 2));
}

void TestTrails::headsOnHeadsShowTheLastDrawn_data()
{
    QTest::addColumn<QList<double>>("speeds"); // the files' lines, in the beam's order
    QTest::addColumn<QList<int>>("ends");      // their last columns
    QTest::addColumn<QString>("columns");      // 803 to 808 on the dots' rows: fast, slow or background
    QTest::addColumn<bool>("everyStep");
    QTest::newRow("slow, then fast on it") << QList<double>{0.5, 1} << QList<int>{805, 805} << "-FFF--" << true;
    QTest::newRow("fast, then slow on it") << QList<double>{1, 0.5} << QList<int>{805, 805} << "-SSS--" << true;
    QTest::newRow("fast, slow beside, fast again on the first")
        << QList<double>{1, 0.5, 1} << QList<int>{805, 806, 805} << "-FFFS-" << true;
    QTest::newRow("the same, straight to the end")
        << QList<double>{1, 0.5, 1} << QList<int>{805, 806, 805} << "-FFFS-" << false;
}

// Coloured by speed, lines that end on the same or the next pixel: each of
// a head's pixels shows the last dot drawn over it, whatever the dots drawn
// before it at the same place in other colours.
void TestTrails::headsOnHeadsShowTheLastDrawn()
{
    QFETCH(QList<double>, speeds);
    QFETCH(QList<int>, ends);
    QFETCH(QString, columns);
    QFETCH(bool, everyStep);
    QStringList files;
    for (qsizetype i = 0; i < speeds.size(); ++i) {
        files << m_dir->filePath(QString("line%1.dat").arg(i));
        writeLine(files.last(), speeds[i], 382.5, ends[i] - 800 * speeds[i]);
    }
    HeadlessHost::Settings s = settings(true, false, everyStep);
    s.look.trail = {10, true, true};
    s.look.colourBy = "speed";
    HeadlessHost drawn(s, files);
    drawn.draw();
    HeadlessHost empty(settings(true, false, everyStep), {});
    empty.resetPicture();
    // Speeds 0.5 and 1 are the ends of viridis.
    const QRgb slow = qRgb(68, 1, 84);
    const QRgb fast = qRgb(253, 231, 36);
    for (int row = 299; row <= 301; ++row) {
        for (int i = 0; i < columns.size(); ++i) {
            const QPoint p(803 + i, row);
            // Beside the dots, off the lines' row, the background.
            if (columns[i] == '-' && row == 300)
                continue;
            const QRgb expected = columns[i] == 'F'   ? fast
                                  : columns[i] == 'S' ? slow
                                                      : empty.picture().image().pixel(p);
            QCOMPARE(drawn.picture().image().pixel(p), expected);
        }
    }
}

void TestTrails::headJustOffThePictureShowsItsPart_data()
{
    QTest::addColumn<QPointF>("last");        // the last point, in pixel units
    QTest::addColumn<QList<QPoint>>("shown"); // the pixels of its dot on the picture
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<bool>("logged");

    struct Place
    {
        const char *name;
        QPointF last;
        QList<QPoint> shown;
    };
    // Columns and rows truncate toward zero, y counts up from row 683.
    const Place places[] = {
        {"left edge", {-1.5, 300.5}, {{0, 381}, {0, 382}, {0, 383}}},
        {"bottom edge", {400.5, -0.5}, {{399, 682}, {400, 682}, {401, 682}}},
        {"top right corner", {810.5, 684.5}, {{809, 0}}},
        {"two pixels off", {-2.5, 300.5}, {}},
    };
    struct Way
    {
        const char *name;
        bool beam, everyStep, logged;
    };
    const Way ways[] = {{"beam step by step", true, true, false},
                        {"beam straight to the end", true, false, false},
                        {"one file", false, true, false},
                        {"beam replayed by the player", true, true, true},
                        {"one file replayed by the player", false, true, true}};
    for (const Place &place : places)
        for (const Way &way : ways)
            QTest::addRow("%s, %s", place.name, way.name)
                << place.last << place.shown << way.beam << way.everyStep << way.logged;
}

// A point just off the picture with heads marked: the part of its 3 x 3 dot
// that lies on the picture shows, in the live drawing, its end picture, the
// player's replay and the vector figure alike. A trail of one step leaves
// nothing else of the file.
void TestTrails::headJustOffThePictureShowsItsPart()
{
    QFETCH(QPointF, last);
    QFETCH(QList<QPoint>, shown);
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(bool, logged);
    const QString file = m_dir->filePath("edge.dat");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < 800; ++k)
            f.write("400.5 100.5 0\n");
        f.write(QByteArray::number(last.x()) + ' ' + QByteArray::number(last.y()) + " 0\n");
    }
    HeadlessHost::Settings s = settings(beam, false, everyStep);
    s.look.trail = {1, false, true};
    DrawingLog log;
    WatchedHost drawn(s, {file});
    if (logged)
        drawn.log = &log;
    drawn.draw();
    if (logged) {
        // Back to a step, and forward to the last again.
        log.showStep(drawn.picture(), 400);
        log.showStep(drawn.picture(), 800);
    }
    HeadlessHost empty(settings(beam, false, everyStep), {});
    empty.resetPicture();
    QImage expected = empty.picture().image().copy();
    for (const QPoint &p : shown)
        expected.setPixel(p, qRgb(255, 0, 0));
    QCOMPARE(drawn.picture().image(), expected);

    // The figure paints the same dot, cut by the page's edge.
    QImage figure(expected.size(), QImage::Format_RGB32);
    figure.fill(Qt::white);
    {
        QPainter painter(&figure);
        FigureOfDrawing::figure(drawn, beam).paint(painter);
    }
    for (const QPoint &p : shown)
        QCOMPARE(figure.pixel(p), qRgb(255, 0, 0));
}

void TestTrails::fadingOverMostOfThePicture_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("head");
    QTest::addColumn<int>("copies"); // trajectories on each path
    QTest::newRow("--trail 300 --fade") << 300 << false << 1;
    QTest::newRow("--trail 300 --fade --head") << 300 << true << 1;
    QTest::newRow("--trail 300 --fade --head, heads on heads") << 300 << true << 2;
    QTest::newRow("--fade, the whole path") << 0 << false << 1;
}

// Fading trails over most of the picture, the frame of every step made
// (each frame walks the whole picture), end as the final picture drawn at
// once does, and as the frame made only at the end.
void TestTrails::fadingOverMostOfThePicture()
{
    QFETCH(int, length);
    QFETCH(bool, head);
    QFETCH(int, copies);
    // A line a pixel row, one pixel a step to the right, 400 steps; with
    // copies, the lines again over them, their heads on the first ones.
    QStringList files;
    for (int file = 0; file < 683 * copies; ++file) {
        const int row = file % 683;
        files << m_dir->filePath(QString("row%1.dat").arg(file));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(files.last()));
        QByteArray text;
        for (int k = 0; k < 400; ++k)
            text += QByteArray::number(200.5 + k + row % 7) + ' ' + QByteArray::number(row + 0.5) + ' ' +
                    QByteArray::number(k) + '\n';
        f.write(text);
    }
    HeadlessHost::Settings s = settings(true, false, true);
    s.look.trail = {length, true, head};
    LookingHost everyFrame(s, files);
    everyFrame.draw();
    HeadlessHost lastFrame(s, files);
    lastFrame.draw();
    s.everyStep = false;
    HeadlessHost atOnce(s, files);
    atOnce.draw();
    QVERIFY(everyFrame.picture().image() == atOnce.picture().image());
    QVERIFY(lastFrame.picture().image() == atOnce.picture().image());
}

void TestTrails::fadedMixesByAgeOverAnyLength_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<uint>("background");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("length");
    QTest::addColumn<uint>("mixed");
    // Each channel c (L - a) / L + b a / L, rounded half up.
    QTest::newRow("half way over two billion steps") << 0x0000FFu << 0u << 1000000000 << 2000000000 << 0x000080u;
    QTest::newRow("a tenth of ten million steps, half up")
        << 0xC0DCC0u << 0xFFFFFFu << 1000000 << 10000000 << 0xC6E0C6u;
    QTest::newRow("the longest trail, one step old") << 0xFFFFFFu << 0u << 1 << INT_MAX << 0xFFFFFFu;
    QTest::newRow("the longest trail, at its end") << 0xFFFFFFu << 0u << INT_MAX - 1 << INT_MAX << 0u;
    QTest::newRow("the drawing's end on a long trail") << 0x800080u << 0x00FF00u << 800 << 2000000000 << 0x800080u;
}

void TestTrails::fadedMixesByAgeOverAnyLength()
{
    QFETCH(uint, colour);
    QFETCH(uint, background);
    QFETCH(int, age);
    QFETCH(int, length);
    QFETCH(uint, mixed);
    QCOMPARE(TrailCanvas::faded(colour, background, age, length), BgrColour(mixed));
}

void TestTrails::fadedAgreesWithTheIntegerMixing_data()
{
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::newRow("short trails") << 2 << 64;
    QTest::newRow("the drawing's steps") << 700 << 900;
    QTest::newRow("millions of steps") << 1000000 << 20000000;
    QTest::newRow("up to the longest") << INT_MAX - 4096 << INT_MAX;
}

// Every channel as (c (L - a) + b a + L / 2) / L in integers, whatever way
// faded() computes it: quotients that are whole numbers and those just
// below one are where a shortcut would slip.
void TestTrails::fadedAgreesWithTheIntegerMixing()
{
    QFETCH(int, shortest);
    QFETCH(int, longest);
    const auto reference = [](BgrColour colour, BgrColour background, std::int64_t age, std::int64_t length) {
        BgrColour out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::int64_t c = (colour >> shift) & 0xFFu;
            const std::int64_t b = (background >> shift) & 0xFFu;
            out |= BgrColour((c * (length - age) + b * age + length / 2) / length) << shift;
        }
        return out;
    };
    QRandomGenerator random(40);
    for (int i = 0; i < 200000; ++i) {
        const int length = int(random.bounded(qint64(shortest), qint64(longest) + 1));
        // Ages at either end, in the middle at whole fractions, and anywhere.
        const int ages[] = {1, length - 1, length / 2, length / 4, int(random.bounded(1, length))};
        const BgrColour colour = random.generate() & 0xFFFFFFu;
        const BgrColour background = i % 3 == 0 ? 0xFFFFFFu : random.generate() & 0xFFFFFFu;
        for (int age : ages) {
            if (age < 1 || age >= length)
                continue;
            const BgrColour got = TrailCanvas::faded(colour, background, age, length);
            if (got != reference(colour, background, age, length))
                QFAIL(qPrintable(QString("colour %1 over %2, age %3 of %4: %5")
                                     .arg(colour, 6, 16).arg(background, 6, 16).arg(age).arg(length).arg(got, 6, 16)));
        }
    }
}

void TestTrails::trailLongerThanTheDrawingIsTheWholePath_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("everyStep");
    QTest::addColumn<bool>("logged");
    QTest::newRow("10,000,000 fading, beam, step by step") << 10000000 << true << true << true << false;
    QTest::newRow("10,000,000 fading, beam, straight to the end") << 10000000 << true << true << false << false;
    QTest::newRow("10,000,000 fading, one by one, logged") << 10000000 << true << false << true << true;
    QTest::newRow("2,000,000,000, beam, logged") << 2000000000 << false << true << true << true;
    QTest::newRow("2,000,000,000, one by one") << 2000000000 << false << false << true << false;
    QTest::newRow("2,000,000,000 fading, beam, logged") << 2000000000 << true << true << true << true;
}

// No point of a trail longer than the drawing leaves it, and fading over ten
// million steps or more moves no colour of 801 steps by half a unit: the
// picture is the whole path's, and so is a step the player shows again. The
// record of the trail holds the drawing's steps, not the length asked for
// (two billion steps of it would not fit in memory).
void TestTrails::trailLongerThanTheDrawingIsTheWholePath()
{
    QFETCH(int, length);
    QFETCH(bool, fade);
    QFETCH(bool, beam);
    QFETCH(bool, everyStep);
    QFETCH(bool, logged);

    const QStringList files = crossing(beam ? 3 : 1);
    HeadlessHost::Settings s = settings(beam, true, everyStep);
    s.look.trail = {length, fade, false};
    DrawingLog log;
    WatchedHost drawn(s, files);
    drawn.log = logged ? &log : nullptr;
    drawn.draw();

    HeadlessHost whole(settings(beam, true, everyStep), files);
    whole.draw();
    QVERIFY(drawn.picture().image() == whole.picture().image());
    if (!logged)
        return;
    WatchedHost stopped(settings(beam, true, true), files);
    stopped.stopAfter = 400;
    stopped.draw();
    log.showStep(drawn.picture(), 400);
    QVERIFY(drawn.picture().image() == stopped.picture().image());
}

// Colour by step, speed and a given range: the colour of a pixel is the map's
// colour of the value of the point on it, the range the drawing's own.
void TestTrails::colourByQuantityMapsOneValueToOneColour()
{
    const QString slow = m_dir->filePath("slow.dat");
    const QString fast = m_dir->filePath("fast.dat");
    writeLine(slow, 0.5, 282.5);
    writeLine(fast, 1.0, 482.5);

    for (const bool beam : {true, false}) {
        HeadlessHost::Settings s = settings(beam, false, false);
        s.look.colourBy = "step";
        s.look.colourMap = ColourMap::Name::Turbo;
        HeadlessHost byStep(s, {slow, fast});
        byStep.draw();
        const ColourMap turbo(ColourMap::Name::Turbo);
        QCOMPARE(bgr(byStep.picture().image().pixel(5, 200)), turbo.at(0));
        QCOMPARE(bgr(byStep.picture().image().pixel(5 + 400, 200)), turbo.of(400, 0, 800));
        QCOMPARE(bgr(byStep.picture().image().pixel(805, 200)), turbo.at(1));

        // Speeds 0.5 and 1: the slow line is the low end, the fast the high end.
        s.look.colourBy = "speed";
        s.look.colourMap = ColourMap::Name::Viridis;
        HeadlessHost bySpeed(s, {slow, fast});
        bySpeed.draw();
        QCOMPARE(bySpeed.picture().image().pixel(5 + 200, 400), qRgb(68, 1, 84));
        QCOMPARE(bySpeed.picture().image().pixel(5 + 400, 200), qRgb(253, 231, 36));

        // A range given: 0.75 lies in the middle of 0.5 .. 1.
        s.look.range = std::pair(0.0, 1.5);
        HeadlessHost ranged(s, {slow, fast});
        ranged.draw();
        QCOMPARE(bgr(ranged.picture().image().pixel(5 + 400, 200)), ColourMap().of(1.0, 0, 1.5));
        QCOMPARE(bgr(ranged.picture().image().pixel(5 + 200, 400)), ColourMap().of(0.5, 0, 1.5));
    }
}

void TestTrails::colourByZInEveryPlane_data()
{
    QTest::addColumn<QString>("plane");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<int>("firstRow"); // the pixel rows of steps 0 and 800
    QTest::addColumn<int>("lastRow");
    QTest::newRow("xy, z left out") << "xy" << true << 382 << 382;
    QTest::newRow("xz, z plotted") << "xz" << true << 582 << 182;
    QTest::newRow("yz, z plotted") << "yz" << true << 582 << 182;
    QTest::newRow("xz, one by one") << "xz" << false << 582 << 182;
}

// Step k lies on column 5 + k whatever the plane; the coordinate that is
// neither plotted nor z falls as z rises, so colouring by it turns the map
// upside down.
void TestTrails::colourByZInEveryPlane()
{
    QFETCH(QString, plane);
    QFETCH(bool, beam);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    const QString path = m_dir->filePath("rising.dat");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int k = 0; k < 801; ++k) {
        const QByteArray across = QByteArray::number(5.5 + k);
        const QByteArray falling = QByteArray::number(-k);
        if (plane == "xy")
            f.write(across + " 300.5 " + QByteArray::number(k) + '\n');
        else if (plane == "xz")
            f.write(across + ' ' + falling + ' ' + QByteArray::number(100.5 + k * 0.5) + '\n');
        else
            f.write(falling + ' ' + across + ' ' + QByteArray::number(100.5 + k * 0.5) + '\n');
    }
    f.close();
    HeadlessHost::Settings s = settings(beam, false, false);
    s.texts.PlaneBox = plane;
    s.look.colourBy = "z";
    HeadlessHost host(s, {path});
    host.draw();
    const ColourMap viridis;
    QCOMPARE(bgr(host.picture().image().pixel(5, firstRow)), viridis.at(0));
    QCOMPARE(bgr(host.picture().image().pixel(805, lastRow)), viridis.at(1));
}

void TestTrails::defaultRangeIsOverThePointsOnThePicture_data()
{
    QTest::addColumn<bool>("beam");
    QTest::newRow("beam") << true;
    QTest::newRow("one by one") << false;
}

// A file whose points all lie off the picture, with z far above the others':
// its values draw nothing, so they do not stretch the range, and the drawn
// line still spans the whole map.
void TestTrails::defaultRangeIsOverThePointsOnThePicture()
{
    QFETCH(bool, beam);
    const QString line = m_dir->filePath("line.dat");
    const QString away = m_dir->filePath("away.dat");
    writeLine(line, 1.0);
    {
        QFile f(away);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("5000 5000 10000\n-5000 300 -10000\n");
    }
    HeadlessHost::Settings s = settings(beam, false, false);
    s.look.colourBy = "z";
    HeadlessHost host(s, {line, away});
    host.draw();
    const ColourMap viridis;
    const QImage image = host.picture().image();
    QCOMPARE(bgr(image.pixel(5, 300)), viridis.at(0));
    QCOMPARE(bgr(image.pixel(5 + 400, 300)), viridis.of(400, 0, 800));
    QCOMPARE(bgr(image.pixel(805, 300)), viridis.at(1));
}

void TestTrails::rewoundTrailEqualsStoppedDrawing_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<QString>("colourBy");
    QTest::addColumn<int>("spacing"); // the least writes between checkpoints, 0: none this small
    QTest::addColumn<int>("length");
    QTest::newRow("beam, fading, heads, by speed") << true << true << "speed" << 0 << 40;
    QTest::newRow("beam, heads, by file") << true << false << "file" << 0 << 40;
    QTest::newRow("one file, fading, by step") << false << true << "step" << 0 << 40;
    QTest::newRow("beam, fading, heads, from checkpoints") << true << true << "speed" << 50 << 40;
    QTest::newRow("beam, heads, from checkpoints") << true << false << "file" << 50 << 40;
    QTest::newRow("beam, long fading trail, from checkpoints") << true << true << "file" << 50 << 500;
    QTest::newRow("one file, long trail, from checkpoints") << false << false << "step" << 20 << 500;
}

void TestTrails::rewoundTrailEqualsStoppedDrawing()
{
    QFETCH(bool, beam);
    QFETCH(bool, fade);
    QFETCH(QString, colourBy);
    QFETCH(int, spacing);
    QFETCH(int, length);

    const QStringList files = beam ? crossing(3) : crossing(1);
    HeadlessHost::Settings s = settings(beam, true, true);
    s.look.trail = {length, fade, true};
    s.look.colourBy = colourBy;
    DrawingLog log;
    log.setCheckpointSpacing(std::size_t(spacing));
    WatchedHost whole(s, files);
    whole.log = &log;
    whole.draw();
    const QImage live = whole.picture().image().copy();
    if (spacing > 0)
        QVERIFY(log.checkpointCount() >= 4);

    for (int k : {0, 1, 39, 40, 41, 300, 799, 800, 17, 520, 519, 499, 501}) {
        WatchedHost stopped(s, files);
        stopped.stopAfter = k;
        stopped.draw();
        log.showStep(whole.picture(), k);
        QCOMPARE(log.shownStep(), k);
        QVERIFY2(whole.picture().image() == stopped.picture().image(), qPrintable(QString("step %1").arg(k)));
    }
    log.showLive(whole.picture());
    QVERIFY(whole.picture().image() == live);
}

// The status line's answer: the coloured quantity's value, and nothing for a
// pixel whose point has left the trail.
void TestTrails::pickingTellsTheQuantityAndForgetsOldPoints()
{
    const QString line = m_dir->filePath("line.dat");
    writeLine(line, 1.0);
    HeadlessHost::Settings s = settings(true, false, true);
    s.look.trail.length = 10;
    s.look.colourBy = "step";
    DrawingLog log;
    WatchedHost host(s, {line});
    host.log = &log;
    host.draw();

    const auto picked = log.pick(QPoint(5 + 795, 300));
    QVERIFY(picked);
    QCOMPARE(picked->quantity, QString("step"));
    QCOMPARE(picked->value, 795.0f);
    QVERIFY(!log.pick(QPoint(5 + 700, 300)));
    log.showStep(host.picture(), 700);
    QVERIFY(log.pick(QPoint(5 + 700, 300)));
    QVERIFY(!log.pick(QPoint(5 + 690, 300)));
}

VELLISK_TEST_MAIN(TestTrails)

} // namespace tst_trails

#include "tst_trails.moc"
