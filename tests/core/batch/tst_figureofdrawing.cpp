// The vector figure of a drawing: rasterised by rsvg-convert at the
// picture's size, its trajectories cover the pixel picture's trajectory
// pixels and nothing more than one pixel away from them, beam and one by
// one, with the inset, a trail, heads, a point selection and quantity
// colours, from the files or from the player's log, live or rewound; the
// frame lies where the picture's does; one path per trajectory drawn; the
// command line writes SVG and PDF; a 300-file beam stays small.

#include "TestProgram.h"
#include "HeadlessHost.h"
#include "DrawingLog.h"
#include "FigureOfDrawing.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "RenderRun.h"

#include <QCommandLineParser>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cmath>

namespace tst_figureofdrawing {

namespace {

// Which pixels of a picture belong to something, row by row.
class PixelMask
{
public:
    PixelMask(QSize size) : m_size(size), m_bits(std::size_t(size.width() * size.height()), 0) {}

    bool at(QPoint p) const
    {
        return p.x() >= 0 && p.y() >= 0 && p.x() < m_size.width() && p.y() < m_size.height() &&
               m_bits[std::size_t(p.y() * m_size.width() + p.x())];
    }
    void set(QPoint p) { m_bits[std::size_t(p.y() * m_size.width() + p.x())] = 1; }
    bool near(QPoint p, int reach) const
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (at(p + QPoint(dx, dy)))
                    return true;
        return false;
    }
    QSize size() const { return m_size; }
    int count() const { return int(std::count(m_bits.begin(), m_bits.end(), 1)); }

    // The first pixel of this mask, outside `left`, with none of `other`
    // within one pixel; "" when there is none.
    QString strayFrom(const PixelMask &other, const PixelMask *left = nullptr) const
    {
        for (int y = 0; y < m_size.height(); ++y)
            for (int x = 0; x < m_size.width(); ++x)
                if (at({x, y}) && !(left && left->at({x, y})) && !other.near({x, y}, 1))
                    return QStringLiteral("(%1, %2)").arg(x).arg(y);
        return {};
    }
    // The pixels, outside `left`, in one of the two masks only.
    int differingOutside(const PixelMask &other, const PixelMask &left) const
    {
        int n = 0;
        for (int y = 0; y < m_size.height(); ++y)
            for (int x = 0; x < m_size.width(); ++x)
                n += !left.at({x, y}) && at({x, y}) != other.at({x, y});
        return n;
    }

private:
    QSize m_size;
    std::vector<char> m_bits;
};

// The pixels where two pictures differ.
PixelMask differing(const QImage &a, const QImage &b)
{
    PixelMask m(a.size());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                m.set({x, y});
    return m;
}

// The pixels drawn strongly: at least half of them covered, for the
// drawing's colours (one channel at most 37, as in every colour map here).
PixelMask inked(const QImage &picture)
{
    PixelMask m(picture.size());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (255 - std::min({qRed(c), qGreen(c), qBlue(c)}) >= 128)
                m.set({x, y});
        }
    return m;
}

PixelMask grown(const PixelMask &m, int reach)
{
    // Each pixel of m spreads to those within reach: the same mask as asking
    // every pixel whether m is near, and only m's few pixels do any work.
    const int width = m.size().width();
    const int height = m.size().height();
    PixelMask g(m.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!m.at({x, y}))
                continue;
            for (int ny = std::max(y - reach, 0); ny <= std::min(y + reach, height - 1); ++ny)
                for (int nx = std::max(x - reach, 0); nx <= std::min(x + reach, width - 1); ++nx)
                    g.set({nx, ny});
        }
    return g;
}

// The batch host with the player's log, as the windows keep one.
class LoggedHost : public HeadlessHost
{
public:
    LoggedHost(const Settings &settings, const QStringList &files, bool logged)
        : HeadlessHost(settings, files), m_logged(logged)
    {
    }
    DrawingLog *drawingLog() override { return m_logged ? &m_log : nullptr; }
    void resetPicture() override
    {
        HeadlessHost::resetPicture();
        if (m_logged)
            m_log.pictureReset(picture(), std::nullopt, std::nullopt);
    }

private:
    bool m_logged;
    DrawingLog m_log;
};

