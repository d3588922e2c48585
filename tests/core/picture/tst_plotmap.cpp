// The world-to-pixel mappings of the main plot and the inset, and the frame
// geometry computed from them.

#include "TestProgram.h"
#include "AxisTicks.h"
#include "ErrorMessage.h"
#include "FieldConversion.h"
#include "InsetMap.h"
#include "PanelTexts.h"
#include "PixelMath.h"
#include "PlotFrame.h"
#include "PlotMap.h"
#include "VelliskError.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace tst_plotmap {

using Pixel = std::optional<QPoint>;
} // namespace tst_plotmap
// Qt Test stores table columns as metatypes, so the column types used below that Qt does not know
// must be declared. The macro specialises a Qt template and has to stand outside any namespace,
// which is why tst_plotmap is closed before it and reopened after.
Q_DECLARE_METATYPE(tst_plotmap::Pixel)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(long double)
namespace tst_plotmap {

// Qt Test runs a slot ending in _data first and then its namesake once per row. The names in
// addColumn and QFETCH are matched as strings at run time, so rename both together. The class has
// no fields, so no test depends on another having run. As Q_OBJECT stands in a .cpp file, the
// generated .moc must be included after the class.
class TestPlotMap : public QObject
{
    Q_OBJECT

private slots:
    void truncation_data();
    void truncation();

    void initialScales();
    void mainMap_data();
    void mainMap();
    void noWrapBeyond32Bits_data();
    void noWrapBeyond32Bits();
    void equalEndsDivideByZero_data();
    void equalEndsDivideByZero();
    void scaleBeyondFloatsOverflows_data();
    void scaleBeyondFloatsOverflows();

    void initialInset();
    void insetOtherWidths_data();
    void insetOtherWidths();
    void insetBorderIsOutside_data();
    void insetBorderIsOutside();

    void unmapIsTheInverse_data();
    void unmapIsTheInverse();
    void decimalsOnePixelResolves_data();
    void decimalsOnePixelResolves();

