// A pixel's place from its index, by multiplication: the row and column that
// integer division gives, for every width a picture may have and every
// 32-bit index, the largest and those next to a row's end above all.

#include "TestProgram.h"
#include "PixelIndex.h"

#include <QTest>

#include <cstdint>
#include <random>

namespace tst_pixelindex {

class TestPixelIndex : public QObject
{
    Q_OBJECT

private slots:
    void placeIsTheQuotientAndRemainder_data();
    void placeIsTheQuotientAndRemainder();
};

void TestPixelIndex::placeIsTheQuotientAndRemainder_data()
{
    QTest::addColumn<uint>("width");
    QTest::newRow("one column") << 1u;
    QTest::newRow("a power of two") << 1024u;
    QTest::newRow("one past a power of two") << 1025u;
    QTest::newRow("the tests' picture") << 810u;
    QTest::newRow("a film's odd width") << 1919u;
    QTest::newRow("the widest") << 65535u;
    QTest::newRow("wider than any screen") << 3000017u;
}

void TestPixelIndex::placeIsTheQuotientAndRemainder()
{
    QFETCH(uint, width);
    const PixelIndex index(width);
    // Nothing, or what is wrong.
    const auto wrong = [&](std::uint32_t pixel) {
        const QPoint p = index.point(pixel);
        if (p == QPoint(int(pixel % width), int(pixel / width)))
            return QString();
        return QString("pixel %1 of width %2: %3, %4").arg(pixel).arg(width).arg(p.x()).arg(p.y());
    };
#define CHECK(pixel) QVERIFY2(wrong(pixel).isEmpty(), qPrintable(wrong(pixel)))
    // The ends of rows, where a quotient too large by a hair would show,
    // up to the last index.
    for (std::uint64_t row = 0; row * width < (std::uint64_t(1) << 32); row += 1 + row / 7) {
        for (std::int64_t d = -2; d <= 1; ++d) {
            const std::int64_t pixel = std::int64_t(row * width) + d;
            if (pixel >= 0 && pixel <= 0xFFFFFFFFll)
                CHECK(std::uint32_t(pixel));
        }
    }
    for (std::uint32_t pixel = 0xFFFFFFFFu - 3 * width; pixel != 0; ++pixel)
        CHECK(pixel);
    std::mt19937 random(width);
    for (int i = 0; i < 100000; ++i)
        CHECK(std::uint32_t(random()));
#undef CHECK
}

VELLISK_TEST_MAIN(TestPixelIndex)

} // namespace tst_pixelindex

#include "tst_pixelindex.moc"