HeadlessHost::Settings settings()
{
    HeadlessHost::Settings s;
    // One world unit a pixel: x from 0 to 810, y from 0 to 683.
    s.texts.XSLEdit = "0";
    s.texts.XELEdit = "810";
    s.texts.YSLEdit = "0";
    s.texts.YELEdit = "683";
    s.texts.SXEdit = "600";
    s.texts.SYEdit = "300";
    s.texts.SREdit = "40";
    s.texts.LXSLEdit = "100";
    s.texts.LXELEdit = "200";
    s.texts.LYSLEdit = "450";
    s.texts.LYELEdit = "550";
    return s;
}

// File i of a few crafted ones, in the plot's middle, clear of the labels:
// 0 wanders in jumps, crossing itself; 1 runs a smooth loop through every
// direction (and the inset's window); 2 stops after 300 points, its last
// number missing; 3 stands still in runs, stepping diagonally.
void writeCrafted(const QString &path, int i)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text;
    const int points = i == 2 ? 300 : 801;
    for (int k = 0; k < points; ++k) {
        double x = 0, y = 0;
        switch (i) {
        case 0:
            x = 60 + (k * 37) % 300 + 0.25;
            y = 80 + (k * 11) % 140 + 0.75;
            break;
        case 1:
            x = 250 + 140 * std::cos(k / 127.0);
            y = 430 + 110 * std::sin(k / 127.0);
            break;
        case 2:
            x = 400 + k * 0.7;
            y = 200 + 80 * std::sin(k / 40.0);
            break;
        default:
            x = 450 + (k / 4) * 0.9;
            y = 560 - (k / 4) * 0.55;
        }
        text += QByteArray::number(x, 'f', 4) + ' ' + QByteArray::number(y, 'f', 4) + ' ' +
                QByteArray::number(k * 0.5, 'f', 2) + '\n';
    }
    if (i == 2)
        text.chop(8); // the last point loses its third number and more
    f.write(text);
}

