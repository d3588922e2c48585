// Times one snapshot against encoding the same picture straight with TurboJPEG.
// Usage: bench_snapshot [runs] [folder]; the folder defaults to a fresh
// temporary one, which is removed afterwards.

#include "PictureWriter.h"
#include "SaveSnapshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The raw TurboJPEG and QImageWriter variants share this value. SaveSnapshot isn't passed it, so
// its ratios compare like with like only while its own quality agrees.
constexpr int Quality = 90;
// NOREALLOC makes the encoder write into the caller's buffer, which must therefore hold the
// largest possible JPEG.
constexpr int Flags = TJFLAG_ACCURATEDCT | TJFLAG_NOREALLOC;

struct TjHandleDeleter
{
    void operator()(void *handle) const { tjDestroy(handle); }
};
// Memory from tjAlloc has to go back through tjFree, not delete.
struct TjBufferDeleter
{
    void operator()(unsigned char *buffer) const { tjFree(buffer); }
};

// A picture like one in the middle of a beam run: the frame, the sphere, axis
// labels and a few thousand coloured points.
QImage drawPicture()
{
    QImage image(810, 683, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before setPixel writes to the same image.
        QPainter p(&image);
        p.setPen(Qt::black);
        p.drawRect(40, 20, 740, 620);
        p.drawEllipse(QPoint(405, 330), 60, 60);
        // Eleven ticks land exactly on the frame: x runs from 40 to 40 + 10 * 74 = 780, y from 640
        // up to 640 - 10 * 62 = 20.
        for (int i = 0; i <= 10; ++i) {
            const int x = 40 + i * 74;
            p.drawLine(x, 640, x, 634);
            p.drawText(x - 10, 660, QString::number(i * 0.5, 'f', 1));
            const int y = 640 - i * 62;
            p.drawLine(40, y, 46, y);
            p.drawText(4, y + 4, QString::number(i * 0.4, 'f', 1));
        }
        p.drawRect(560, 30, 210, 170); // the inset
    }
    static const QRgb colours[8] = {0xffff0000, 0xff808000, 0xffffff00, 0xff008000,
                                    0xff0000ff, 0xffc0dcc0, 0xff800080, 0xff000000};
    for (int file = 0; file < 8; ++file) {
        for (int step = 0; step < 500; ++step) {
            const double t = step / 500.0;
            // Each file is a spiral turned 0.7 rad from the one before. The radii stay below 360
            // and 300 around (405, 330), so with these numbers every point fits the 810x683 image;
            // the test below matters once they change.
            const double angle = file * 0.7 + t * 5.0;
            const int x = 405 + static_cast<int>((80 + 280 * t) * std::cos(angle));
            const int y = 330 + static_cast<int>((70 + 230 * t) * std::sin(angle));
            if (image.rect().contains(x, y))
                image.setPixel(x, y, colours[file]);
        }
    }
    return image;
}

struct Variant
{
    const char *label;
    std::function<void(int)> once;
    std::vector<double> times;
};

