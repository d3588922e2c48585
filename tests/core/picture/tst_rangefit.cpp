// The ranges "适合" and --fit give a box of data: the box with its margin
// inside, the ends of the axis that keeps its own span rounded outward to two
// significant digits of it, the other axis widened about its centre, and one
// data unit the same number of pixels on both axes of the picture.

#include "TestProgram.h"
#include "FieldConversion.h"
#include "PlotMap.h"
#include "RangeFit.h"
#include "VelliskError.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

#include <cmath>

namespace tst_rangefit {

namespace {

const QRegularExpression &fieldSyntax()
{
    static const QRegularExpression syntax(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return syntax;
}

// The pixel a drawing puts a point on, if on the picture.
bool onPicture(const PlotMap &map, QSize picture, float x, float y)
{
    const auto p = map.map(x, y);
    return p && QRect(QPoint(0, 0), picture).contains(*p);
}

} // namespace

class TestRangeFit : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void showsEveryPointAnywhere_data();
    void showsEveryPointAnywhere();
    void saysWhenNoRangeShowsThePoints_data();
    void saysWhenNoRangeShowsThePoints();
};

void TestRangeFit::fit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<float>>("box"); // xMin, xMax, yMin, yMax
    QTest::addColumn<QChar>("kept");       // the axis that keeps its own rounded span
    QTest::addColumn<QString>("start");    // its ends' texts
    QTest::addColumn<QString>("end");

    const QSize picture(810, 683);
    // 0..50 with 2.5 of margin is -2.5..52.5: a span of 55, rounded to units.
    QTest::newRow("other units") << picture << QList<float>{0, 50, 0, 50} << QChar('y') << "-3" << "53";
    QTest::newRow("negative values, tall") << picture << QList<float>{-30, -10, -5, -1} << QChar('x') << "-31"
                                           << "-9";
    QTest::newRow("negative values, wide") << picture << QList<float>{-1, -0.5f, -30, -10} << QChar('y') << "-31"
                                           << "-9";
    // A tenth of its largest coordinate around a single point.
    QTest::newRow("a single point") << picture << QList<float>{3, 3, 4, 4} << QChar('x') << "2.78" << "3.22";
    QTest::newRow("all points equal, negative") << picture << QList<float>{-2.5f, -2.5f, 0, 0} << QChar('x')
                                                << "-2.64" << "-2.36";
    QTest::newRow("the origin alone") << picture << QList<float>{0, 0, 0, 0} << QChar('x') << "-0.6" << "0.6";
    QTest::newRow("y constant") << picture << QList<float>{0, 2, 0.5f, 0.5f} << QChar('x') << "-0.1" << "2.1";
    QTest::newRow("x constant") << picture << QList<float>{7, 7, -1, 1} << QChar('y') << "-1.1" << "1.1";
    QTest::newRow("tiny") << picture << QList<float>{-3e-5f, 2e-5f, -3e-5f, 2e-5f} << QChar('y') << "-0.000033"
                          << "0.000023";
    QTest::newRow("millions") << picture << QList<float>{1e6f, 3e6f, 1e6f, 3e6f} << QChar('y') << "900000"
                              << "3100000";
    // The fields take no exponent.
    QTest::newRow("beyond plain decimals") << picture << QList<float>{1.2e20f, 3.3e20f, 1.2e20f, 3.3e20f}
                                           << QChar('y') << "100000000000000000000" << "350000000000000000000";
    QTest::newRow("far below one") << picture << QList<float>{1.2e-30f, 3.3e-30f, 1.2e-30f, 3.3e-30f}
                                   << QChar('y') << "0.000000000000000000000000000001"
                                   << "0.0000000000000000000000000000035";
    // Floats there are 0.00006 apart: the scales agree to that.
    QTest::newRow("far from the origin") << picture << QList<float>{1000.1f, 1000.2f, 0, 1} << QChar('y') << "-0.1"
                                         << "1.1";
    // A picture taller than wide: the other axis gives way.
    QTest::newRow("tall picture") << QSize(300, 900) << QList<float>{0, 50, 0, 50} << QChar('x') << "-3" << "53";
}