QImage rasterise(const QString &svg, const QString &png)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {"-w", "810", "-h", "683", "-b", "white", "-f", "png", "-o", png, svg});
    if (!rsvg.waitForFinished(60000) || rsvg.exitCode() != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestFigureOfDrawing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rasterisedFigureCoversThePicture_data();
    void rasterisedFigureCoversThePicture();
    void wideMarksMatchThePicture_data();
    void wideMarksMatchThePicture();
    void onePathPerTrajectoryDrawn_data();
    void onePathPerTrajectoryDrawn();
    void commandLineWritesFigures_data();
    void commandLineWritesFigures();
    void largeBeamStaysSmall();
    void figureCarriesWhatIsDrawnOver();

private:
    QStringList crafted(int n)
    {
        QStringList names;
        for (int i = 0; i < n; ++i) {
            names.append(m_dir->filePath(QStringLiteral("f%1.dat").arg(i)));
            writeCrafted(names.last(), i);
        }
        return names;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFigureOfDrawing::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFigureOfDrawing::rasterisedFigureCoversThePicture_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<int>("trail");
    QTest::addColumn<QString>("colourBy");
    QTest::addColumn<QString>("firstStep");
    QTest::addColumn<QString>("stepStride");
    QTest::addColumn<QString>("plane");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<int>("shown"); // the step the log shows, -1: the last
    QTest::addColumn<bool>("heads");

    QTest::newRow("frame alone") << 0 << true << true << 0 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("beam") << 4 << true << false << 0 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("one by one, inset") << 4 << false << true << 0 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("beam, inset, trail 60") << 4 << true << true << 60 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("one by one, trail 60") << 4 << false << false << 60 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("beam, trail longer than the drawing") << 4 << true << false << 2000000000 << "file" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("beam, first step and stride") << 4 << true << false << 0 << "file" << "7" << "3" << "xy" << false << -1 << false;
    QTest::newRow("one by one, xz plane") << 4 << false << false << 0 << "file" << "0" << "1" << "xz" << false << -1 << false;
    QTest::newRow("beam, coloured by step") << 4 << true << true << 0 << "step" << "0" << "1" << "xy" << false << -1 << false;
    QTest::newRow("one by one, coloured by speed") << 4 << false << false << 0 << "speed" << "0" << "1" << "xy" << false << -1 << false;
    // The windows' log: the pixels as drawn, step by step.
    QTest::newRow("logged beam, inset, coloured by step") << 4 << true << true << 0 << "step" << "0" << "1" << "xy" << true << -1 << false;
    QTest::newRow("logged beam, inset, trail 60") << 4 << true << true << 60 << "file" << "0" << "1" << "xy" << true << -1 << false;
    QTest::newRow("logged one by one, trail 60") << 4 << false << true << 60 << "file" << "0" << "1" << "xy" << true << -1 << false;
    QTest::newRow("logged beam, trail 60, rewound to step 300") << 4 << true << true << 60 << "file" << "0" << "1" << "xy" << true << 300 << false;
    QTest::newRow("logged one by one, rewound to step 500") << 4 << false << false << 0 << "file" << "0" << "1" << "xy" << true << 500 << false;
    QTest::newRow("beam, heads, trail 60") << 4 << true << true << 60 << "file" << "0" << "1" << "xy" << false << -1 << true;
    QTest::newRow("one by one, heads") << 4 << false << true << 0 << "file" << "0" << "1" << "xy" << false << -1 << true;
    QTest::newRow("logged beam, heads") << 4 << true << true << 0 << "file" << "0" << "1" << "xy" << true << -1 << true;
    QTest::newRow("logged one by one, heads, trail 60") << 4 << false << false << 60 << "file" << "0" << "1" << "xy" << true << -1 << true;
    QTest::newRow("logged one by one, xz plane") << 4 << false << true << 0 << "file" << "0" << "1" << "xz" << true << -1 << false;
}

// Rasterised, the figure's trajectories lie on the picture's (within one
// pixel both ways); away from the labels the frame's ink does too.
void TestFigureOfDrawing::rasterisedFigureCoversThePicture()
{
    QFETCH(int, files);
    QFETCH(bool, beam);
    QFETCH(bool, inset);
    QFETCH(int, trail);
    QFETCH(QString, colourBy);
    QFETCH(QString, firstStep);
    QFETCH(QString, stepStride);
    QFETCH(QString, plane);
    QFETCH(bool, logged);
    QFETCH(int, shown);
    QFETCH(bool, heads);
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        QSKIP("rsvg-convert (Debian librsvg2-bin) is not installed");

    HeadlessHost::Settings s = settings();
    s.beam = beam;
    s.insetOn = inset;
    s.look.trail.length = trail;
    s.look.trail.head = heads;
    s.look.colourBy = colourBy;
    s.texts.FirstStepEdit = firstStep;
    s.texts.StepStrideEdit = stepStride;
    s.texts.PlaneBox = plane;
    LoggedHost host(s, crafted(files), logged);
    host.draw();
    if (shown >= 0)
        host.drawingLog()->showStep(host.picture(), shown);
    const QString svg = m_dir->filePath("figure.svg");
    FigureOfDrawing::figure(host, beam).write(svg, VectorFigure::Format::Svg);
    const QImage raster = rasterise(svg, m_dir->filePath("figure.png"));
    QVERIFY(!raster.isNull());
    QCOMPARE(raster.size(), host.picture().image().size());

    PictureSurface frame;
    PlotFrame::draw(frame, s.texts, inset);
    const PixelMask frameInk = inked(frame.image());
    const PixelMask rasterInk = inked(raster);
    if (files == 0) {
        // The labels' glyphs are rasterised by other hands; the lines and
        // circles must agree.
        PixelMask labels(frame.image().size());
        for (int y = 0; y < 683; ++y)
            for (int x = 0; x < 810; ++x)
                if ((x < 9 || y > 674) && !(x == 10 || y == 672))
                    labels.set({x, y});
        QVERIFY(frameInk.count() > 1000);
        QCOMPARE(frameInk.strayFrom(rasterInk, &labels), QString());
        QCOMPARE(rasterInk.strayFrom(frameInk, &labels), QString());
        // The axes cover their very pixels, not halves of two rows.
        for (const QPoint &p : {QPoint(10, 10), QPoint(10, 400), QPoint(10, 673), QPoint(400, 673), QPoint(809, 673)})
            QVERIFY2(qGray(raster.pixel(p)) < 32, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        // An aliased circle and a true one part ways on a few pixels.
        const int differ = frameInk.differingOutside(rasterInk, labels);
        QVERIFY2(differ * 10 <= frameInk.count(), qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(frameInk.count())));
        return;
    }
    // The trajectories' pixels, away from the frame's ink.
    const PixelMask drawn = differing(host.picture().image(), frame.image());
    QVERIFY(drawn.count() > 100);
    const PixelMask nearFrame = grown(frameInk, 2);
    QCOMPARE(drawn.strayFrom(rasterInk, &nearFrame), QString());
    QCOMPARE(rasterInk.strayFrom(drawn, &nearFrame), QString());
    // Every head's dot (a block of 3 x 3 drawn pixels) is whole.
    int dots = 0;
    for (int y = 1; heads && y < 682; ++y)
        for (int x = 1; x < 809; ++x) {
            const auto whole = [&](const PixelMask &m) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (!m.at({x + dx, y + dy}) || nearFrame.at({x + dx, y + dy}))
                            return false;
                return true;
            };
            if (whole(drawn)) {
                ++dots;
                QVERIFY2(whole(rasterInk), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
        }
    if (heads)
        QVERIFY(dots >= 3); // a beam's file that ended early has none
    // And nearly all of them on the very pixel: a figure half a pixel off
    // would still lie within one pixel, but smeared over twice the pixels.
    const int differ = drawn.differingOutside(rasterInk, nearFrame);
    QVERIFY2(differ * 20 <= drawn.count(), qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(drawn.count())));
}

// A figure of wide marks: each point's square and the lines, rasterised,
// lie on the picture's own pixels, from the log as from the files.
void TestFigureOfDrawing::wideMarksMatchThePicture_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("lineWidth"); // 0: no lines
    QTest::newRow("beam, points of 3") << true << false << false << 3 << 0;
    QTest::newRow("one by one, points of 4, inset") << false << true << false << 4 << 0;
    QTest::newRow("logged beam, points of 3") << true << true << true << 3 << 0;
    QTest::newRow("beam, lines of 2") << true << false << false << 1 << 2;
    QTest::newRow("one by one, lines and points, inset") << false << true << false << 3 << 1;
}

