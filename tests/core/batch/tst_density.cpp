// Colour by density: every pixel's count of the drawing's points equals a
// histogram numpy computes of the same pixel coordinates, on a beam and one
// file after another, linearly and on a logarithmic scale, and a film's
// last frame shows the picture's counts.

#include "TestProgram.h"
#include "../FilmReader.h"
#include "ColourMap.h"
#include "CommandLine.h"
#include "formats/FormatFixtures.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace tst_density {

using namespace FormatFixtures;

namespace {

// Five files of 801 points, each a random walk around the picture's middle
// on pixel centres (the world spans the picture one unit to a pixel), clear
// of the axes and their labels; and numpy's histogram of their pixels.
const char *const Fixture = R"(
import sys, numpy as np
folder = sys.argv[1]
rng = np.random.default_rng(4711)
cols, rows = [], []
for f in range(5):
    c = np.clip(np.round(400 + np.cumsum(rng.normal(0, 2.0, 801))), 60, 780).astype(int)
    r = np.clip(np.round(330 + np.cumsum(rng.normal(0, 2.0, 801))), 20, 640).astype(int)
    with open(f"{folder}/walk{f}.dat", "w") as out:
        for ci, ri in zip(c, r):
            out.write(f"{ci + 0.5} {683 - ri - 0.5} 0\n")
    cols.append(c); rows.append(r)
h, _, _ = np.histogram2d(np.concatenate(cols), np.concatenate(rows), bins=[810, 683], range=[[0, 810], [0, 683]])
with open(f"{folder}/counts.txt", "w") as out:
    for ci, ri in zip(*np.nonzero(h)):
        out.write(f"{ci} {ri} {int(h[ci, ri])}\n")
)";

const QStringList World{"--x-start", "0", "--x-end", "810", "--y-start", "0", "--y-end", "683", "--no-sphere",
                        "--colorbar", "none"};

} // namespace

class TestDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsAreTheHistogram_data();
    void countsAreTheHistogram();
    void filmEndsOnTheCounts();
    void densityIsChecked_data();
    void densityIsChecked();

private:
    QStringList files() const;
    QImage render(const QStringList &options, const QString &out);

    QTemporaryDir m_dir;
    QHash<QPoint, int> m_counts;
    int m_most = 0;
    QString m_skip;
};

void TestDensity::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!hasPythonModule("numpy")) {
        m_skip = QStringLiteral("python3-numpy is not installed: scripts/install-deps.sh installs it");
        return;
    }
    const QString failed = runPython(Fixture, {m_dir.path()});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QFile counts(m_dir.filePath(QStringLiteral("counts.txt")));
    QVERIFY(counts.open(QIODevice::ReadOnly));
    while (!counts.atEnd()) {
        const QList<QByteArray> f = counts.readLine().simplified().split(' ');
        QCOMPARE(f.size(), 3);
        m_counts.insert(QPoint(f[0].toInt(), f[1].toInt()), f[2].toInt());
        m_most = std::max(m_most, f[2].toInt());
    }
    // Dense enough to tell counts apart, sparse enough for the grey levels.
    QVERIFY(m_most > 5 && m_most < 200);
}

QStringList TestDensity::files() const
{
    QStringList names;
    for (int f = 0; f < 5; ++f)
        names << m_dir.filePath(QStringLiteral("walk%1.dat").arg(f));
    return names;
}

QImage TestDensity::render(const QStringList &options, const QString &out)
{
    QFile::remove(out);
    if (CommandLine::render(QStringList{"vellisk", "--render"} + files() + World + options) != 0)
        return QImage();
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

void TestDensity::countsAreTheHistogram_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("logarithmic");
    // Grey over 0 to 256: a count's grey level is the count itself.
    const QStringList grey{"--color-by", "density", "--colormap", "grey", "--color-range", "0:256"};
    QTest::newRow("beam, linear") << grey << false;
    QTest::newRow("one by one, linear") << grey + QStringList{"--one-by-one"} << false;
    const QStringList log{"--color-by", "density", "--density-scale", "log", "--colormap", "turbo"};
    QTest::newRow("beam, logarithmic") << log << true;
    QTest::newRow("one by one, logarithmic") << log + QStringList{"--one-by-one"} << true;
}

void TestDensity::countsAreTheHistogram()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QStringList, options);
    QFETCH(bool, logarithmic);
    const QString out = m_dir.filePath(QStringLiteral("density.png"));
    const QImage image = render(options + QStringList{"--picture", out}, out);
    QVERIFY(!image.isNull());
    const ColourMap turbo(ColourMap::Name::Turbo);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 40; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int count = m_counts.value(QPoint(x, y));
            if (count == 0) {
                QVERIFY2(c == 0xFFFFFFFF || x < 40 || y > 660, qPrintable(QString("(%1, %2)").arg(x).arg(y)));
                continue;
            }
            QRgb expected = qRgb(count, count, count);
            if (logarithmic) {
                // The range is 1 to the most points of any pixel.
                const double place = std::log(double(count)) / std::log(double(m_most));
                expected = toRgb(turbo.at(place));
            }
            QVERIFY2(c == expected, qPrintable(QString("(%1, %2): %3 points, colour %4").arg(x).arg(y).arg(count)
                                                   .arg(c, 8, 16)));
        }
    }
}

// A film grows with the steps, each frame colouring what has been counted
// by then; its last frame is the picture's counts (within the coder's loss).
void TestDensity::filmEndsOnTheCounts()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    const QStringList grey{"--color-by", "density", "--colormap", "grey", "--color-range", "0:256"};
    const QString picture = m_dir.filePath(QStringLiteral("end.png"));
    // Even sides for the film's coder: both twice the size.
    const QImage end = render(grey + QStringList{"--picture", picture, "--scale", "2"}, picture);
    const QString film = m_dir.filePath(QStringLiteral("density.mp4"));
    QImage first;
    QImage last;
    QVERIFY(CommandLine::render(QStringList{"vellisk", "--render"} + files() + World + grey +
                                QStringList{"--video", film, "--scale", "2", "--every", "100", "--hold", "0"}) == 0);
    readFilm(film, [&](const AVFrame &frame) {
        last = rgbOf(frame);
        if (first.isNull())
            first = last;
    });
    QVERIFY(!last.isNull());
    QCOMPARE(last.size(), end.size());
    // The densest pixel: dark on the last frame as on the picture, and not
    // yet reached (or lighter) on the first.
    QPoint densest;
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
        if (it.value() == m_most)
            densest = it.key() * 2;
    QVERIFY(std::abs(qGray(last.pixel(densest)) - qGray(end.pixel(densest))) < 24);
    QVERIFY(qGray(first.pixel(densest)) > qGray(last.pixel(densest)));
}

// What the files decide, checked when the run starts: no file is written.
void TestDensity::densityIsChecked_data()
{
    QTest::addColumn<QString>("out");
    QTest::newRow("in a GIF") << "--video=d.gif";
    QTest::newRow("in a vector figure") << "--picture=d.svg";
}

void TestDensity::densityIsChecked()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, out);
    const QString file = m_dir.filePath(out.section(QLatin1Char('='), 1));
    const QString option = out.section(QLatin1Char('='), 0, 0);
    QVERIFY(CommandLine::render(QStringList{"vellisk", "--render"} + files() + World +
                                QStringList{"--color-by", "density", option, file}) != 0);
    QVERIFY(!QFile::exists(file));
}

VELLISK_TEST_MAIN(TestDensity)

} // namespace tst_density

#include "tst_density.moc"
