// The snapshot series encoder must give exactly the bytes of a whole-picture
// encode, however the picture changed since the previous one.

#include "TestProgram.h"
#include "ByteStuffing.h"
#include "ForwardTransform.h"
#include "JpegSeries.h"
#include "LibraryJpeg.h"
#include "StartingPicture.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace tst_jpegseries {

// Picture tests keep one JpegSeries alive over a run of edits and compare each result with a fresh
// LibraryJpeg encode. lastBlocksTransformed then tells which path made the bytes: -1 for a whole
// encode, 0 for no change, above 0 for a partial one. The last two tests take ForwardTransform and
// ByteStuffing alone, checking fast routines against portable ones or bytes built one by one.
// Random edits and bytes come from fixed seeds, so a failure repeats.
class TestJpegSeries : public QObject
{
    Q_OBJECT
private slots:
    void sameBytesAsWholeEncode_data();
    void sameBytesAsWholeEncode();
    void libraryAloneWhenAsked_data();
    void libraryAloneWhenAsked();
    void portableTransformAgrees();
    void byteStuffing_data();
    void byteStuffing();
};

void TestJpegSeries::sameBytesAsWholeEncode_data()
{
    QTest::addColumn<QSize>("size");
    // True where partial encoding is expected: both sides then span an even number of 8-pixel
    // blocks, as 169x105 does with 22 and 14.
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<bool>("noise");

    QTest::newRow("picture size, edge blocks cut") << QSize(810, 683) << true << false;
    QTest::newRow("whole macroblocks") << QSize(320, 240) << true << false;
    QTest::newRow("edge blocks cut to 9 pixels") << QSize(169, 105) << true << false;
    QTest::newRow("random colours, even height cut") << QSize(330, 250) << true << true;
    // 101 and 87 luminance blocks: the encoder adds dummy blocks there.
    QTest::newRow("odd blocks, always whole") << QSize(805, 690) << false << false;
}

void TestJpegSeries::sameBytesAsWholeEncode()
{
    QFETCH(QSize, size);
    QFETCH(bool, incremental);
    QFETCH(bool, noise);

    QImage picture = startingPicture(size, noise);
    JpegSeries series;
    // Told what changed, or left to find it.
    QRegion touched;
    // Each call advances the series by one snapshot and clears touched, so the count read
    // afterwards belongs to that call. The isEmpty test keeps two failed encodes from passing as
    // equal.
    const auto matches = [&] {
        const QByteArray expected = LibraryJpeg::encodeBytes(picture);
        const QByteArray encoded = touched.isEmpty() ? series.encode(picture) : series.encode(picture, touched);
        touched = QRegion();
        return !expected.isEmpty() && encoded == expected;
    };
    QVERIFY2(matches(), "first picture");
    QCOMPARE(series.lastBlocksTransformed(), -1);
    QVERIFY2(matches(), "unchanged");
    if (incremental)
        QCOMPARE(series.lastBlocksTransformed(), 0);

    // Indexing by y * w + x needs rows without padding, which 32-bit pixels give: at w = 320,
    // point (319, 120) is 38719.
    auto rgb = reinterpret_cast<QRgb *>(picture.bits());
    const int w = size.width();
    const int h = size.height();
    // Single points in every corner and on every edge.
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, h - 1),
                           QPoint(w - 1, h / 2)}) {
        rgb[p.y() * w + p.x()] = qRgb(254, 1, 2);
        QVERIFY2(matches(), "edge point");
        if (incremental)
            QCOMPARE(series.lastBlocksTransformed(), 1);
    }

    // Trails growing a few points per snapshot in the eight file colours.
    QRandomGenerator random(7);
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(128, 128, 0),   qRgb(255, 255, 0), qRgb(0, 128, 0),
                            qRgb(0, 0, 255),   qRgb(192, 220, 192), qRgb(128, 0, 128), qRgb(0, 0, 0)};
    QList<QPoint> heads;
    for (int i = 0; i < 40; ++i)
        heads.append(QPoint(random.bounded(w), random.bounded(h)));
    bool anyIncremental = false;
    for (int snapshot = 0; snapshot < 30; ++snapshot) {
        for (int step = 0; step < 5; ++step) {
            for (int i = 0; i < heads.size(); ++i) {
                QPoint &p = heads[i];
                // bounded excludes its upper limit, so x moves by -2 to 4 and y by -2 to 2: trails
                // drift right, and qBound holds them inside the picture.
                p = QPoint(qBound(0, p.x() + random.bounded(-2, 5), w - 1), qBound(0, p.y() + random.bounded(-2, 3), h - 1));
                rgb[p.y() * w + p.x()] = colours[i % 8];
                // Odd snapshots name every written pixel; even ones leave touched empty, so the
                // series must find the changes itself. Both ways alternate on one series.
                if (snapshot % 2)
                    touched += QRect(p, QSize(1, 1));
            }
        }
        QVERIFY2(matches(), "trails");
        // A single snapshot may still be encoded whole: one partial encode among the thirty is
        // enough, and the always-whole size must show none.
        anyIncremental |= series.lastBlocksTransformed() > 0;
    }
    QCOMPARE(anyIncremental, incremental);

    // A large change is encoded whole, and the series goes on from it.
    picture.fill(qRgb(250, 250, 240));
    QVERIFY2(matches(), "refilled");
    QCOMPARE(series.lastBlocksTransformed(), -1);
    // This is pixel (1, 1). A count of 1 shows that the whole encode renewed the state the next
    // picture is compared with.
    rgb[w + 1] = qRgb(0, 0, 255);
    QVERIFY2(matches(), "after refill");
    if (incremental)
        QCOMPARE(series.lastBlocksTransformed(), 1);

    // Another size starts over.
    picture = startingPicture(size + QSize(16, 16));
    QVERIFY2(matches(), "new size");
    QCOMPARE(series.lastBlocksTransformed(), -1);
}

