// Films read back with the libraries that wrote them: what each format holds,
// how exact its pictures are, and what failures and cancelling leave behind.

#include "TestProgram.h"
#include "TestFiles.h"
#include "ThreadFailures.h"
#include "ErrorMessage.h"
#include "FilmReader.h"
#include "FilmRecorder.h"
#include "FilmWriter.h"
#include "FilePalette.h"
#include "PanelTexts.h"
#include "PictureSurface.h"
#include "PixelScale.h"
#include "PlotFrame.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace tst_film {

namespace {

// A small picture whose trail grows by one pixel of a new palette colour per
// frame, so that a dropped, repeated or reordered frame shows.
QImage trailPicture(QSize size, int frame)
{
    // Frame n holds the points of frames 0 to n. At 31 x 17 the places repeat only after 527
    // frames, as 7 and 3 share no factor with the sides; frame 5, for example, adds the point (4,
    // 15).
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i <= frame; ++i)
        image.setPixel((i * 7) % size.width(), (i * 3) % size.height(), toRgb(paletteColour(i)));
    return image;
}

std::vector<QRgb> paletteColours()
{
    std::vector<QRgb> colours;
    for (const BgrColour c : FilePalette)
        colours.push_back(toRgb(c));
    return colours;
}

// Writes `frames` trail pictures, one per step, and holds the last.
void writeTrail(const FilmSettings &settings, QSize size, int frames)
{
    // Steps are multiples of `every`, so each picture falls on a step that is recorded.
    // drawingEnded() passes the last picture again for the hold, and finish() must come last: a
    // recorder destroyed without it leaves no file.
    FilmRecorder film(settings, trailPicture(size, 0), paletteColours());
    for (int i = 0; i < frames; ++i)
        film.stepDrawn(i * settings.every, trailPicture(size, i));
    film.drawingEnded(trailPicture(size, frames - 1));
    film.finish();
}

// Whether this process holds a file open in the folder, named or not.
bool openFileUnder(const QString &folder)
{
    // The links in /proc/self/fd give resolved paths, so the folder's own path is resolved first.
    // The closing slash keeps a folder "ab" from matching "a".
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QDir handles(QStringLiteral("/proc/self/fd"));
    // A file without a name has a link whose target does not exist; QDir lists such broken links
    // only with QDir::System.
    for (const QString &fd : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(handles.filePath(fd)).startsWith(prefix))
            return true;
    return false;
}

// Y'CbCr as the film's tags name it (BT.709, limited range) back to 8-bit R'G'B'.
QRgb rgbFromYuv(int y, int cb, int cr)
{
    const double kr = 0.2126, kb = 0.0722, kg = 1.0 - kr - kb;
    // Limited range puts luma in 16 to 235 and chroma in 16 to 240 around 128. For (235, 128,
    // 128), yn is 1 and both differences are 0, so the three channels come to 255.
    const double yn = (y - 16) / 219.0;
    const double pb = (cb - 128) / 224.0;
    const double pr = (cr - 128) / 224.0;
    const double r = yn + 2 * (1 - kr) * pr;
    const double b = yn + 2 * (1 - kb) * pb;
    const double g = (yn - kr * r - kb * b) / kg;
    // Lossy coding can push a value slightly outside 0 to 1, hence the clamp.
    auto level = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
    return qRgb(level(r), level(g), level(b));
}

// The error f raises while files may grow to 1,000 bytes only: a limit
// fails the writes as a full disk does.
QString underFileSizeLimit(const std::function<void()> &f)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString message = messageOf(f);
    setrlimit(RLIMIT_FSIZE, &old);
    return message;
}