    void frameGeometry();
    void labelPositions_data();
    void labelPositions();
    void labelText_data();
    void labelText();
};

namespace {

// Lets QCOMPARE test floats for identity. On plain floats it compares with a relative tolerance of
// about one in 100000, which would take 736.36365 and 736.3637 for equal.
quint32 bitsOf(float f)
{
    quint32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Yields the float that a text typed into a field stands for, so expected values pass through the
// same conversion as the ranges of the map under test.
float field(const char *text)
{
    return FieldConversion::toDecimal(QString::fromLatin1(text));
}

// The main map of the picture as laid out, from the panel's initial texts.
PlotMap initialPlot(float width = 810, float height = 683)
{
    const PanelTexts t;
    // The constructor takes the size first, then start and end of x, then start and end of y.
    return PlotMap(width, height, FieldConversion::toDecimal(t.XSLEdit), FieldConversion::toDecimal(t.XELEdit),
                   FieldConversion::toDecimal(t.YSLEdit), FieldConversion::toDecimal(t.YELEdit));
}

} // namespace

void TestPlotMap::truncation_data()
{
    // The values stay long double up to the call. Where that type is wider than double, a detour
    // through double would round the neighbours of 5 and 2^31 up to those numbers and spoil their
    // rows.
    QTest::addColumn<long double>("value");
    QTest::addColumn<std::optional<int>>("pixel");

    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    QTest::newRow("just below one") << 0.999L << std::optional<int>(0);
    // Truncation makes pixel 0 two units wide: everything between -1 and 1, both excluded, lands
    // on it. Rounding down would give -1 here.
    QTest::newRow("just above minus one, toward zero") << -0.999L << std::optional<int>(0);
    QTest::newRow("minus one and a half") << -1.5L << std::optional<int>(-1);
    // Halves and near-integers: where rounding to nearest goes away from zero.
    QTest::newRow("three and a half") << 3.5L << std::optional<int>(3);
    QTest::newRow("two and a half, to even") << 2.5L << std::optional<int>(2);
    QTest::newRow("minus three and a half") << -3.5L << std::optional<int>(-3);
    QTest::newRow("just below five") << std::nextafter(5.0L, 0.0L) << std::optional<int>(4);
    QTest::newRow("just above minus five") << std::nextafter(-5.0L, 0.0L) << std::optional<int>(-4);
    QTest::newRow("tiny negative") << -1e-30L << std::optional<int>(0);
    QTest::newRow("minus zero") << -0.0L << std::optional<int>(0);
    // The fraction goes before the range counts: the value exceeds the largest int, 2147483647,
    // yet its whole part still fits. Comparing the untruncated value with that int would refuse it
    // wrongly.
    QTest::newRow("largest column and a half") << 2147483647.5L << std::optional<int>(2147483647);
    QTest::newRow("just below the top") << std::nextafter(2147483648.0L, 0.0L) << std::optional<int>(2147483647);
    // The smallest int is written as a difference because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    QTest::newRow("smallest column and a half") << -2147483648.5L << std::optional<int>(-2147483647 - 1);
    QTest::newRow("largest column") << 2147483647.75L << std::optional<int>(2147483647);
    // An empty optional stands for "no pixel". With the rows around it this fixes the accepted
    // values as those strictly between -2147483649 and 2147483648.
    QTest::newRow("first beyond the top") << 2147483648.0L << std::optional<int>();
    QTest::newRow("smallest column") << -2147483648.75L << std::optional<int>(-2147483647 - 1);
    QTest::newRow("first beyond the bottom") << -2147483649.0L << std::optional<int>();
    QTest::newRow("2^32 + 5 would wrap to 5") << 4294967301.0L << std::optional<int>();
    // NaN compares false with every bound, so a check that only rejects values below or above the
    // limits would let it through to an undefined conversion.
    QTest::newRow("not a number") << nan << std::optional<int>();
    QTest::newRow("infinity") << inf << std::optional<int>();
    QTest::newRow("minus infinity") << -inf << std::optional<int>();
}

void TestPlotMap::truncation()
{
    QFETCH(long double, value);
    QFETCH(std::optional<int>, pixel);
    QCOMPARE(PixelMath::truncate(value), pixel);
}

void TestPlotMap::initialScales()
{
    const PlotMap plot = initialPlot();
    // Plain float arithmetic would give 736.3637 and 620.90906; the scales
    // are rounded once from the extended-precision quotient.
    QVERIFY(bitsOf(736.36365f) != bitsOf(736.3637f));
    // 810 pixels over a range of 1.1 give about 736.36 pixels a unit, and 683 rows give about
    // 620.91. The two axes have different scales, which matters wherever a circle is drawn.
    QCOMPARE(bitsOf(plot.kx()), bitsOf(736.36365f));
    QCOMPARE(bitsOf(plot.ky()), bitsOf(620.9091f));
    QCOMPARE(plot.height(), 683.0f);
}

// The expected columns are (x - start) * kx, and the rows count down from the height: height - (y
// - start) * ky. For the sphere centre that is 0.55 * 736.36 = 405 and 683 - 0.3 * 620.91 = 496.7,
// cut to 496.
void TestPlotMap::mainMap_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<Pixel>("pixel");

    const float kx = 736.36365f;
    const float ky = 620.9091f;
    // The lower end of y maps to row 683, one below the last row of a picture 683 high, so a point
    // exactly there is mapped but not visible.
    QTest::newRow("left and bottom ends") << field("0.2") << field("0.2") << Pixel(QPoint(0, 683));
    // 809.99997 with the scale rounded once; plain float would reach 810.
    QTest::newRow("right and top ends") << field("1.3") << field("1.3") << Pixel(QPoint(809, 0));
    QTest::newRow("sphere centre") << 0.75f << 0.5f << Pixel(QPoint(405, 496));
    QTest::newRow("inner point") << 0.5f << field("0.9") << Pixel(QPoint(220, 248));
    // Dividing by the scale turns a distance in pixels into world units. The column comes to -0.5
    // and is cut to 0, so points slightly outside the range still share the edge pixel; at -1.5
    // the next row gets column -1.
    QTest::newRow("half a pixel left of the range, toward zero")
        << field("0.2") - 0.5f / kx << 0.5f << Pixel(QPoint(0, 496));
    QTest::newRow("a pixel and a half left of the range")
        << field("0.2") - 1.5f / kx << 0.5f << Pixel(QPoint(-1, 496));
    QTest::newRow("half a pixel above the range, toward zero")
        << 0.75f << field("1.3") + 0.5f / ky << Pixel(QPoint(405, 0));
    // The column is (2.0 - 0.2) * 736.36 = 1325.4, far outside 810 columns. An answer from map()
    // means that the pixel fits an int, not that it lies on the picture.
    QTest::newRow("beyond the right edge, not clipped") << 2.0f << 0.5f << Pixel(QPoint(1325, 496));
    // One unusable coordinate voids the whole point, even when the other one is fine.
    QTest::newRow("no x value") << std::numeric_limits<float>::quiet_NaN() << 0.5f << Pixel();
    QTest::newRow("no y value") << 0.75f << std::numeric_limits<float>::quiet_NaN() << Pixel();
    QTest::newRow("x far beyond 32 bits") << 1e30f << 0.5f << Pixel();
    QTest::newRow("y far beyond 32 bits") << 0.75f << -1e30f << Pixel();
}

void TestPlotMap::mainMap()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(Pixel, pixel);
    QCOMPARE(initialPlot().map(x, y), pixel);
}