void TestRangeFit::fit()
{
    QFETCH(QSize, picture);
    QFETCH(QList<float>, box);
    QFETCH(QChar, kept);
    QFETCH(QString, start);
    QFETCH(QString, end);

    const RangeFit::Ranges r = RangeFit::fit(box[0], box[1], box[2], box[3], picture);
    // The texts are what the fields get: in the fields' syntax (what their
    // key filter lets through), and they read back as the ranges.
    for (const RangeFit::Range *range : {&r.x, &r.y}) {
        for (const QString &text : {range->startText, range->endText})
            QVERIFY2(fieldSyntax().match(text).hasMatch(), qPrintable(text));
        QCOMPARE(FieldConversion::toDecimal(range->startText), range->start);
        QCOMPARE(FieldConversion::toDecimal(range->endText), range->end);
    }
    const RangeFit::Range &own = kept == QLatin1Char('x') ? r.x : r.y;
    QCOMPARE(own.startText, start);
    QCOMPARE(own.endText, end);

    // The data with its margin lie inside, on both axes, as far as floats
    // tell (the field holding "2.1" holds a float just below 2.1).
    const auto inside = [](const RangeFit::Range &range, float low, float high) {
        const double margin = (double(high) - double(low)) * 0.05;
        return range.start <= float(low - margin) && range.end >= float(high + margin) && range.start < range.end;
    };
    QVERIFY(inside(r.x, box[0], box[1]));
    QVERIFY(inside(r.y, box[2], box[3]));

    // One data unit is as many pixels across as up, as the drawing maps it:
    // across the whole picture the two scales part by far less than a pixel.
    const PlotMap map(float(picture.width()), float(picture.height()), r.x.start, r.x.end, r.y.start, r.y.end);
    const double parting = std::fabs(double(map.kx()) / double(map.ky()) - 1) * std::max(picture.width(), picture.height());
    QVERIFY2(parting < 0.05, qPrintable(QStringLiteral("kx %1, ky %2").arg(map.kx()).arg(map.ky())));
}

// Wherever the data lie among the floats, the fitted ranges have finite
// scales and put every corner of the data's box on the picture, in texts the
// fields take.
void TestRangeFit::showsEveryPointAnywhere_data()
{
    QTest::addColumn<QList<float>>("box"); // xMin, xMax, yMin, yMax

    constexpr float largest = std::numeric_limits<float>::max();
    const float e30 = 1e30f;
    // Floats 2 apart: a margin of 0.2 rounds to the data's own ends.
    QTest::newRow("a few floats at 2^24") << QList<float>{16777216, 16777220, 16777216, 16777220};
    QTest::newRow("one float wide near 1e30") << QList<float>{e30, std::nextafter(e30, 2 * e30), e30,
                                                              std::nextafter(e30, 2 * e30)};
    QTest::newRow("near the lowest float") << QList<float>{-largest, -3.3e38f, -3.39e38f, -3.3e38f};
    QTest::newRow("near the largest float") << QList<float>{3.3e38f, 3.4e38f, 3.3e38f, largest};
    QTest::newRow("the whole float range") << QList<float>{-largest, 3.4e38f, -3.4e38f, largest};
    QTest::newRow("the smallest floats") << QList<float>{1e-45f, 5e-45f, 1e-45f, 5e-45f};
    QTest::newRow("a single smallest float") << QList<float>{1e-45f, 1e-45f, 1e-45f, 1e-45f};
    QTest::newRow("a single point near the largest float") << QList<float>{3e38f, 3e38f, -3e38f, -3e38f};
}

void TestRangeFit::showsEveryPointAnywhere()
{
    QFETCH(QList<float>, box);
    const QSize picture(810, 683);
    const RangeFit::Ranges r = RangeFit::fit(box[0], box[1], box[2], box[3], picture);
    const PlotMap map(float(picture.width()), float(picture.height()), r.x.start, r.x.end, r.y.start, r.y.end);
    QVERIFY(std::isfinite(map.kx()) && std::isfinite(map.ky()));
    for (const float x : {box[0], box[1]})
        for (const float y : {box[2], box[3]})
            QVERIFY2(onPicture(map, picture, x, y),
                     qPrintable(QStringLiteral("%1, %2 in %3..%4, %5..%6")
                                    .arg(x).arg(y).arg(r.x.startText, r.x.endText, r.y.startText, r.y.endText)));
    for (const RangeFit::Range *range : {&r.x, &r.y}) {
        for (const QString &text : {range->startText, range->endText})
            QVERIFY2(fieldSyntax().match(text).hasMatch(), qPrintable(text));
        QCOMPARE(FieldConversion::toDecimal(range->startText), range->start);
        QCOMPARE(FieldConversion::toDecimal(range->endText), range->end);
    }
}

// The right edge and the row below the picture show nothing: data reaching
// the largest float on x, or the lowest on y, has no range, and fit says why.
void TestRangeFit::saysWhenNoRangeShowsThePoints_data()
{
    QTest::addColumn<QList<float>>("box");
    QTest::addColumn<QString>("axis");
    constexpr float largest = std::numeric_limits<float>::max();
    QTest::newRow("x at the largest float") << QList<float>{0, largest, 0, 1} << "x";
    QTest::newRow("y at the lowest float") << QList<float>{0, 1, -largest, 0} << "y";
}

void TestRangeFit::saysWhenNoRangeShowsThePoints()
{
    QFETCH(QList<float>, box);
    QFETCH(QString, axis);
    try {
        RangeFit::fit(box[0], box[1], box[2], box[3], QSize(810, 683));
        QFAIL("no error");
    } catch (const VelliskError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("No %1 range shows the points").arg(axis)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("3.4028235e+38")), qPrintable(e.message()));
    }
}

VELLISK_TEST_APPLESS_MAIN(TestRangeFit)

} // namespace tst_rangefit

#include "tst_rangefit.moc"
