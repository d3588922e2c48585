// Marks that read at a distance: a point of size N covers exactly its
// N x N square, and a line between two points covers the pixels of the
// standard integer line rasteriser (each widened to the line's width), on
// every path: a beam, files one by one, and a GIF film's last frame.

#include "TestProgram.h"
#include "../FilmReader.h"
#include "CommandLine.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace tst_marks {

namespace {

// The world spans the picture one unit to a pixel: pixel (c, r) holds the
// point (c + 0.5, 683 - r - 0.5).
const QStringList World{"--x-start", "0", "--x-end", "810", "--y-start", "0", "--y-end", "683", "--no-sphere"};
constexpr QRgb Red = 0xFFFF0000; // the first file's colour

using Pixels = QSet<std::pair<int, int>>;

QByteArray pointsText(const QList<QPoint> &pixels)
{
    QByteArray text;
    for (const QPoint &p : pixels)
        text += QByteArray::number(p.x() + 0.5) + ' ' + QByteArray::number(683 - p.y() - 0.5) + " 0\n";
    return text;
}

// The square of side n around p, as the marks are documented: from
// p - (n - 1) / 2 to p + n / 2, within the picture.
void addSquare(Pixels &set, QPoint p, int n)
{
    for (int y = p.y() - (n - 1) / 2; y <= p.y() + n / 2; ++y)
        for (int x = p.x() - (n - 1) / 2; x <= p.x() + n / 2; ++x)
            if (x >= 0 && y >= 0 && x < 810 && y < 683)
                set.insert({x, y});
}

// The integer line from a to b, written independently of the program's:
// n = the longer side's steps; the i-th pixel lies at a + i/n of the way,
// each coordinate rounded to the nearest, halves away from a.
QList<QPoint> referenceLine(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x();
    const int dy = b.y() - a.y();
    const int n = std::max({std::abs(dx), std::abs(dy), 1});
    const auto along = [n](int d, int i) {
        const int sign = (d > 0) - (d < 0);
        return sign * ((2 * i * std::abs(d) + n) / (2 * n));
    };
    QList<QPoint> line;
    for (int i = 0; i <= n; ++i)
        line.append(QPoint(a.x() + along(dx, i), a.y() + along(dy, i)));
    return line;
}

// The pixels where two pictures differ; all of them must be the file's colour.
Pixels changed(const QImage &drawn, const QImage &frame)
{
    Pixels set;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != frame.pixel(x, y)) {
                set.insert({x, y});
                if (drawn.pixel(x, y) != Red)
                    qWarning("pixel (%d, %d) is %08x", x, y, drawn.pixel(x, y));
            }
    return set;
}

} // namespace

class TestMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void marksCoverTheirPixels_data();
    void marksCoverTheirPixels();
    void marksAreChecked_data();
    void marksAreChecked();

private:
    QString write(const QString &name, const QList<QPoint> &pixels);
    // The picture the options leave (the last frame of a GIF film when
    // `film`), and the frame alone with the same options.
    QImage picture(const QString &file, const QStringList &options, bool film);

    QTemporaryDir m_dir;
};

void TestMarks::initTestCase() { QVERIFY(m_dir.isValid()); }

QString TestMarks::write(const QString &name, const QList<QPoint> &pixels)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pointsText(pixels)) < 0)
        return QString();
    return path;
}

QImage TestMarks::picture(const QString &file, const QStringList &options, bool film)
{
    const QString out = m_dir.filePath(film ? QStringLiteral("film.gif") : QStringLiteral("picture.png"));
    QFile::remove(out);
    const QStringList args = QStringList{"vellisk", "--render", file} + World + options +
                             (film ? QStringList{"--video", out, "--every", "400", "--hold", "0"}
                                   : QStringList{"--picture", out});
    if (CommandLine::render(args) != 0)
        return QImage();
    if (!film)
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    QImage last;
    readFilm(out, [&](const AVFrame &frame) { last = rgbOf(frame); });
    return last;
}