// The largest difference of the three channels, so an error in one is not averaged away by the
// others.
int channelError(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

class TestFilm : public QObject
{
    Q_OBJECT

private slots:
    void framesPerDrawing_data();
    void framesPerDrawing();
    void formats_data();
    void formats();
    void gifIsExact();
    void mp4ColoursComeBack_data();
    void mp4ColoursComeBack();
    void failuresLeaveNothing_data();
    void failuresLeaveNothing();
    void diskFullLeavesNothing();
    void diskFullStopsTheFilm();
    void replacedInPlaceAsPicturesAre();
    void cancelLeavesNothing();
    void pictureOfWrongSize_data();
    void pictureOfWrongSize();
    void encoderThreadReportsEveryFailure_data();
    void encoderThreadReportsEveryFailure();
};

void TestFilm::framesPerDrawing_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("frames");
    QTest::newRow("every step") << 1 << 801;
    QTest::newRow("last step a multiple") << 5 << 161;
    // Steps are numbered 0 to 800. Every third gives 0 to 798, which is 267 frames, and the last
    // step, 800, is added as number 268. With 5, step 800 is already a multiple and is not counted
    // twice.
    QTest::newRow("last step taken besides") << 3 << 268;
    QTest::newRow("only first and last") << 1000 << 2;
}

void TestFilm::framesPerDrawing()
{
    QFETCH(int, every);
    QFETCH(int, frames);
    QCOMPARE(FilmRecorder::framesPerDrawing(801, every), frames);
}

void TestFilm::formats_data()
{
    QTest::addColumn<QString>("name");
    // Scale 0 asks for the format's default: 2 for MP4 and WebM, 1 for GIF.
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("frameSize");
    // 31 x 17 pictures: odd sides are padded where 4:2:0 needs even ones.
    QTest::newRow("mp4 default scale 2") << "a.mp4" << 0 << "h264" << QSize(62, 34);
    // The upper-case extension checks that the format is chosen whatever the case of the name.
    QTest::newRow("mp4 scale 1 padded") << "a.MP4" << 1 << "h264" << QSize(32, 18);
    // 31 x 17 at scale 3 is 93 x 51, and each odd side gains one pixel.
    QTest::newRow("mp4 scale 3 padded") << "a.mp4" << 3 << "h264" << QSize(94, 52);
    QTest::newRow("mp4 scale 4") << "a.mp4" << 4 << "h264" << QSize(124, 68);
    QTest::newRow("webm default scale 2") << "a.webm" << 0 << "vp9" << QSize(62, 34);
    QTest::newRow("webm scale 1 padded") << "a.WebM" << 1 << "vp9" << QSize(32, 18);
    QTest::newRow("gif exact size") << "a.gif" << 0 << "gif" << QSize(31, 17);
    QTest::newRow("gif scale 4") << "a.Gif" << 4 << "gif" << QSize(124, 68);
}

void TestFilm::formats()
{
    QFETCH(QString, name);
    QFETCH(int, scale);
    QFETCH(QString, codec);
    QFETCH(QSize, frameSize);
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(name);
    settings.fps = 20;
    settings.scale = scale;
    settings.holdSeconds = 0.5;
    writeTrail(settings, QSize(31, 17), 7);

    // Nothing but the film may remain, so a temporary file left behind fails here.
    QCOMPARE(entries(dir.path()), QStringList{name});
    const FilmInfo info = readFilm(settings.fileName);
    QVERIFY(info.opened);
    QCOMPARE(info.codec, codec);
    QCOMPARE(QSize(info.width, info.height), frameSize);
    // Seven drawn frames, then a hold of 0.5 s at 20 fps, which is 10 more.
    QCOMPARE(info.frames, 7 + 10);
    if (codec != QLatin1String("gif")) {
        QCOMPARE(av_q2d(info.frameRate), 20.0);
        QCOMPARE(info.colorSpace, AVCOL_SPC_BT709);
        QCOMPARE(info.colorRange, AVCOL_RANGE_MPEG);
        QCOMPARE(info.pixelFormat, AV_PIX_FMT_YUV420P);
    }
}