void TestPlotMap::noWrapBeyond32Bits_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<Pixel>("pixel");

    // A map with both scales 1, so world values are pixel offsets. Each of
    // the refused points would wrap to a pixel inside the picture.
    QTest::newRow("column 2^32 + 512") << 4294967808.0f << 100.0f << Pixel();
    QTest::newRow("column -(2^32) + 512") << -4294966784.0f << 100.0f << Pixel();
    // Reduced modulo 2^32 this row would become 683 - 512 = 171, and the two columns above would
    // become 512.
    QTest::newRow("row 683 - (2^32 + 512)") << 100.0f << 4294967808.0f << Pixel();
    // Floats just below 2^31 are 128 apart, so 2147483520 is the last one whose column still fits
    // an int. The row is 683 - 100 = 583.
    QTest::newRow("largest float column inside the range")
        << 2147483520.0f << 100.0f << Pixel(QPoint(2147483520, 583));
}

void TestPlotMap::noWrapBeyond32Bits()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(Pixel, pixel);
    // Ranges as long as the picture's sides, starting at 0, give the unit scales. They are checked
    // before the mapping because the rows' expectations rest on them.
    const PlotMap unit(810, 683, 0, 810, 0, 683);
    QCOMPARE(unit.kx(), 1.0f);
    QCOMPARE(unit.ky(), 1.0f);
    QCOMPARE(unit.map(x, y), pixel);
}

void TestPlotMap::equalEndsDivideByZero_data()
{
    // The rows hold functions, not finished maps: the constructors throw, and that must happen
    // inside messageOf() in the test, not while the table is being filled.
    QTest::addColumn<std::function<void()>>("build");

    // The last four values are the ends of the inset's world window, lxs, lxe, lys and lye. Each
    // set makes just one pair equal, so the error can come from that axis alone.
    InsetParameters equalX{0.75f, 0, 0.25f, 0.7f, 0.7f, 0.45f, 0.55f};
    InsetParameters equalY{0.75f, 0, 0.25f, 0.7f, 0.8f, 0.5f, 0.5f};
    QTest::newRow("x range") << std::function<void()>([] { PlotMap(810, 683, 0.5f, 0.5f, 0.2f, 1.3f); });
    QTest::newRow("y range") << std::function<void()>([] { PlotMap(810, 683, 0.2f, 1.3f, -1, -1); });
    // The lambda runs after this function has returned, so it captures the parameters by copy; a
    // reference would dangle.
    QTest::newRow("inset x range") << std::function<void()>([=] { InsetMap(810, equalX); });
    QTest::newRow("inset y range") << std::function<void()>([=] { InsetMap(810, equalY); });
}

void TestPlotMap::equalEndsDivideByZero()
{
    QFETCH(std::function<void()>, build);
    QCOMPARE(messageOf(build), QStringLiteral("Division by zero"));
}

