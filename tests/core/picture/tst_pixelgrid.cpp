// The grids that draw many points: inside the picture every float coordinate
// gets exactly the pixel the extended-precision mapping gives it, at the
// edges between pixels above all, and outside it none.

#include "TestProgram.h"
#include "InsetMap.h"
#include "PixelGrid.h"
#include "PlotMap.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace tst_pixelgrid {

using MapFunction = std::function<std::optional<QPoint>(float, float)>;
using GridFunction = std::function<PixelGrid(QSize)>;
} // namespace tst_pixelgrid
Q_DECLARE_METATYPE(tst_pixelgrid::MapFunction)
Q_DECLARE_METATYPE(tst_pixelgrid::GridFunction)
namespace tst_pixelgrid {

namespace {

constexpr QSize Picture(810, 683);

// The floats a few steps either side of v.
std::vector<float> around(float v)
{
    std::vector<float> out{v};
    float down = v;
    float up = v;
    for (int i = 0; i < 3; ++i) {
        down = std::nextafter(down, -INFINITY);
        up = std::nextafter(up, INFINITY);
        out.push_back(down);
        out.push_back(up);
    }
    return out;
}

// Coordinates worth trying for a world range [a, b] over n pixels: every
// pixel's edges as the double arithmetic puts them, with their neighbouring
// floats, a spread of random ones, far-off and special values.
std::vector<float> coordinates(double a, double b, int n)
{
    std::vector<float> out;
    for (int c = -2; c <= n + 2; ++c) {
        for (float v : around(float(a + (b - a) * c / n)))
            out.push_back(v);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> inRange(std::min(a, b) - std::fabs(b - a), std::max(a, b) + std::fabs(b - a));
    for (int i = 0; i < 4000; ++i)
        out.push_back(float(inRange(random)));
    const float specials[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e30f, -1e30f, 3e9f, -3e9f,
                              std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    out.insert(out.end(), std::begin(specials), std::end(specials));
    return out;
}

PlotMap plot(float xa, float xb, float ya, float yb)
{
    return PlotMap(float(Picture.width()), float(Picture.height()), xa, xb, ya, yb);
}

} // namespace

class TestPixelGrid : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheMapping_data();
    void sameAsTheMapping();
};

void TestPixelGrid::sameAsTheMapping_data()
{
    QTest::addColumn<MapFunction>("map");
    QTest::addColumn<GridFunction>("grid");
    QTest::addColumn<double>("xa");
    QTest::addColumn<double>("xb");
    QTest::addColumn<double>("ya");
    QTest::addColumn<double>("yb");
    QTest::addColumn<bool>("someInside"); // or the comparison proves little

    const auto plotRow = [](const char *name, float xa, float xb, float ya, float yb, bool someInside = true) {
        const PlotMap m = plot(xa, xb, ya, yb);
        QTest::newRow(name) << MapFunction([m](float x, float y) { return m.map(x, y); })
                            << GridFunction([m](QSize s) { return m.grid(s); }) << double(xa) << double(xb)
                            << double(ya) << double(yb) << someInside;
    };
    plotRow("plot, default window", 0.2f, 1.3f, 0.2f, 1.3f);
    // One world unit per pixel: the edges lie on whole numbers, and values
    // just below 0 truncate into pixel 0.
    plotRow("plot, one unit a pixel", 0.0f, 810.0f, 0.0f, 683.0f);
    plotRow("plot, reversed ranges", 1.3f, 0.2f, 1.3f, 0.2f);
    plotRow("plot, a narrow window far out", 1000.001f, 1000.002f, -3.0001f, -3.0f);
    plotRow("plot, a wide window", -1e20f, 1e20f, -1e-20f, 1e-20f);
    plotRow("plot, ranges about a float's step", 1.0f, 1.0000001f, 8.0f, 8.000001f);
    // A range too narrow for a finite scale makes no mapping (tst_plotmap).

    const auto insetRow = [](const char *name, InsetParameters p) {
        const InsetMap m(float(Picture.width()), p);
        QTest::newRow(name) << MapFunction([m](float x, float y) { return m.map(x, y); })
                            << GridFunction([m](QSize s) { return m.grid(s); }) << double(p.lxs) << double(p.lxe)
                            << double(p.lys) << double(p.lye) << true;
    };
    insetRow("inset, default", {0.75f, 0.0f, 0.25f, 0.7f, 0.8f, 0.45f, 0.55f});
    insetRow("inset, reversed and off the picture", {0.9f, 0.6f, 0.5f, 0.8f, 0.7f, 0.55f, 0.45f});
    // A side of 0 makes both scales 0: every point of the inset's window
    // lands on its one corner pixel, left to the exact mapping.
    insetRow("inset, no side", {0.5f, 0.2f, 0.0f, 0.7f, 0.8f, 0.45f, 0.55f});
}

void TestPixelGrid::sameAsTheMapping()
{
    QFETCH(MapFunction, map);
    QFETCH(GridFunction, grid);
    QFETCH(double, xa);
    QFETCH(double, xb);
    QFETCH(double, ya);
    QFETCH(double, yb);
    QFETCH(bool, someInside);
    const PixelGrid pixels = grid(Picture);
    const std::vector<float> xs = coordinates(xa, xb, Picture.width());
    const std::vector<float> ys = coordinates(ya, yb, Picture.height());
    // Every x against a few y, every y against a few x: both axes are seen
    // at every edge.
    int inside = 0;
    const auto mismatch = [&](float x, float y) {
        std::optional<QPoint> expected = map(x, y);
        if (expected && !QRect(QPoint(0, 0), Picture).contains(*expected))
            expected.reset();
        inside += expected.has_value();
        const std::optional<QPoint> actual = pixels.pixel(x, y);
        if (actual == expected)
            return QString();
        const auto text = [](const std::optional<QPoint> &p) {
            return p ? QStringLiteral("(%1, %2)").arg(p->x()).arg(p->y()) : QStringLiteral("none");
        };
        return QStringLiteral("x %1 y %2: expected %3, got %4")
            .arg(double(x), 0, 'g', 9)
            .arg(double(y), 0, 'g', 9)
            .arg(text(expected), text(actual));
    };
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const QString wrong = mismatch(xs[i], ys[i % ys.size()]);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const QString wrong = mismatch(xs[(i * 7) % xs.size()], ys[i]);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(inside > 0, someInside);

    // The same points all at once (a trail's columns and rows) get the same pixels.
    std::vector<float> batchX;
    std::vector<float> batchY;
    for (std::size_t i = 0; i < xs.size(); ++i)
        batchX.push_back(xs[i]), batchY.push_back(ys[i % ys.size()]);
    for (std::size_t i = 0; i < ys.size(); ++i)
        batchX.push_back(xs[(i * 7) % xs.size()]), batchY.push_back(ys[i]);
    std::vector<int> columns(batchX.size());
    std::vector<int> rows(batchX.size());
    pixels.pixels(batchX.data(), batchY.data(), int(batchX.size()), columns.data(), rows.data());
    for (std::size_t i = 0; i < batchX.size(); ++i) {
        const std::optional<QPoint> one = pixels.pixel(batchX[i], batchY[i]);
        const std::optional<QPoint> together =
            columns[i] >= 0 && rows[i] >= 0 ? std::optional(QPoint(columns[i], rows[i])) : std::nullopt;
        QVERIFY2(one == together, qPrintable(QStringLiteral("x %1 y %2").arg(double(batchX[i]), 0, 'g', 9)
                                                 .arg(double(batchY[i]), 0, 'g', 9)));
    }
}

VELLISK_TEST_MAIN(TestPixelGrid)

} // namespace tst_pixelgrid

#include "tst_pixelgrid.moc"