void TestFilm::gifIsExact()
{
    // 30 fps does not divide a hundredth of a second: the delays alternate
    // between 3 and 4 so that 30 frames still last one second.
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("t.gif"));
    settings.fps = 30;
    settings.every = 2;
    settings.scale = 2;
    // At 30 fps this hold adds 3 frames to the 27 drawn.
    settings.holdSeconds = 0.1;
    const QSize size(31, 17);
    writeTrail(settings, size, 27);

    std::vector<QImage> frames;
    const FilmInfo info = readFilm(settings.fileName, [&](const AVFrame &f) { frames.push_back(rgbOf(f)); });
    QCOMPARE(info.frames, 27 + 3);
    for (int i = 0; i < info.frames; ++i) {
        // Frames 27 to 29 are the hold and must repeat picture 26. GIF is lossless within its
        // palette, so the comparison is exact.
        const QImage expected = PixelScale::scaled(trailPicture(size, std::min(i, 26)), 2);
        QVERIFY2(frames[std::size_t(i)] == expected, qPrintable(QStringLiteral("frame %1").arg(i)));
    }
    QCOMPARE(info.pts.size(), std::size_t(30));
    for (std::size_t i = 1; i < info.pts.size(); ++i) {
        // Times are in hundredths of a second. Frames are due at 3.33, 6.67 and 10, which round to
        // 3, 7 and 10, so the delays are 3, 4 and 3.
        const std::int64_t delay = info.pts[i] - info.pts[i - 1];
        QVERIFY2(delay == 3 || delay == 4, qPrintable(QString::number(delay)));
    }
    // 29/30 s is 96.67 hundredths, rounded to 97. The sum shows that rounding errors do not build
    // up, which the single delays cannot.
    QCOMPARE(info.pts.back() - info.pts.front(), std::int64_t(97)); // 29 frames of 1/30 s
}

void TestFilm::mp4ColoursComeBack_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("scale 2") << 2;
    QTest::newRow("scale 4") << 4;
}

void TestFilm::mp4ColoursComeBack()
{
    QFETCH(int, scale);
    // The plot frame and a trail in every file colour, as a drawing leaves them.
    PictureSurface surface;
    PlotFrame::draw(surface, PanelTexts(), true);
    const QImage start = surface.image();
    // x steps by 13 within 700 and y by 7 within 600, a pattern that repeats after 4200 points, so
    // the 4000 points are all different. The colour changes after each 50 points.
    for (int i = 0; i < 4000; ++i)
        surface.setPixel(QPoint(60 + (i * 13) % 700, 40 + (i * 7) % 600), paletteColour(i / 50));
    const QImage picture = surface.image();

    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("c.mp4"));
    // With no hold and a single step the film has one frame, which the sums below rely on.
    settings.holdSeconds = 0;
    settings.scale = scale;
    {
        // The inner block destroys the recorder, and with it whatever it still holds open, before
        // the film is read.
        FilmRecorder film(settings, start, {});
        film.stepDrawn(0, picture);
        film.finish();
    }
    const QImage expected = PixelScale::scaled(picture, scale);
    // The picture before the trail was drawn; pixels that differ from it are the trail, which is
    // judged apart from the much larger background.
    const QImage background = PixelScale::scaled(start, scale);
    int worst = 0;
    double sum = 0;
    int trail = 0;
    int trailClose = 0;
    int frames = 0;
    const FilmInfo info = readFilm(settings.fileName, [&](const AVFrame &f) {
        ++frames;
        // Inside the lambda a failed QCOMPARE leaves only the lambda; the test is still marked as
        // failed.
        QCOMPARE(f.colorspace, AVCOL_SPC_BT709);
        QCOMPARE(f.color_range, AVCOL_RANGE_MPEG);
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                // Rows are linesize bytes apart, which may be more than the width.
                const int luma = f.data[0][y * f.linesize[0] + x];
                // Chroma has half the resolution both ways, so four pixels share one sample: pixel
                // (5, 3) takes column 2, row 1.
                const int cb = f.data[1][(y / 2) * f.linesize[1] + x / 2];
                const int cr = f.data[2][(y / 2) * f.linesize[2] + x / 2];
                const int e = channelError(rgbFromYuv(luma, cb, cr), expected.pixel(x, y));
                worst = std::max(worst, e);
                sum += e;
                if (expected.pixel(x, y) != background.pixel(x, y)) {
                    ++trail;
                    trailClose += e <= 24 ? 1 : 0;
                }
            }
        }
    });
    QCOMPARE(frames, 1);
    QCOMPARE(QSize(info.width, info.height), expected.size());
    // The stated error of CRF 18: on average below one level in 255, nine
    // trail pixels in ten within 24 levels of their colour, and none off by
    // more than 72:
    // the worst are isolated points of a saturated colour.
    const double mean = sum / (expected.width() * expected.height());
    // A separate share for trail pixels is needed because the mean is ruled by the background and
    // would hide a badly coloured trail.
    const double close = double(trailClose) / trail;
    qInfo("mean channel error %.3f, largest %d, trail pixels within 24 levels %.4f", mean, worst, close);
    QVERIFY2(mean < 1.0, qPrintable(QString::number(mean)));
    QVERIFY2(close >= 0.9, qPrintable(QString::number(close)));
    QVERIFY2(worst <= 72, qPrintable(QString::number(worst)));
}