void TestPlotMap::scaleBeyondFloatsOverflows_data()
{
    QTest::addColumn<std::function<void()>>("build");

    // 1e-38 to 2e-38: 810 / 1e-38 lies beyond the floats. The inset's
    // scale is a fraction of the width over its range.
    InsetParameters closeX{0.75f, 0, 0.25f, 1e-38f, 2e-38f, 0.45f, 0.55f};
    // The y range is -1.2e-37 - -1e-37 = -2e-38, and 202.5 / -2e-38 is about -1e40, beyond the
    // floats on the negative side. The range is tiny but not zero, so the message must be the
    // overflow one, not the division one.
    InsetParameters closeY{0.75f, 0, 0.25f, 0.7f, 0.8f, -1e-37f, -1.2e-37f};
    QTest::newRow("x range") << std::function<void()>([] { PlotMap(810, 683, 1e-38f, 2e-38f, 0.2f, 1.3f); });
    QTest::newRow("y range, reversed") << std::function<void()>([] { PlotMap(810, 683, 0.2f, 1.3f, 2e-38f, 1e-38f); });
    QTest::newRow("inset x range") << std::function<void()>([=] { InsetMap(810, closeX); });
    QTest::newRow("inset y range") << std::function<void()>([=] { InsetMap(810, closeY); });
}

void TestPlotMap::scaleBeyondFloatsOverflows()
{
    QFETCH(std::function<void()>, build);
    QCOMPARE(messageOf(build), QStringLiteral("Floating point overflow"));
}

void TestPlotMap::initialInset()
{
    const InsetMap inset(810, PanelTexts().insetParameters());
    // The left edge is three quarters of the width 810 and the bottom a quarter of it. Both fall
    // on half pixels, which shapes the corner pixels below.
    QCOMPARE(bitsOf(inset.left()), bitsOf(607.5f));
    QCOMPARE(bitsOf(inset.bottom()), bitsOf(202.5f));
    // Plain float arithmetic would give 2024.9996.
    QVERIFY(bitsOf(2024.9995f) != bitsOf(2024.9996f));
    // 202.5 pixels over a window of 0.1 would be 2025 a unit, but the floats for 0.7 and 0.8 lie
    // 0.10000002 apart, as do those for 0.45 and 0.55, so both scales come out slightly lower.
    QCOMPARE(bitsOf(inset.ikx()), bitsOf(2024.9995f));
    QCOMPARE(bitsOf(inset.iky()), bitsOf(2024.9995f));

    // The square covers columns 607..809 and rows 0..202: the points just
    // inside its world window's corners land on its corner pixels.
    const InsetParameters &p = inset.parameters();
    // Rows count down from the bottom at 202.5, so the window's top, lye, gives row 0. One float
    // inside the border keeps the right column just below 607.5 + 202.5 = 810, hence 809 in the
    // next check.
    QCOMPARE(inset.map(std::nextafter(p.lxs, 1.0f), std::nextafter(p.lye, 0.0f)), Pixel(QPoint(607, 0)));
    QCOMPARE(inset.map(std::nextafter(p.lxe, 0.0f), std::nextafter(p.lys, 1.0f)), Pixel(QPoint(809, 202)));
    QCOMPARE(inset.map(0.75f, 0.5f), Pixel(QPoint(708, 101)));
    QCOMPARE(inset.map(std::numeric_limits<float>::quiet_NaN(), 0.5f), Pixel());
}

void TestPlotMap::unmapIsTheInverse_data()
{
    QTest::addColumn<bool>("inset");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("main, top-left") << false << QPoint(0, 0);
    QTest::newRow("main, sphere") << false << QPoint(404, 496);
    QTest::newRow("main, bottom-right") << false << QPoint(809, 682);
    // Column 608, not 607: the middle of 607 is 607.5, exactly the square's left edge, and the
    // window's border does not count as inside. For the same reason the last inset row uses pixel
    // row 201, as 202.5 is the bottom edge.
    QTest::newRow("inset, top-left corner") << true << QPoint(608, 0);
    QTest::newRow("inset, middle") << true << QPoint(708, 101);
    QTest::newRow("inset, bottom-right corner") << true << QPoint(809, 201);
}