// VELLISK_JPEG_CODER=library in the environment when a series starts turns
// the own coder off: every picture is the library's, none coded in parts.
void TestJpegSeries::libraryAloneWhenAsked_data()
{
    QTest::addColumn<QByteArray>("coder");
    QTest::addColumn<int>("blocksAfterOnePoint");
    QTest::newRow("unset: the own coder") << QByteArray() << 1;
    QTest::newRow("library") << QByteArray("library") << -1;
}

void TestJpegSeries::libraryAloneWhenAsked()
{
    QFETCH(QByteArray, coder);
    QFETCH(int, blocksAfterOnePoint);
    if (coder.isEmpty())
        qunsetenv("VELLISK_JPEG_CODER");
    else
        qputenv("VELLISK_JPEG_CODER", coder);
    // Constructed while the variable is set but used only after it is unset, so the library row
    // gets its -1 only if the choice is made here and kept.
    JpegSeries series;
    qunsetenv("VELLISK_JPEG_CODER");

    QImage picture = startingPicture(QSize(810, 683));
    QCOMPARE(series.encodeChanged(picture, picture.rect()), LibraryJpeg::encodeBytes(picture));
    for (int i = 1; i <= 3; ++i) {
        const QPoint p(100 * i, 50 * i);
        picture.setPixel(p, qRgb(255, 0, 0));
        QCOMPARE(series.encodeChanged(picture, QRect(p, QSize(1, 1))), LibraryJpeg::encodeBytes(picture));
        QCOMPARE(series.lastBlocksTransformed(), blocksAfterOnePoint);
    }
}

// The vector transform against the one-value-at-a-time arithmetic, over every
// colour and quantizer from 1 (a power-of-two divisor) to 255.
void TestJpegSeries::portableTransformAgrees()
{
    const QImage picture = startingPicture(QSize(250, 170), true);
    ForwardTransform::Table luminance;
    ForwardTransform::Table chrominance;
    // Luminance divisors run 1, 5, 9 up to 253, chrominance ones 255, 252 down to 66.
    for (std::size_t i = 0; i < 64; ++i) {
        luminance[i] = std::uint16_t(1 + i * 4);
        chrominance[i] = std::uint16_t(255 - i * 3);
    }
    const ForwardTransform transform(luminance, chrominance);
    // The loop conditions round up: 250x170 gives 16 by 11 macroblocks, the last column and row
    // holding only 10 pixels of picture, so cut macroblocks are compared too.
    for (int my = 0; my * 16 < picture.height(); ++my) {
        for (int mx = 0; mx * 16 < picture.width(); ++mx) {
            ForwardTransform::Block fast[6];
            ForwardTransform::Block portable[6];
            transform.transform(picture, mx, my, fast);
            transform.transformPortable(picture, mx, my, portable);
            for (int b = 0; b < 6; ++b)
                QVERIFY2(fast[b] == portable[b], qPrintable(QStringLiteral("macroblock %1,%2 block %3").arg(mx).arg(my).arg(b)));
        }
    }
}

void TestJpegSeries::byteStuffing_data()
{
    QTest::addColumn<int>("oneIn"); // bytes made 0xFF: one in this many

    QTest::newRow("no 0xFF") << 0;
    // Eight bytes all miss 0xFF with chance (11/12)^8, about one half.
    QTest::newRow("0xFF in about every other word") << 12;
    QTest::newRow("many 0xFF") << 3;
    QTest::newRow("every byte 0xFF") << 1;
}

// Both ways of stuffing against writing byte by byte.
void TestJpegSeries::byteStuffing()
{
    QFETCH(int, oneIn);

    QRandomGenerator random(5);
    std::vector<std::uint64_t> words(257);
    QByteArray expected;
    for (std::uint64_t &word : words) {
        for (int i = 0; i < 8; ++i) {
            // bounded(0xFF) stops at 254, so 0xFF comes only from the oneIn draw; testing oneIn >
            // 0 first avoids a draw from an empty range.
            const auto byte = std::uint8_t(oneIn > 0 && random.bounded(oneIn) == 0 ? 0xFF : random.bounded(0xFF));
            // The first byte ends up most significant: 1, 2 to 8 become 0x0102030405060708, and
            // the stuffers must write from that end.
            word = word << 8 | byte;
            expected.append(char(byte));
            if (byte == 0xFF)
                expected.append('\0');
        }
    }
    for (const auto stuff : {&ByteStuffing::stuff, &ByteStuffing::stuffPortable}) {
        // A word of eight 0xFF bytes grows to 16, the worst case; 257 words then fill 4112 bytes,
        // with 8 to spare.
        QByteArray out(qsizetype(words.size()) * 16 + 8, Qt::Uninitialized);
        const char *end = stuff(out.data(), words.data(), words.size());
        out.truncate(end - out.constData());
        QCOMPARE(out, expected);
    }
}

VELLISK_TEST_MAIN(TestJpegSeries)

} // namespace tst_jpegseries

#include "tst_jpegseries.moc"