void TestFilm::failuresLeaveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("colours");
    // %1 stands for the film's path; an empty text means that the film must succeed.
    QTest::addColumn<QString>("error");
    QTest::newRow("folder missing") << "missing/f.mp4" << 2 << "Cannot create file %1";
    QTest::newRow("name is a folder") << "folder.webm" << 2 << "Cannot create file %1";
    QTest::newRow("gif of too many colours")
        << "f.gif" << 300 << "Cannot create file %1: a GIF holds at most 256 colours, the pictures have 300";
    // 256 is the largest number allowed, the other side of the limit from the row above.
    QTest::newRow("gif of 256 colours") << "f.gif" << 256 << "";
}

void TestFilm::failuresLeaveNothing()
{
    QFETCH(QString, name);
    QFETCH(int, colours);
    QFETCH(QString, error);
    const QTemporaryDir dir;
    // The folder is made for each row, so it belongs to the expected entries even where the name
    // tried is another one.
    QDir(dir.path()).mkdir(QStringLiteral("folder.webm"));
    QImage start(20, 20, QImage::Format_RGB32);
    // The colour number is split over red and green, as red alone ends at 255: number 299 becomes
    // (43, 1, 0). The 400 pixels are enough to show 300 different colours.
    for (int i = 0; i < 400; ++i)
        start.setPixel(i % 20, i / 20, qRgb((i % colours) & 0xFF, (i % colours) >> 8, 0));
    FilmSettings settings;
    settings.fileName = dir.filePath(name);
    const QString message = messageOf([&] {
        FilmRecorder film(settings, start, {});
        film.stepDrawn(0, start);
        film.finish();
    });
    QCOMPARE(message, error.isEmpty() ? QString() : error.arg(settings.fileName));
    QStringList expected{QStringLiteral("folder.webm")};
    if (error.isEmpty())
        expected.append(name);
    // entryList() returns names in sorted order, so the expected list is sorted as well.
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

void TestFilm::diskFullLeavesNothing()
{
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("big.mp4"));
    const QString message = underFileSizeLimit([&] { writeTrail(settings, QSize(400, 300), 60); });
    QCOMPARE(message, QStringLiteral("Cannot write file %1: File too large").arg(settings.fileName));
    QCOMPARE(entries(dir.path()), QStringList());
}

// The first write that fails ends the film: the frames after it are not
// encoded into the output's buffer (here the whole of a small film) before
// the failure is told.
void TestFilm::diskFullStopsTheFilm()
{
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("small.gif"));
    constexpr int Frames = 300;
    const QSize size(64, 48);
    std::vector<QRgb> palette = paletteColours();
    palette.push_back(qRgb(255, 255, 255));
    int added = 0;
    const QString message = underFileSizeLimit([&] {
        FilmWriter film(settings, size, palette);
        for (; added < Frames; ++added)
            film.add(trailPicture(size, added));
        film.finish();
    });
    QCOMPARE(message, QStringLiteral("Cannot write file %1: File too large").arg(settings.fileName));
    QVERIFY2(added < 30, qPrintable(QStringLiteral("failed after %1 frames").arg(added)));
    QCOMPARE(entries(dir.path()), QStringList());
}

