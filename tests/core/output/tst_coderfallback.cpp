// When the series' own JPEG coder does not give the library's bytes (another
// build of the library, say), every snapshot is left to the library and the
// program says so once. Here the reference the coder checks itself against
// is made to differ, so that the check fails.

#include "TestProgram.h"
#include "TestFiles.h"
#include "JpegSeries.h"
#include "LibraryJpeg.h"
#include "PictureSurface.h"
#include "SaveSnapshot.h"
#include "SnapshotWriter.h"
#include "SurfaceSeries.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

#include <unistd.h>

namespace tst_coderfallback {

namespace {

// The library's file with a comment segment before its end marker: a JPEG
// file any decoder reads, but not the bytes the own coder makes (a comment
// in the header would be, as the coder takes its header over).
QByteArray markedEncode(const QImage &picture)
{
    QByteArray jpeg = LibraryJpeg::encodeBytes(picture);
    if (jpeg.size() > 2)
        jpeg.insert(jpeg.size() - 2, QByteArray::fromHex("FFFE0006") + "mark");
    return jpeg;
}

// Standard error's text while `run` runs.
template <typename Run>
QByteArray standardErrorOf(Run run)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return readAll(capture.fileName());
}

} // namespace

class TestCoderFallback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { JpegSeries::setReference(markedEncode); }
    void everySnapshotLeftToTheLibrary();
};

void TestCoderFallback::everySnapshotLeftToTheLibrary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PictureSurface surface;
    QRandomGenerator random(5);
    std::vector<QByteArray> expected;
    std::vector<int> transformed;
    // Two series, as two animations would make: the check and its message
    // come once.
    const QByteArray said = standardErrorOf([&] {
        SnapshotWriter writer;
        for (const QString &run : {QStringLiteral("a-"), QStringLiteral("b-")}) {
            SnapshotWriter::Series files(writer);
            SurfaceSeries series;
            for (int step = 0; step < 12; ++step) {
                for (int i = 0; i < 20; ++i)
                    surface.setPixel(QPoint(random.bounded(surface.width()), random.bounded(surface.height())),
                                     BgrColour(0x0000FF));
                expected.push_back(markedEncode(surface.image()));
                SaveSnapshot(series, files, surface, dir.filePath(run), step, 1);
                transformed.push_back(series.lastBlocksTransformed());
            }
            files.finish();
        }
    });

    QVERIFY(expected.front().contains("mark"));
    QCOMPARE(said.count("self-check failed"), 1);
    QVERIFY2(said.contains("snapshots are encoded by the library alone"), said.constData());
    QCOMPARE(transformed, std::vector<int>(24, -1)); // never the own coder's work
    for (int i = 0; i < 24; ++i) {
        const QString name = Snapshot::fileName(dir.filePath(i < 12 ? "a-" : "b-"), i % 12, 1);
        QVERIFY2(readAll(name) == expected[std::size_t(i)], qPrintable(name));
    }
}

VELLISK_TEST_MAIN(TestCoderFallback)

} // namespace tst_coderfallback

#include "tst_coderfallback.moc"