void TestFigureOfDrawing::wideMarksMatchThePicture()
{
    QFETCH(bool, beam);
    QFETCH(bool, inset);
    QFETCH(bool, logged);
    QFETCH(int, pointSize);
    QFETCH(int, lineWidth);
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        QSKIP("rsvg-convert (Debian librsvg2-bin) is not installed");
    HeadlessHost::Settings s = settings();
    s.beam = beam;
    s.insetOn = inset;
    s.look.marks = {pointSize, lineWidth > 0, std::max(lineWidth, 1)};
    LoggedHost host(s, crafted(4), logged);
    host.draw();
    const QString svg = m_dir->filePath("marks.svg");
    FigureOfDrawing::figure(host, beam).write(svg, VectorFigure::Format::Svg);
    const QImage raster = rasterise(svg, m_dir->filePath("marks.png"));
    QVERIFY(!raster.isNull());
    PictureSurface frame;
    PlotFrame::draw(frame, s.texts, inset);
    const PixelMask drawn = differing(host.picture().image(), frame.image());
    QVERIFY(drawn.count() > 1000);
    const PixelMask rasterInk = inked(raster);
    const PixelMask nearFrame = grown(inked(frame.image()), 2);
    QCOMPARE(drawn.strayFrom(rasterInk, &nearFrame), QString());
    QCOMPARE(rasterInk.strayFrom(drawn, &nearFrame), QString());
    // Squares cover their very pixels; a smooth line and the integer one
    // part ways on a few.
    const int differ = drawn.differingOutside(rasterInk, nearFrame);
    QVERIFY2(differ * (lineWidth > 0 ? 5 : 50) <= drawn.count(),
             qPrintable(QStringLiteral("%1 of %2").arg(differ).arg(drawn.count())));
}

void TestFigureOfDrawing::onePathPerTrajectoryDrawn_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("paths");

    QTest::newRow("beam") << true << 1 << 4;
    QTest::newRow("beam, every second file") << true << 2 << 3;
    QTest::newRow("one by one, a missing file") << false << 1 << 4;
}