// The world point unmap() gives for a pixel's middle maps back onto that pixel.
void TestPlotMap::unmapIsTheInverse()
{
    QFETCH(bool, inset);
    QFETCH(QPoint, pixel);
    // Half a pixel of room on each side absorbs the error of narrowing the world point to float.
    // From a pixel's corner the smallest error could tip the truncation into the neighbouring
    // pixel.
    const QPointF middle(pixel.x() + 0.5, pixel.y() + 0.5);
    if (inset) {
        const InsetMap map(810, PanelTexts().insetParameters());
        QVERIFY(map.square().contains(middle));
        const QPointF w = map.unmap(middle);
        QVERIFY(map.contains(float(w.x()), float(w.y())));
        QCOMPARE(map.map(float(w.x()), float(w.y())), Pixel(pixel));
    } else {
        const PlotMap map(810, 683, 0.2f, 1.3f, 0.2f, 1.3f);
        const QPointF w = map.unmap(middle);
        QCOMPARE(map.map(float(w.x()), float(w.y())), Pixel(pixel));
    }
}

void TestPlotMap::decimalsOnePixelResolves_data()
{
    QTest::addColumn<double>("pixelsPerUnit");
    QTest::addColumn<int>("decimals");
    QTest::newRow("initial x scale 736.4") << 736.36365 << 3;
    QTest::newRow("initial inset 2025") << 2024.9995 << 4;
    // A pixel equals 0.001 exactly, so three decimals are enough; the boundary must not be pushed
    // up to four.
    QTest::newRow("exactly 1000") << 1000.0 << 3;
    QTest::newRow("one pixel a unit") << 1.0 << 0;
    // One pixel spans 100 units here, and the count stops at zero instead of turning negative.
    QTest::newRow("coarser than a unit") << 0.01 << 0;
    QTest::newRow("a reversed range") << -736.36365 << 3;
}

void TestPlotMap::decimalsOnePixelResolves()
{
    QFETCH(double, pixelsPerUnit);
    QFETCH(int, decimals);
    QCOMPARE(PixelMath::decimalsResolving(pixelsPerUnit), decimals);
}

void TestPlotMap::insetOtherWidths_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("bottom");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QPoint>("lastPixel");

    // Place and size follow the picture width, in both directions. Plain
    // float arithmetic would give scales of 4049.9993 and 1012.4998.
    QTest::newRow("double width") << 1620.0f << 1215.0f << 405.0f << 4049.99902f << QPoint(1619, 404);
    // 405 * 0.75 = 303.75 and 405 * 0.25 = 101.25. The last pixel follows from 303.75 + 101.25 =
    // 405, approached from below, and from row 101.25 cut to 101.
    QTest::newRow("half width") << 405.0f << 303.75f << 101.25f << 1012.49976f << QPoint(404, 101);
}

void TestPlotMap::insetOtherWidths()
{
    QFETCH(float, width);
    QFETCH(float, left);
    QFETCH(float, bottom);
    QFETCH(float, scale);
    QFETCH(QPoint, lastPixel);
    const InsetMap inset(width, PanelTexts().insetParameters());
    QCOMPARE(bitsOf(inset.left()), bitsOf(left));
    QCOMPARE(bitsOf(inset.bottom()), bitsOf(bottom));
    QCOMPARE(bitsOf(inset.ikx()), bitsOf(scale));
    QCOMPARE(bitsOf(inset.iky()), bitsOf(scale));
    const InsetParameters &p = inset.parameters();
    QCOMPARE(inset.map(std::nextafter(p.lxe, 0.0f), std::nextafter(p.lys, 1.0f)), Pixel(lastPixel));
}

void TestPlotMap::insetBorderIsOutside_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("inside");

    // The border rows need the very floats the inset is built from, so these go through field()
    // and must match the panel's initial texts. If those texts change, these have to follow.
    const float lxs = field("0.7"), lxe = field("0.8"), lys = field("0.45"), lye = field("0.55");
    QTest::newRow("centre") << 0.75f << 0.5f << true;
    QTest::newRow("just inside the left border") << std::nextafter(lxs, 1.0f) << 0.5f << true;
    QTest::newRow("just inside the top border") << 0.75f << std::nextafter(lye, 0.0f) << true;
    // A point equal to an end of the window is outside on all four sides, so the tests for inside
    // are strict; one float further in already counts.
    QTest::newRow("on the left border") << lxs << 0.5f << false;
    QTest::newRow("on the right border") << lxe << 0.5f << false;
    QTest::newRow("on the bottom border") << 0.75f << lys << false;
    QTest::newRow("on the top border") << 0.75f << lye << false;
    QTest::newRow("on a corner") << lxs << lys << false;
    QTest::newRow("left of it") << 0.6f << 0.5f << false;
    QTest::newRow("above it") << 0.75f << 0.6f << false;
    QTest::newRow("no value") << std::numeric_limits<float>::quiet_NaN() << 0.5f << false;
}