// Runs the variants in turn, one run each per round, so that a machine busy
// with something else slows them all alike rather than whichever came last.
void measure(std::vector<Variant> &variants, int runs)
{
    // These untimed rounds use numbers 0 to 4, and the timed ones start again at 0, so the first
    // timed writes replace existing files.
    for (int i = 0; i < 5; ++i)
        for (Variant &v : variants)
            v.once(i); // warm caches, the encoder and the allocator
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        for (Variant &v : variants) {
            timer.start();
            v.once(i);
            v.times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
}

// Takes a copy because nth_element reorders it. An even count gives the upper middle value: of 200
// times, the 101st smallest. The list must not be empty, which main ensures with at least one run.
double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform when constructed. Offscreen needs
    // no display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    // Text that isn't a number converts to 0 and so becomes one run.
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 200;
    QTemporaryDir tempDir;
    const QString folder = args.size() > 2 ? args.at(2) : tempDir.path();
    QDir().mkpath(folder);
    const QString base = folder + QStringLiteral("/bench-");

    const QImage picture = drawPicture();
    const int w = picture.width(), h = picture.height();

    std::unique_ptr<void, TjHandleDeleter> tj(tjInitCompress());
    const unsigned long capacity = tjBufSize(w, h, TJSAMP_420);
    std::unique_ptr<unsigned char, TjBufferDeleter> buffer(tjAlloc(static_cast<int>(capacity)));
    unsigned long jpegSize = 0;
    // jpegSize goes in as the buffer's capacity and comes back as the JPEG's length, hence the
    // reset before each encode. The writing variants rely on that length straight afterwards.
    auto rawEncode = [&](int flags) {
        unsigned char *out = buffer.get();
        jpegSize = capacity;
        // On a little-endian machine Format_RGB32 lies in memory as B, G, R and an unused byte, so
        // no conversion is timed.
        if (tjCompress2(tj.get(), picture.constBits(), w, static_cast<int>(picture.bytesPerLine()), h,
                        TJPF_BGRX, &out, &jpegSize, TJSAMP_420, Quality, flags) != 0)
            qFatal("tjCompress2: %s", tjGetErrorStr2(tj.get()));
    };
    // The remainder caps each kind at 801 files; run 801 overwrites number 0.
    auto nameFor = [&](const char *kind, int i) {
        return QFile::encodeName(folder + QStringLiteral("/%1-%2.jpg").arg(QLatin1String(kind)).arg(i % 801));
    };

    // The order matters: the ratios below pick their medians by position.
    std::vector<Variant> variants;
    auto add = [&](const char *label, std::function<void(int)> once) {
        variants.push_back({label, std::move(once), {}});
    };
    add("TurboJPEG encode (accurate DCT)", [&](int) { rawEncode(Flags); });
    add("TurboJPEG encode (its default fast DCT)", [&](int) { rawEncode(TJFLAG_NOREALLOC); });
    add("TurboJPEG encode + fopen/fwrite/fclose", [&](int i) {
        rawEncode(Flags);
        FILE *f = std::fopen(nameFor("raw", i).constData(), "wb");
        if (!f || std::fwrite(buffer.get(), 1, jpegSize, f) != jpegSize || std::fclose(f) != 0)
            qFatal("raw write failed");
    });
    // Each run writes the next number, as an animation does (interval 1).
    add("SaveSnapshot", [&](int i) { SaveSnapshot(picture, base, i % 801, 1); });
    add("TurboJPEG encode + QSaveFile (fsyncs)", [&](int i) {
        rawEncode(Flags);
        QSaveFile f(QFile::decodeName(nameFor("qsavefile", i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(buffer.get()), qint64(jpegSize)) != qint64(jpegSize) || !f.commit())
            qFatal("QSaveFile write failed");
    });
    // The byte array starts empty each run, so its growth is timed too, unlike the raw encoder's
    // reused buffer.
    add("QImageWriter jpeg into memory", [&](int) {
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        QImageWriter writer(&device, "jpeg");
        writer.setQuality(Quality);
        if (!writer.write(picture))
            qFatal("QImageWriter failed");
    });
    add("QImageWriter jpeg to file", [&](int i) {
        QImageWriter writer(QFile::decodeName(nameFor("qt", i)), "jpeg");
        writer.setQuality(Quality);
        if (!writer.write(picture))
            qFatal("QImageWriter failed");
    });

    measure(variants, runs);
    std::vector<double> ms;
    for (const Variant &v : variants)
        ms.push_back(median(v.times));
    // Positions in the order of the add calls; a variant inserted earlier shifts them.
    const double encodeOnly = ms[0], encodeWrite = ms[2], snapshot = ms[3], qtWrite = ms[6];

    // jpegSize is left by the round's last raw encode, the QSaveFile variant's, so it is the
    // accurate DCT's size.
    std::printf("picture %dx%d, %lu bytes as JPEG, median of %d runs in %s\n\n", w, h, jpegSize, runs,
                qPrintable(folder));
    for (std::size_t i = 0; i < variants.size(); ++i)
        std::printf("%-44s %8.3f ms\n", variants[i].label, ms[i]);
    std::printf("\n");

    const double goal = 1.3;
    // Compares the unrounded ratio: 6 ms against 5 ms is 1.20x and met, while 1.304 prints as
    // 1.30x yet is missed. The verdict is only printed and doesn't affect the exit code.
    auto verdict = [&](const char *what, double ratio) {
        std::printf("%-44s %6.2fx  (goal %.1fx: %s)\n", what, ratio, goal, ratio <= goal ? "met" : "MISSED");
    };
    verdict("SaveSnapshot / raw encode", snapshot / encodeOnly);
    verdict("SaveSnapshot / raw encode + write", snapshot / encodeWrite);
    verdict("QImageWriter to file / raw encode", qtWrite / encodeOnly);
    verdict("QImageWriter to file / raw encode + write", qtWrite / encodeWrite);
    return 0;
}