// A writable film in a folder that takes no new file is written over in
// place, as a picture is: the film is made elsewhere and then copied in.
void TestFilm::replacedInPlaceAsPicturesAre()
{
    const QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(folder));
    const SmallDisk disk(folder);
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + disk.error()));
    FilmSettings settings;
    settings.fileName = folder + QStringLiteral("/f.gif");
    writeFile(settings.fileName, QByteArray(100000, 'x'));
    QCOMPARE(messageOf([&] { writeTrail(settings, QSize(64, 48), 5); }), QString());
    QVERIFY(readAll(settings.fileName).startsWith("GIF89a"));
    QVERIFY(readAll(settings.fileName).size() < 100000);
    QCOMPARE(entries(folder), QStringList{QStringLiteral("f.gif")});
}

void TestFilm::cancelLeavesNothing()
{
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("c.webm"));
    {
        FilmRecorder film(settings, trailPicture(QSize(64, 48), 0), {});
        for (int i = 0; i < 10; ++i)
            film.stepDrawn(i, trailPicture(QSize(64, 48), i));
        // Being written, without a name in the folder.
        QCOMPARE(entries(dir.path()), QStringList());
        // The folder looks empty while the film is written, so the open handle is what proves that
        // writing has begun there.
        QVERIFY(openFileUnder(dir.path()));
    }
    // The recorder was destroyed without finish(), which is what cancelling amounts to.
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestFilm::pictureOfWrongSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrower") << QSize(63, 48);
    QTest::newRow("shorter") << QSize(64, 47);
    QTest::newRow("larger") << QSize(80, 60);
    QTest::newRow("empty") << QSize(0, 0);
}

// A picture of another size than the film's is an error naming both sizes,
// not a copy read past its end; the film fails and leaves nothing.
void TestFilm::pictureOfWrongSize()
{
    QFETCH(QSize, size);
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("w.webm"));
    const QString expected = QStringLiteral("Cannot write file %1: a picture of %2x%3 pixels, the film's are 64x48")
                                 .arg(settings.fileName)
                                 .arg(size.width())
                                 .arg(size.height());
    {
        FilmWriter film(settings, QSize(64, 48), {});
        // A good picture goes first, so the error strikes a film already under way.
        film.add(trailPicture(QSize(64, 48), 0));
        // trailPicture() takes remainders by the sides and would divide by zero for an empty size.
        // A null QImage also reports 0 x 0, as the message expects.
        const QImage wrong = size.isEmpty() ? QImage() : trailPicture(size, 1);
        QCOMPARE(messageOf([&] { film.add(wrong); }), expected);
        // The first error sticks: a picture of the right size, and finish() after it, report the
        // same message again, so a film lacking a frame cannot be completed.
        QCOMPARE(messageOf([&] { film.add(trailPicture(QSize(64, 48), 2)); }), expected);
        QCOMPARE(messageOf([&] { film.finish(); }), expected);
    }
    QCOMPARE(entries(dir.path()), QStringList());
}

void TestFilm::encoderThreadReportsEveryFailure_data()
{
    addThreadFailureRows(QStringLiteral("Cannot write file %1"));
}

// Whatever the encoder's thread meets comes back to the film's owner as an
// error, and the unfinished film goes; none of it ends the program.
void TestFilm::encoderThreadReportsEveryFailure()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, error);
    const QTemporaryDir dir;
    FilmSettings settings;
    settings.fileName = dir.filePath(QStringLiteral("f.gif"));
    FilmWriter::setFrameHook(failure);
    const QString message = messageOf([&] { writeTrail(settings, QSize(64, 48), 6); });
    FilmWriter::setFrameHook({});
    QCOMPARE(message, error.arg(settings.fileName));
    QCOMPARE(entries(dir.path()), QStringList());
}

VELLISK_TEST_MAIN(TestFilm)

} // namespace tst_film

#include "tst_film.moc"
