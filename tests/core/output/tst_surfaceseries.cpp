// A series of a surface's pictures must give exactly the bytes of a
// whole-picture encode, while the coder looks only where the surface changed.

#include "TestProgram.h"
#include "FilePalette.h"
#include "LibraryJpeg.h"
#include "PictureSurface.h"
#include "StartingPicture.h"
#include "SurfaceSeries.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace tst_surfaceseries {

class TestSurfaceSeries : public QObject
{
    Q_OBJECT
private slots:
    void surfaceSeries_data();
    void surfaceSeries();
};

// Series told by the surface which blocks changed: a run started inside
// another's step has its own series on the same surface, and each must still
// see every change made since its own previous snapshot.
void TestSurfaceSeries::surfaceSeries_data()
{
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("painted");

    QTest::newRow("one series, pixels set") << false << false;
    QTest::newRow("a nested series between snapshots") << true << false;
    QTest::newRow("nested, and painted on directly") << true << true;
}

void TestSurfaceSeries::surfaceSeries()
{
    QFETCH(bool, nested);
    QFETCH(bool, painted);

    PictureSurface surface;
    surface.edit(surface.rect(), [](QImage &image) { image = startingPicture(image.size()); });
    SurfaceSeries outer;
    const auto matches = [&](SurfaceSeries &series) {
        return series.encode(surface) == LibraryJpeg::encodeBytes(surface.image());
    };
    QVERIFY2(matches(outer), "first picture");

    QRandomGenerator random(11);
    const auto trail = [&](int points, BgrColour colour) {
        for (int i = 0; i < points; ++i)
            surface.setPixel(QPoint(random.bounded(surface.width()), random.bounded(surface.height())), colour);
    };
    bool anyIncremental = false;
    for (int snapshot = 0; snapshot < 12; ++snapshot) {
        trail(40, paletteColour(snapshot));
        if (nested && snapshot % 3 == 1) {
            SurfaceSeries inner;
            for (int k = 0; k < 3; ++k) {
                trail(5, paletteColour(k + 3));
                QVERIFY2(matches(inner), "nested run");
            }
        }
        if (painted && snapshot % 4 == 2) {
            const QRect box(100 + snapshot, 200, 37, 21);
            surface.edit(box, [&](QImage &image) { QPainter(&image).fillRect(box, Qt::blue); });
        }
        QVERIFY2(matches(outer), "trails");
        anyIncremental |= outer.lastBlocksTransformed() > 0;
        QVERIFY2(matches(outer), "unchanged");
        QCOMPARE(outer.lastBlocksTransformed(), 0);
    }
    QVERIFY(anyIncremental);

    // A picture from elsewhere in between: the next surface picture is compared whole.
    QImage other = surface.image().copy();
    other.setPixel(5, 5, qRgb(1, 2, 3));
    QCOMPARE(outer.encode(other), LibraryJpeg::encodeBytes(other));
    QVERIFY2(matches(outer), "back to the surface");
}

VELLISK_TEST_MAIN(TestSurfaceSeries)

} // namespace tst_surfaceseries

#include "tst_surfaceseries.moc"