// A trajectory in one colour is one <path>; the frame draws none.
void TestFigureOfDrawing::onePathPerTrajectoryDrawn()
{
    QFETCH(bool, beam);
    QFETCH(int, stride);
    QFETCH(int, paths);

    HeadlessHost::Settings s = settings();
    s.beam = beam;
    s.insetOn = true;
    QStringList files = crafted(4);
    files.insert(1, m_dir->filePath("missing.dat"));
    HeadlessHost host(s, files);
    host.Run.FileStride = stride;
    host.draw();
    const VectorFigure figure = FigureOfDrawing::figure(host, beam);
    const QByteArray svg = figure.encoded(VectorFigure::Format::Svg);
    QCOMPARE(svg.count("<path"), qsizetype(paths));
    QCOMPARE(figure.paths().size(), std::size_t(paths));
    // Each in its file's colour, as the picture has it, in the list's order.
    std::vector<BgrColour> colours;
    for (int p = 0; p < files.size(); p += stride)
        if (p != 1)
            colours.push_back(host.Run.colourOf(p));
    for (std::size_t i = 0; i < colours.size(); ++i)
        QCOMPARE(figure.paths()[i].colour, colours[i]);
}

void TestFigureOfDrawing::commandLineWritesFigures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("svg") << "out.svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "out.PDF" << QByteArray("%PDF-");
}

void TestFigureOfDrawing::commandLineWritesFigures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, start);

    QStringList args{"vellisk", "--render", "--one-by-one", "--inset", "--picture", m_dir->filePath(name)};
    args += crafted(3);
    QCommandLineParser parser;
    RenderRun::addOptions(parser);
    QVERIFY(parser.parse(args));
    QString errText;
    QTextStream err(&errText);
    QCOMPARE(RenderRun::run(parser, err), 0);
    QFile f(m_dir->filePath(name));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith(start));
    if (start == "<?xml")
        QVERIFY(QSvgRenderer(bytes).isValid());
}

// The title, the time at the step shown and the colour bar go into the
// figure as into the picture.
void TestFigureOfDrawing::figureCarriesWhatIsDrawnOver()
{
    const QString name = m_dir->filePath(QStringLiteral("labelled.svg"));
    QStringList args{"vellisk", "--render", "--picture", name, "--title", "Flow past a sphere", "--time-label",
                     "t = %.1f s", "--dt", "0.5", "--color-by", "step"};
    args += crafted(3);
    QCommandLineParser parser;
    RenderRun::addOptions(parser);
    QVERIFY(parser.parse(args));
    QString errText;
    QTextStream err(&errText);
    QCOMPARE(RenderRun::run(parser, err), 0);
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray svg = f.readAll();
    QVERIFY(QSvgRenderer(svg).isValid());
    QVERIFY(svg.contains(">Flow past a sphere<"));
    QVERIFY(svg.contains(">t = 400.0 s<"));
    QVERIFY(svg.contains(">step<"));
}

// 300 files of 801 points, each wandering in jumps (a new subpath at
// nearly every point): still far below 10 MB, and valid.
void TestFigureOfDrawing::largeBeamStaysSmall()
{
    QStringList files;
    for (int i = 0; i < 300; ++i) {
        files.append(m_dir->filePath(QStringLiteral("b%1.dat").arg(i, 3, 10, QLatin1Char('0'))));
        QFile f(files.last());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray text;
        for (int k = 0; k < 801; ++k)
            text += QByteArray::number(20 + (k * 37 + i * 7) % 780) + ' ' +
                    QByteArray::number(20 + (k * 13 + i * 3) % 640) + " 0\n";
        f.write(text);
    }
    HeadlessHost host(settings(), files);
    host.draw();
    const QByteArray svg = FigureOfDrawing::figure(host, true).encoded(VectorFigure::Format::Svg);
    QVERIFY2(svg.size() <= 10 * 1000 * 1000, QByteArray::number(svg.size()));
    QCOMPARE(svg.count("<path"), qsizetype(300));
    QVERIFY(QSvgRenderer(svg).isValid());
}

VELLISK_TEST_MAIN(TestFigureOfDrawing)

} // namespace tst_figureofdrawing

#include "tst_figureofdrawing.moc"
