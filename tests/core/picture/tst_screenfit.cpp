// A picture on a larger frame: the largest whole factor that fits, centred,
// and a frame kept between pictures that only the changed parts redraw.

#include "TestProgram.h"
#include "ScreenFit.h"

#include <QTest>

namespace tst_screenfit {

namespace {

QImage distinctPixels(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 9 % 256, y * 13 % 256, (x + y) % 256));
    return image;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void factorAndPlace_data();
    void factorAndPlace();
    void redrawEqualsDrawingAfresh();
};

void TestScreenFit::factorAndPlace_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("the same size") << QSize(7, 5) << QSize(7, 5) << 1 << QPoint(0, 0);
    QTest::newRow("height decides, odd leftover") << QSize(7, 5) << QSize(30, 16) << 3 << QPoint(4, 0);
    QTest::newRow("width decides") << QSize(7, 5) << QSize(15, 40) << 2 << QPoint(0, 15);
    QTest::newRow("a pixel short") << QSize(7, 5) << QSize(6, 40) << 0 << QPoint();
}

// Every frame pixel inside the placed picture reads back the pixel it shows.
void TestScreenFit::factorAndPlace()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, frame);
    QFETCH(int, factor);
    QFETCH(QPoint, offset);
    const ScreenFit fit(picture, frame);
    QCOMPARE(fit.factor(), factor);
    QCOMPARE(fit.fits(), factor > 0);
    if (!fit.fits()) {
        QVERIFY(!fit.pixelAt(QPoint(0, 0)));
        return;
    }
    QCOMPARE(fit.placed(), QRect(offset, picture * factor));
    const QImage source = distinctPixels(picture.width(), picture.height());
    const QImage framed = fit.framed(source);
    QCOMPARE(framed.size(), frame);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const std::optional<QPoint> p = fit.pixelAt(QPoint(x, y));
            QCOMPARE(p.has_value(), fit.placed().contains(x, y));
            QCOMPARE(framed.pixel(x, y), p ? source.pixel(*p) : source.pixel(0, 0));
        }
}

// The redrawn frame is the new picture's frame, and the area returned covers
// the changed pixels' squares and nothing else.
void TestScreenFit::redrawEqualsDrawingAfresh()
{
    const ScreenFit fit(QSize(9, 6), QSize(31, 20));
    QImage picture = distinctPixels(9, 6);
    QImage frame = fit.framed(picture);
    const QRegion changed = QRegion(2, 1, 1, 1) + QRegion(6, 3, 3, 2);
    for (const QRect &r : changed)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                picture.setPixel(x, y, qRgb(250, 1, 2));
    const QRegion area = fit.redraw(picture, changed, frame);
    QCOMPARE(frame, fit.framed(picture));
    QCOMPARE(area, QRegion(fit.placed(QRect(2, 1, 1, 1))) + QRegion(fit.placed(QRect(6, 3, 3, 2))));
}

VELLISK_TEST_MAIN(TestScreenFit)

} // namespace tst_screenfit

#include "tst_screenfit.moc"
