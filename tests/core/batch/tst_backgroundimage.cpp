// A still image under the tracks: laid in its own pixel coordinates (y down)
// on ranges that give one picture pixel per image pixel, the picture beneath
// the frame and the track is the image file's, pixel for pixel; an extent in data units puts it where the
// mapping says; a bad extent, an unreadable file and a GIF film are told.

#include "TestProgram.h"
#include "CommandLine.h"
#include "StandardErrorCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_backgroundimage {

namespace {

int render(const QStringList &arguments)
{
    return CommandLine::render(QStringList{QStringLiteral("vellisk"), QStringLiteral("--render")} + arguments);
}

constexpr int Width = 810;
constexpr int Height = 683;

// Each pixel unlike its neighbours, so that a misplaced pixel shows.
QImage pattern()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, qRgb((x * 5 % 11) * 23, (y * 7 % 13) * 19, 128));
    return image;
}

} // namespace

class TestBackgroundImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void underTheTracksIsTheImage();
    void anExtentPlacesIt();
    void badExtentAndFileAreTold();

private:
    QString out(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_image;
    QString m_track;
};

void TestBackgroundImage::initTestCase()
{
    m_image = out("frame.png");
    QVERIFY(pattern().save(m_image));
    // A level track at y = 300 in the image's coordinates.
    m_track = out("track.dat");
    QFile file(m_track);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int k = 0; k < 400; ++k)
        file.write(QByteArray::number(100 + k) + " 300.5 0\n");
}

void TestBackgroundImage::underTheTracksIsTheImage()
{
    QCOMPARE(render({m_track, "--background-image", m_image, "--x-start", "0", "--x-end", QString::number(Width),
                     "--y-start", "0", "--y-end", QString::number(Height), "--picture", out("over.png")}),
             0);
    const QImage drawn = QImage(out("over.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(Width, Height));
    const QImage image = pattern();
    // y = 300.5 is the picture's row 683 - 300.5, truncated.
    const int trackRow = Height - 301;
    int compared = 0;
    // Right of the y labels and above the x axis, the sphere's corner left out.
    for (int r = 20; r < Height - 20; ++r) {
        for (int c = 60; c < Width; ++c) {
            const QRgb under = image.pixel(c, Height - 1 - r);
            if (r == trackRow && c >= 100 && c < 500) {
                QVERIFY2(drawn.pixel(c, r) != under, qPrintable(QStringLiteral("%1,%2").arg(c).arg(r)));
                continue;
            }
            if (drawn.pixel(c, r) != under)
                QFAIL(qPrintable(QStringLiteral("%1,%2: %3 for %4").arg(c).arg(r).arg(drawn.pixel(c, r), 0, 16).arg(
                    under, 0, 16)));
            ++compared;
        }
    }
    QVERIFY(compared > 400000);
}

void TestBackgroundImage::anExtentPlacesIt()
{
    // The image's left half over x 0 to 1, its top row at y 1: upright on
    // the default ranges, the image's pixel (u, v) at x = u / 810, y = 1 - v / 683.
    QCOMPARE(render({m_track, "--background-image", m_image, "--image-extent", "0,1,1,0", "--picture",
                     out("placed.png")}),
             0);
    const QImage drawn(out("placed.png"));
    const QImage image = pattern();
    // Picture column c is x = 0.2 + c * 1.1 / 810: image column 810 x.
    for (const QPoint at : {QPoint(100, 200), QPoint(400, 300), QPoint(300, 500)}) {
        const double x = 0.2 + (at.x() + 0.5) * 1.1 / Width;
        const double y = 0.2 + (Height - at.y() - 0.5) * 1.1 / Height;
        const QPoint source(int(x * Width), int((1 - y) * Height));
        QCOMPARE(drawn.pixel(at), image.pixel(source));
    }
}

void TestBackgroundImage::badExtentAndFileAreTold()
{
    const auto told = [](const QStringList &arguments, int status) {
        StandardErrorCapture err;
        const int got = render(arguments);
        const QString text = QString::fromUtf8(err.take());
        return got == status ? text : QStringLiteral("status %1: %2").arg(got).arg(text);
    };
    const QString bad = told({m_track, "--background-image", m_image, "--image-extent", "0,1,2", "--picture",
                              out("x.png")}, 2);
    QVERIFY2(bad.contains("--image-extent: '0,1,2' is not X0,X1,Y0,Y1"), qPrintable(bad));
    const QString alone = told({m_track, "--image-extent", "0,1,0,1", "--picture", out("x.png")}, 2);
    QVERIFY2(alone.contains("--image-extent needs --background-image"), qPrintable(alone));
    const QString none = told({m_track, "--background-image", out("none.png"), "--picture", out("x.png")}, 1);
    QVERIFY2(none.contains("Cannot read the background image " + out("none.png")), qPrintable(none));
    // Blended with the frame's smoothed text it has more colours than a GIF holds.
    const QString gif = told({m_track, "--background-image", m_image, "--video", out("x.gif")}, 2);
    QVERIFY2(gif.contains("a background image needs .mp4 or .webm"), qPrintable(gif));
}

VELLISK_TEST_MAIN(TestBackgroundImage)

} // namespace tst_backgroundimage

#include "tst_backgroundimage.moc"
