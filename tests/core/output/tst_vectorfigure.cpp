// The vector figure's paths: a trajectory's pixels become lines through
// their middles, the same pixel again adds nothing, a straight run is one
// segment, a jump or a change of colour starts anew, the plot's line and the
// inset's never join; the SVG and PDF files are whole and parse back.

#include "TestProgram.h"
#include "VectorFigure.h"

#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace tst_vectorfigure {

namespace {

using Points = std::vector<FigureTrajectory::Point>;

// The blue byte is the high one, so in base 16 these print as "ff" and "ff0000", the prefixes the
// expected paths carry.
constexpr BgrColour Red = 0x0000FF;
constexpr BgrColour Blue = 0xFF0000;

// A path as text: "M x,y" for a move, "L x,y" for a line, in the pixels'
// middles' coordinates.
QString describe(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Ten significant digits print 4.5078125 in full; QString::number's default of six would
        // round it and hide the short stub a lone pixel gets. Whatever isn't a move is written as
        // "L", so a curve would not stand out here.
        parts.append(QStringLiteral("%1 %2,%3")
                         .arg(e.isMoveTo() ? "M" : "L", QString::number(e.x, 'g', 10), QString::number(e.y, 'g', 10)));
    }
    return parts.join(' ');
}

PanelTexts frameTexts()
{
    PanelTexts texts;
    texts.XSLEdit = "0";
    texts.XELEdit = "810";
    texts.YSLEdit = "0";
    texts.YELEdit = "683";
    return texts;
}

} // namespace

} // namespace tst_vectorfigure
// The macro specialises a template of Qt's global namespace, so the test's namespace closes before
// it and opens again after. It has to precede the first addColumn and QFETCH of Points.
Q_DECLARE_METATYPE(tst_vectorfigure::Points)
namespace tst_vectorfigure {

// Qt Test runs a slot ending in _data first, then calls its namesake once for each row; a slot
// without such a partner runs once.
class TestVectorFigure : public QObject
{
    Q_OBJECT

private slots:
    void pathsFollowThePixels_data();
    void pathsFollowThePixels();
    void filesAreWholeAndParseBack_data();
    void filesAreWholeAndParseBack();
    void formatFollowsTheName_data();
    void formatFollowsTheName();
    void unwritableNameThrows();
};

void TestVectorFigure::pathsFollowThePixels_data()
{
    QTest::addColumn<Points>("plot");
    QTest::addColumn<Points>("inset");
    QTest::addColumn<QStringList>("paths"); // one per path, "colour: elements"
    QTest::addColumn<Points>("heads");

    // A line without length might not be drawn, so the lone pixel gets one 1/128 long: 3.5 +
    // 0.0078125 = 3.5078125. Square caps turn it into a square.
    QTest::newRow("lone pixel is a square")
        << Points{{{3, 4}, Red}} << Points{} << QStringList{"ff: M 3.5,4.5 L 3.5078125,4.5"} << Points{};
    QTest::newRow("same pixel again merged")
        << Points{{{3, 4}, Red}, {{3, 4}, Red}, {{4, 4}, Red}, {{4, 4}, Red}} << Points{}
        << QStringList{"ff: M 3.5,4.5 L 4.5,4.5"} << Points{};
    // The points (2,2) and (4,3) lie inside straight stretches and vanish; (3,3), where the
    // diagonal turns level, stays as a corner.
    QTest::newRow("straight run is one segment")
        << Points{{{1, 1}, Red}, {{2, 2}, Red}, {{3, 3}, Red}, {{4, 3}, Red}, {{5, 3}, Red}} << Points{}
        << QStringList{"ff: M 1.5,1.5 L 3.5,3.5 L 5.5,3.5"} << Points{};
    QTest::newRow("long straight run is one segment")
        << Points{{{1, 1}, Red}, {{2, 1}, Red}, {{3, 1}, Red}, {{4, 1}, Red}, {{5, 1}, Red}, {{5, 2}, Red},
                  {{5, 3}, Red}, {{5, 4}, Red}}
        << Points{} << QStringList{"ff: M 1.5,1.5 L 5.5,1.5 L 5.5,4.5"} << Points{};
    // The way back lies on the same line but runs the opposite way, so the turning point at 2.5
    // must not be merged away.
    QTest::newRow("going back over itself")
        << Points{{{1, 1}, Red}, {{2, 1}, Red}, {{1, 1}, Red}} << Points{}
        << QStringList{"ff: M 1.5,1.5 L 2.5,1.5 L 1.5,1.5"} << Points{};
    // Pixels join only when they touch. From (2,1) to (4,1) is two columns and from (4,1) to (4,3)
    // two rows, so the last two pixels each become a stub of their own.
    QTest::newRow("jump starts a subpath")
        << Points{{{1, 1}, Red}, {{2, 1}, Red}, {{4, 1}, Red}, {{4, 3}, Red}} << Points{}
        << QStringList{"ff: M 1.5,1.5 L 2.5,1.5 M 4.5,1.5 L 4.5078125,1.5 M 4.5,3.5 L 4.5078125,3.5"} << Points{};
    // The red pixel after the blue ones returns to the first red path as a new subpath, and paths
    // stand in the order their colours first appear. No line bridges the change: red ends at 2.5,
    // blue begins at 3.5.
    QTest::newRow("colour change splits into one path per colour")
        << Points{{{1, 1}, Red}, {{2, 1}, Red}, {{3, 1}, Blue}, {{4, 1}, Blue}, {{5, 1}, Red}} << Points{}
        << QStringList{"ff: M 1.5,1.5 L 2.5,1.5 M 5.5,1.5 L 5.5078125,1.5", "ff0000: M 3.5,1.5 L 4.5,1.5"} << Points{};
    // The plot's last pixel (2,1) and the inset's first (3,1) touch and share a colour, so a
    // single sequence of points would have joined them.
    QTest::newRow("plot and inset never join")
        << Points{{{1, 1}, Red}, {{2, 1}, Red}} << Points{{{3, 1}, Red}, {{4, 1}, Red}}
        << QStringList{"ff: M 1.5,1.5 L 2.5,1.5 M 3.5,1.5 L 4.5,1.5"} << Points{};
    // The dot is three level lines, one for each row from 4 to 6, added after the trajectory's own
    // subpaths.
    QTest::newRow("head is a 3 x 3 dot in the trajectory's path")
        << Points{{{5, 5}, Red}} << Points{}
        << QStringList{"ff: M 5.5,5.5 L 5.5078125,5.5 M 4.5,4.5 L 6.5,4.5 M 4.5,5.5 L 6.5,5.5 M 4.5,6.5 L 6.5,6.5"}
        << Points{{{5, 5}, Red}};
    QTest::newRow("no pixel, no path") << Points{} << Points{} << QStringList{} << Points{};
}

void TestVectorFigure::pathsFollowThePixels()
{
    QFETCH(Points, plot);
    QFETCH(Points, inset);
    QFETCH(QStringList, paths);
    QFETCH(Points, heads);

    // A second trajectory keeps a path of its own even in the same colour.
    const FigureTrajectory other{{{{100, 100}, Red}}, {}, {}};
    const VectorFigure figure(QSize(810, 683), frameTexts(), false, {FigureTrajectory{plot, inset, heads}, other});
    QStringList got;
    for (const VectorFigure::Path &p : figure.paths())
        got.append(QString::number(p.colour, 16) + ": " + describe(p.path));
    // Taking the second trajectory's path off the end leaves only the row's own paths for the next
    // comparison. It also means the list has an entry to take in the row without pixels.
    QCOMPARE(got.takeLast(), QStringLiteral("ff: M 100.5,100.5 L 100.5078125,100.5"));
    QCOMPARE(got, paths);
}

void TestVectorFigure::filesAreWholeAndParseBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    QTest::newRow("svg") << "figure.svg" << QSize(810, 683);
    QTest::newRow("pdf") << "figure.pdf" << QSize(810, 683);
    QTest::newRow("svg, other size") << "figure.SVG" << QSize(400, 300);
    QTest::newRow("pdf, other size") << "figure.Pdf" << QSize(400, 300);
}