void TestMarks::marksCoverTheirPixels_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("lineWidth"); // 0: no lines
    QTest::addColumn<bool>("film");
    const QList<QPoint> one{{300, 200}};
    for (const int n : {1, 2, 3, 4, 7}) {
        const QStringList size{"--point-size", QString::number(n)};
        QTest::addRow("point %d, beam", n) << one << size << n << 0 << false;
        QTest::addRow("point %d, one by one", n) << one << size + QStringList{"--one-by-one"} << n << 0 << false;
    }
    QTest::newRow("point 5 at the edge, cut") << QList<QPoint>{{808, 1}} << QStringList{"--point-size", "5"} << 5
                                              << 0 << false;
    QTest::newRow("point 3, GIF film") << one << QStringList{"--point-size", "3"} << 3 << 0 << true;
    const QList<QList<QPoint>> lines = {
        {{100, 100}, {400, 100}}, // level
        {{200, 50}, {230, 400}},  // steep
        {{500, 300}, {120, 211}}, // shallow, leftward and up
        {{50, 60}, {350, 360}},   // diagonal
        {{410, 420}, {404, 415}}, // halves on the way, shallow
        {{410, 420}, {409, 416}}, // halves on the way, steep
        {{200, 200}, {203, 206}},
        {{300, 300}, {301, 301}}, // touching
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QTest::addRow("line %lld, beam", i) << lines[i] << QStringList{"--lines"} << 1 << 1 << false;
        QTest::addRow("line %lld, one by one", i) << lines[i] << QStringList{"--lines", "--one-by-one"} << 1 << 1
                                                  << false;
    }
    QTest::newRow("line, GIF film") << lines[2] << QStringList{"--lines"} << 1 << 1 << true;
    QTest::newRow("wide line and points") << QList<QPoint>{{100, 500}, {160, 520}, {220, 380}}
                                          << QStringList{"--lines", "--line-width", "3", "--point-size", "4"} << 4 << 3
                                          << false;
    QTest::newRow("wide line, one by one, off the picture")
        << QList<QPoint>{{700, 100}, {900, 200}} << QStringList{"--lines", "--line-width", "2", "--one-by-one"} << 1
        << 2 << false;
}

void TestMarks::marksCoverTheirPixels()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QStringList, options);
    QFETCH(int, pointSize);
    QFETCH(int, lineWidth);
    QFETCH(bool, film);
    const QImage drawn = picture(write("points.dat", points), options, film);
    const QImage frame = picture(write("away.dat", {{-20000, -20000}}), options, film);
    QVERIFY(!drawn.isNull() && !frame.isNull());
    Pixels expected;
    for (qsizetype i = 0; i < points.size(); ++i) {
        addSquare(expected, points[i], pointSize);
        if (lineWidth > 0 && i > 0)
            for (const QPoint &p : referenceLine(points[i - 1], points[i]))
                addSquare(expected, p, lineWidth);
    }
    const Pixels got = changed(drawn, frame);
    QCOMPARE(got.size(), expected.size());
    QVERIFY(got == expected);
    for (const auto &[x, y] : got)
        QCOMPARE(drawn.pixel(x, y), Red);
}

void TestMarks::marksAreChecked_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("point size 0") << QStringList{"--point-size", "0"};
    QTest::newRow("point size 33") << QStringList{"--point-size", "33"};
    QTest::newRow("width without lines") << QStringList{"--line-width", "2"};
}

void TestMarks::marksAreChecked()
{
    QFETCH(QStringList, options);
    const QString out = m_dir.filePath(QStringLiteral("refused.png"));
    QCOMPARE(CommandLine::render(QStringList{"vellisk", "--render", write("p.dat", {{1, 1}}), "--picture", out} +
                                 options),
             2);
    QVERIFY(!QFile::exists(out));
}

VELLISK_TEST_MAIN(TestMarks)

} // namespace tst_marks

#include "tst_marks.moc"