void TestPlotMap::insetBorderIsOutside()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, inside);
    QCOMPARE(InsetMap(810, PanelTexts().insetParameters()).contains(x, y), inside);
}

void TestPlotMap::frameGeometry()
{
    const PlotMap plot = initialPlot();
    // The radius 0.032 becomes 0.032 * 736.36 = 23.56 pixels, and the horizontal scale serves for
    // both directions, so the sphere stays round. Columns run from 405 - 23.56 to 405 + 23.56, cut
    // to 381 and 428, and rows from 496.73 - 23.56 to 496.73 + 23.56, cut to 473 and 520.
    QCOMPARE(PlotFrame::sphereBox(plot, field("0.2"), field("0.2"), 0.75f, 0.5f, field("0.032")),
             std::optional(PlotFrame::Box{381, 473, 428, 520}));
    const InsetMap inset(810, PanelTexts().insetParameters());
    // At the inset's scale the radius is 64.8 pixels around 708.75, 101.25, which gives columns
    // 643 to 773 and rows 36 to 166.
    QCOMPARE(PlotFrame::insetCircleBox(inset, 0.75f, 0.5f, field("0.032")), std::optional(PlotFrame::Box{643, 36, 773, 166}));

    // The picture's height moves the sphere but not the inset.
    const PlotMap lower = initialPlot(810, 400);
    // With 400 rows the centre moves to 400 - 0.3 * 363.64 = 290.9, while the columns and the
    // radius keep their values because they depend on the width only.
    QCOMPARE(PlotFrame::sphereBox(lower, field("0.2"), field("0.2"), 0.75f, 0.5f, field("0.032")),
             std::optional(PlotFrame::Box{381, 267, 428, 314}));
}

void TestPlotMap::labelPositions_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    // Label i sits i tenths from the start of the range, moved 5 pixels left: 73.64 - 5 = 68.6
    // gives 68 for the first, and 810 - 5 = 805 the last.
    const int columns[] = {68, 142, 215, 289, 363, 436, 510, 584, 657, 731, 805};
    // Rows are 683 - i * 62.09 - 5, so the first is 615.9, cut to 615. The last starts at -5,
    // above the picture, and is still returned, not dropped.
    const int rows[] = {615, 553, 491, 429, 367, 305, 243, 181, 119, 57, -5};
    for (int i = 1; i <= 11; ++i)
        QTest::addRow("label %d", i) << i << columns[i - 1] << rows[i - 1];
}

void TestPlotMap::labelPositions()
{
    QFETCH(int, i);
    QFETCH(int, column);
    QFETCH(int, row);
    const PlotMap plot = initialPlot();
    // The x labels share one row, 10 pixels above the bottom, and the y labels share column 5.
    QCOMPARE(AxisTicks::specifiedXCorner(i, plot.kx(), plot.height()), Pixel(QPoint(column, 673)));
    QCOMPARE(AxisTicks::specifiedYCorner(i, plot.ky(), plot.height()), Pixel(QPoint(5, row)));
}

void TestPlotMap::labelText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");

    // A label's value is the range start (a float) plus i tenths in double.
    const char *initial[] = {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1", "1.2", "1.3"};
    for (int i = 1; i <= 11; ++i)
        QTest::addRow("initial label %d", i) << (field("0.2") + (long double)(i * 0.1)) << QString(initial[i - 1]);
    QTest::newRow("negative") << (-0.6f + (long double)0.1) << "-0.5";
    // The float for -0.1 is slightly below -0.1, so the sum is about -1.5e-9. Plain formatting to
    // one decimal would keep its sign and print "-0.0".
    QTest::newRow("a hair below zero is no minus zero") << (-0.1f + (long double)0.1) << "0.0";
    QTest::newRow("rounded to one decimal") << 12.34L << "12.3";
}

void TestPlotMap::labelText()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    QCOMPARE(AxisTicks::specifiedText(value), text);
}

VELLISK_TEST_MAIN(TestPlotMap)

} // namespace tst_plotmap

#include "tst_plotmap.moc"