void TestVectorFigure::filesAreWholeAndParseBack()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    // Each trajectory climbs one row every 7 pixels and drops from 4 back to 0 every 35, a jump
    // that splits its path into subpaths. Columns 50 to 249 and rows 100 to 164 fit the smaller
    // picture too.
    std::vector<FigureTrajectory> trajectories(3);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 200; ++k)
            trajectories[i].plot.push_back({{50 + k, 100 + 30 * i + (k / 7) % 5}, paletteColour(i)});
    }
    const VectorFigure figure(size, frameTexts(), true, trajectories);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    // The dereference needs a recognised ending, so every name in the table must have one, in
    // whatever case.
    figure.write(file, *VectorFigure::formatOfName(name));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (name.endsWith("pdf", Qt::CaseInsensitive)) {
        QVERIFY(bytes.startsWith("%PDF-"));
        // Trimming allows for a line break after the end marker.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QVERIFY2(bytes.size() > 2000, QByteArray::number(bytes.size()));
        // One page of the picture's size, in points.
        const QByteArray box = QStringLiteral("/MediaBox [0 0 %1.000000 %2.000000]").arg(size.width()).arg(size.height()).toLatin1();
        QVERIFY2(bytes.contains(box), bytes.mid(bytes.indexOf("/MediaBox"), 40).constData());
    } else {
        QSvgRenderer renderer(bytes);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(QPoint(0, 0), size));
        // One path element for each trajectory, however many subpaths it holds; a frame drawn with
        // path elements would upset this count.
        QCOMPARE(bytes.count("<path"), 3);
        QVERIFY(bytes.contains("stroke-linecap=\"square\""));
    }
}

void TestVectorFigure::formatFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format"); // -1: none

    QTest::newRow("svg") << "a/b.svg" << int(VectorFigure::Format::Svg);
    QTest::newRow("PDF") << "b.PDF" << int(VectorFigure::Format::Pdf);
    QTest::newRow("png") << "b.png" << -1;
    QTest::newRow("dot in the folder") << "a.svg/b" << -1;
    QTest::newRow("svg inside the name") << "b.svg.txt" << -1;
}

void TestVectorFigure::formatFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    const auto got = VectorFigure::formatOfName(name);
    // A name without a format becomes -1, so one comparison covers both outcomes.
    QCOMPARE(got ? int(*got) : -1, format);
}

void TestVectorFigure::unwritableNameThrows()
{
    QTemporaryDir dir;
    // The folder "none" is never created, so the file cannot be opened for writing.
    const QString name = dir.filePath("none/figure.svg");
    const VectorFigure figure(QSize(810, 683), frameTexts(), false, {});
    try {
        figure.write(name, VectorFigure::Format::Svg);
        // QFAIL returns from the test rather than throwing, so the handler below doesn't swallow
        // it.
        QFAIL("no error");
    } catch (const std::exception &e) {
        QCOMPARE(QString::fromUtf8(e.what()), "Cannot create file " + name);
    }
}

VELLISK_TEST_MAIN(TestVectorFigure)

} // namespace tst_vectorfigure

#include "tst_vectorfigure.moc"
