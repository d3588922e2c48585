// Nearest-neighbour enlargement: every pixel becomes a K x K square of its
// own colour, and nothing beyond the enlarged picture is touched.

#include "TestProgram.h"
#include "PixelScale.h"

#include <QTest>

namespace tst_pixelscale {

namespace {

// Every pixel of its own colour, so that a square taken from a neighbour shows.
QImage distinctPixels(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 9 % 256, y * 13 % 256, (x + y) % 256));
    return image;
}

} // namespace

class TestPixelScale : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelASquare_data();
    void everyPixelASquare();
    void intoALargerPicture();
    void planeOfBytes_data();
    void planeOfBytes();
};

void TestPixelScale::everyPixelASquare_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1, the same picture") << 1 << QSize(7, 5);
    QTest::newRow("2, odd sides") << 2 << QSize(7, 5);
    QTest::newRow("3, one row") << 3 << QSize(11, 1);
    QTest::newRow("4, the picture's size") << 4 << QSize(810, 683);
}

void TestPixelScale::everyPixelASquare()
{
    QFETCH(int, factor);
    QFETCH(QSize, size);
    const QImage source = distinctPixels(size.width(), size.height());
    const QImage scaled = PixelScale::scaled(source, factor);
    QCOMPARE(scaled.size(), size * factor);
    QCOMPARE(scaled.format(), source.format());
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            if (scaled.pixel(x, y) != source.pixel(x / factor, y / factor))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
}

void TestPixelScale::intoALargerPicture()
{
    // A film's frame: the enlarged picture top left, its padding untouched.
    const QImage source = distinctPixels(5, 3);
    QImage target(11, 7, QImage::Format_RGB32);
    target.fill(Qt::white);
    PixelScale::scaleInto(source, 2, target);
    QCOMPARE(target.copy(0, 0, 10, 6), PixelScale::scaled(source, 2));
    for (int y = 0; y < 7; ++y)
        QCOMPARE(target.pixel(10, y), qRgb(255, 255, 255));
    for (int x = 0; x < 11; ++x)
        QCOMPARE(target.pixel(x, 6), qRgb(255, 255, 255));
}

void TestPixelScale::planeOfBytes_data()
{
    QTest::addColumn<int>("factor");
    for (int factor = PixelScale::MinFactor; factor <= PixelScale::MaxFactor; ++factor)
        QTest::newRow(qPrintable(QString::number(factor))) << factor;
}

// A film frame's 8-bit plane (luma, or a GIF's palette indices), its rows
// longer than the enlarged picture: every byte a square, the rest untouched.
void TestPixelScale::planeOfBytes()
{
    QFETCH(int, factor);
    const int width = 7;
    const int height = 3;
    const std::ptrdiff_t sourceStride = 9;
    std::vector<unsigned char> source(std::size_t(sourceStride) * height);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 37 + 11);
    const std::ptrdiff_t targetStride = width * factor + 5;
    const unsigned char untouched = 0xA5;
    std::vector<unsigned char> target(std::size_t(targetStride) * std::size_t(height * factor + 1), untouched);
    PixelScale::scalePlane<unsigned char>(source.data(), sourceStride, width, height, factor, target.data(),
                                          targetStride);
    for (int y = 0; y < height * factor + 1; ++y) {
        for (int x = 0; x < targetStride; ++x) {
            const bool inside = x < width * factor && y < height * factor;
            const unsigned char expected =
                inside ? source[std::size_t(y / factor * sourceStride + x / factor)] : untouched;
            if (target[std::size_t(y * targetStride + x)] != expected)
                QFAIL(qPrintable(QStringLiteral("byte %1, %2").arg(x).arg(y)));
        }
    }
}

VELLISK_TEST_APPLESS_MAIN(TestPixelScale)

} // namespace tst_pixelscale

#include "tst_pixelscale.moc"
