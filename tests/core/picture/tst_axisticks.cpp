// The tick labels of the plot frame at any range: the frame's own labels
// where they can be read, labels at steps of 1, 2 or 5 times a power of ten
// elsewhere, never overlapping and never cut by the picture's edge.

#include "TestProgram.h"
#include "AxisTicks.h"
#include "FieldConversion.h"
#include "PanelTexts.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "PlotMap.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tst_axisticks {

class TestAxisTicks : public QObject
{
    Q_OBJECT

private slots:
    void ranges_data();
    void ranges();
    void steppedText_data();
    void steppedText();
    void keepsClearOfOtherLabels();
    void pictureTooSmallForFour();
};

namespace {

// Text pixels: dark in every channel (the blue sphere is dark to qGray).
bool isInk(QRgb c)
{
    return qRed(c) < 160 && qGreen(c) < 160 && qBlue(c) < 160;
}

bool onAxes(QPoint p, QSize picture)
{
    const int row = picture.height() - AxisTicks::AxisOffset;
    return (p.x() == AxisTicks::AxisOffset && p.y() >= AxisTicks::AxisOffset && p.y() <= row) ||
           (p.y() == row && p.x() >= AxisTicks::AxisOffset);
}

// The frame's labels for a picture and a range on both axes, measured as the
// frame measures them.
PlotFrame::Ticks ticksFor(QSize picture, float xs, float xe, float ys, float ye)
{
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(PlotFrame::labelFont());
    const PlotMap plot(float(picture.width()), float(picture.height()), xs, xe, ys, ye);
    return PlotFrame::ticks(painter.fontMetrics(), picture, plot, xs, xe, ys, ye);
}

// The single-precision value a field text gives.
float field(const QString &text)
{
    return FieldConversion::toDecimal(text);
}

// Checks the labels of one axis of the stepped kind against the range and
// the world-to-pixel mapping.
void checkStepped(const AxisTicks &ticks, AxisTicks::Axis axis, const PlotMap &plot, float start, float end,
                  QSize picture, bool plain)
{
    const std::vector<AxisTicks::Label> &labels = ticks.labels();
    const QByteArray name = axis == AxisTicks::Axis::X ? "x" : "y";
    QVERIFY2(labels.size() >= 4 && labels.size() <= 11, name + " count " + QByteArray::number(labels.size()));

    // The first two labels' distance is one step of 1, 2 or 5 times a power
    // of ten, within the rounding of their values.
    const long double distance = std::fabs(labels[1].value - labels[0].value);
    const long double power = std::pow(10.0L, std::floor(std::log10(distance) + 1e-6L));
    const long double mantissa = std::round(distance / power);
    QVERIFY2((mantissa == 1 || mantissa == 2 || mantissa == 5) && std::fabs(distance / power - mantissa) < 1e-6L,
             name + " step " + QByteArray::number(double(distance)));
    const long double step = mantissa * power;

    const long double low = std::min<long double>(start, end), high = std::max<long double>(start, end);
    const long double largest = std::max(std::fabs(low), std::fabs(high));
    const bool scientific = !plain && (largest >= 1e5L || largest < 1e-4L);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const AxisTicks::Label &l = labels[i];
        const QByteArray what = name + " label " + l.text.toLatin1();
        if (i > 0)
            QVERIFY2(std::fabs(std::fabs(l.value - labels[i - 1].value) - step) <= step * 1e-6L, what);
        const long double multiple = l.value / step;
        QVERIFY2(std::fabs(multiple - std::round(multiple)) < 1e-6L, what);
        QVERIFY2(l.value >= low - step * 1e-9L && l.value <= high + step * 1e-9L, what);

        // The text names the value, nearer to it than to a neighbour, in the
        // notation the range's size calls for.
        bool ok = false;
        const long double read = l.text.toDouble(&ok);
        QVERIFY2(ok && std::fabs(read - l.value) < step / 2, what);
        QCOMPARE(l.text.contains(QLatin1Char('e')), scientific && l.value != 0);

        // The ink is centred on the place the mapping's scale gives the
        // value, to within the rounding to whole pixels.
        const long double along = axis == AxisTicks::Axis::X
                                      ? (l.value - start) * plot.kx()
                                      : plot.height() - (l.value - start) * plot.ky();
        const double centre = axis == AxisTicks::Axis::X ? (l.ink.left() + l.ink.right() + 1) / 2.0
                                                         : (l.ink.top() + l.ink.bottom() + 1) / 2.0;
        QVERIFY2(std::fabs(centre - double(along)) <= 1, what + " at " + QByteArray::number(centre));

        QVERIFY2(QRect(QPoint(0, 0), picture).contains(l.ink), what + " is cut");
    }
}

} // namespace

void TestAxisTicks::ranges_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("specified");
    // Stepped x labels in plain notation where the range's size would call
    // for scientific notation, whose texts are too wide for four of them
    // (the y labels, one above the other, keep it).
    QTest::addColumn<bool>("plainAcross");

    const QSize laidOut(PictureSurface::DefaultWidth, PictureSurface::DefaultHeight);
    // The frame's own labels, where they can be read.
    QTest::newRow("initial range") << "0.2" << "1.3" << laidOut << true << false;
    QTest::newRow("lower picture, own labels as laid out") << "0.2" << "1.3" << QSize(810, 400) << true << false;
    QTest::newRow("a span of 1.2, own labels readable") << "0" << "1.2" << laidOut << true << false;
    QTest::newRow("negative, own labels readable") << "-0.5" << "0.7" << laidOut << true << false;

    // Only the initial range keeps its last label cut by the edge.
    QTest::newRow("the initial span elsewhere") << "0.21" << "1.31" << laidOut << false << false;
    QTest::newRow("negative, initial span") << "-0.5" << "0.6" << laidOut << false << false;
    // Eleven tenths leave more than a fifth of the axis without a number.
    QTest::newRow("a span of 1.6") << "0" << "1.6" << laidOut << false << false;
    QTest::newRow("a span of 2") << "-0.5" << "1.5" << laidOut << false << false;

    // Piled into one blob, mostly off the picture, one label, all off.
    QTest::newRow("other units") << "0" << "50" << laidOut << false << false;
    QTest::newRow("a tenth wide") << "0.7" << "0.8" << laidOut << false << false;
    QTest::newRow("tiny around zero") << "-3e-5" << "2e-5" << laidOut << false << false;
    QTest::newRow("millions") << "1e6" << "3e6" << laidOut << false << false;
    QTest::newRow("reversed") << "1.3" << "0.2" << laidOut << false << false;
    // The last label stands wholly off the picture.
    QTest::newRow("unit range") << "0" << "1" << laidOut << false << false;
    // Eleven labels apart and on the picture, but they read alike.
    QTest::newRow("near a thousand") << "999" << "1000.1" << laidOut << false << false;
    QTest::newRow("a hair wide") << "0.2" << "0.20000002" << laidOut << false << false;
    QTest::newRow("reversed millions") << "3e6" << "-1e6" << laidOut << false << false;
    QTest::newRow("far below one") << "0" << "1e-30" << laidOut << false << false;
    QTest::newRow("the whole single range") << "-3e38" << "3e38" << laidOut << false << false;
    QTest::newRow("smaller picture") << "0" << "50" << QSize(300, 200) << false << false;
    // Zero lands where the two axes' labels meet: the x axis's zero must
    // give way to the y axis's.
    QTest::newRow("labels meet at the corner") << "-0.0156" << "1" << laidOut << false << false;
    // Floats 2 apart: the labels name values between them, and the plain
    // notation is the one short enough for four.
    QTest::newRow("a few floats at 2^24") << "16777216" << "16777218" << laidOut << false << true;
}

void TestAxisTicks::ranges()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QSize, picture);
    QFETCH(bool, specified);
    QFETCH(bool, plainAcross);

    PanelTexts texts;
    texts.XSLEdit = texts.YSLEdit = start;
    texts.XELEdit = texts.YELEdit = end;
    PictureSurface surface(picture);
    PlotFrame::draw(surface, texts, false);

    const float s = field(start), e = field(end);
    const PlotMap plot(float(picture.width()), float(picture.height()), s, e, s, e);
    const PlotFrame::Ticks ticks = ticksFor(picture, s, e, s, e);
    QCOMPARE(ticks.x.specified(), specified);
    QCOMPARE(ticks.y.specified(), specified);

    std::vector<AxisTicks::Label> all = ticks.y.labels();
    all.insert(all.end(), ticks.x.labels().begin(), ticks.x.labels().end());
    if (specified) {
        QCOMPARE(all.size(), std::size_t(22));
    } else {
        checkStepped(ticks.x, AxisTicks::Axis::X, plot, s, e, picture, plainAcross);
        checkStepped(ticks.y, AxisTicks::Axis::Y, plot, s, e, picture, false);
    }

    // No two labels touch, on one axis or across the two.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            QVERIFY2(!all[i].ink.intersects(all[j].ink), qPrintable(all[i].text + " and " + all[j].text));

    // The picture bears this out: every label leaves ink inside its own box,
    // and no text pixel lies anywhere but on the axes and in those boxes.
    const QImage &image = surface.image();
    for (const AxisTicks::Label &l : all) {
        bool inked = false;
        const QRect seen = l.ink & image.rect();
        for (int y = seen.top(); y <= seen.bottom() && !inked; ++y)
            for (int x = seen.left(); x <= seen.right() && !inked; ++x)
                inked = isInk(image.pixel(x, y));
        QVERIFY2(inked, qPrintable(l.text));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x, y);
            if (!isInk(image.pixel(p)) || onAxes(p, picture))
                continue;
            const bool labelled =
                std::any_of(all.begin(), all.end(), [&](const AxisTicks::Label &l) { return l.ink.contains(p); });
            QVERIFY2(labelled, qPrintable(QStringLiteral("stray ink at %1, %2").arg(x).arg(y)));
        }
}

void TestAxisTicks::steppedText_data()
{
    QTest::addColumn<long long>("n");
    QTest::addColumn<int>("mantissa");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<bool>("scientific");
    QTest::addColumn<QString>("text");

    QTest::newRow("tenths") << 3LL << 1 << -1 << false << "0.3";
    QTest::newRow("halves") << 3LL << 5 << -1 << false << "1.5";
    QTest::newRow("a whole multiple of a half keeps its decimal") << 4LL << 5 << -1 << false << "2.0";
    QTest::newRow("negative hundredths") << -7LL << 2 << -2 << false << "-0.14";
    QTest::newRow("leading zeros") << 1LL << 1 << -3 << false << "0.001";
    QTest::newRow("whole numbers") << 7LL << 5 << 0 << false << "35";
    QTest::newRow("thousands") << 3LL << 2 << 3 << false << "6000";
    QTest::newRow("zero") << 0LL << 2 << -5 << true << "0";
    QTest::newRow("nine decimals, no binary fraction") << 100000002LL << 2 << -9 << false << "0.200000004";
    QTest::newRow("millions") << 6LL << 2 << 5 << true << "1.2e+06";
    QTest::newRow("a round million keeps the digit that tells it apart") << 5LL << 2 << 5 << true << "1.0e+06";
    QTest::newRow("one digit") << -1LL << 5 << -6 << true << "-5e-06";
    QTest::newRow("negative mantissa") << -5LL << 5 << -6 << true << "-2.5e-05";
    QTest::newRow("smallest floats") << 3LL << 1 << -45 << true << "3e-45";
    QTest::newRow("largest floats") << -3LL << 1 << 38 << true << "-3e+38";
}

void TestAxisTicks::steppedText()
{
    QFETCH(long long, n);
    QFETCH(int, mantissa);
    QFETCH(int, exponent);
    QFETCH(bool, scientific);
    QFETCH(QString, text);
    QCOMPARE(AxisTicks::steppedText(n, mantissa, exponent, scientific), text);
}

void TestAxisTicks::keepsClearOfOtherLabels()
{
    // A block across the middle of the x labels' row: the labels step round
    // it, and still four of them stand.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(PlotFrame::labelFont());
    const QSize picture(810, 683);
    const QRect block(300, 660, 200, 23);
    const AxisTicks ticks(AxisTicks::Axis::X, 0, 50, 810.0f / 50, picture, painter.fontMetrics(), {block});
    QVERIFY(!ticks.specified());
    QVERIFY(ticks.labels().size() >= 4);
    for (const AxisTicks::Label &l : ticks.labels())
        QVERIFY2(!l.ink.intersects(block), qPrintable(l.text));

    // The frame's own labels give way too when one of them would touch.
    const float kx = 810 / (1.3f - 0.2f);
    const AxisTicks own(AxisTicks::Axis::X, 0.2f, 1.3f, kx, picture, painter.fontMetrics());
    QVERIFY(own.specified());
    const QRect onThird = own.labels()[2].ink;
    const AxisTicks blocked(AxisTicks::Axis::X, 0.2f, 1.3f, kx, picture, painter.fontMetrics(), {onThird});
    QVERIFY(!blocked.specified());
}

void TestAxisTicks::pictureTooSmallForFour()
{
    // Room for two labels at the most: fewer than four, but still apart and
    // wholly inside rather than none or piled up.
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(PlotFrame::labelFont());
    const QSize picture(60, 40);
    const AxisTicks ticks(AxisTicks::Axis::X, 0, 50, 60.0f / 50, picture, painter.fontMetrics());
    const std::vector<AxisTicks::Label> &labels = ticks.labels();
    QVERIFY(!labels.empty());
    QVERIFY(labels.size() < 4);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QVERIFY2(QRect(QPoint(0, 0), picture).contains(labels[i].ink), qPrintable(labels[i].text));
        if (i > 0)
            QVERIFY(!labels[i].ink.intersects(labels[i - 1].ink));
    }
}

VELLISK_TEST_MAIN(TestAxisTicks)

} // namespace tst_axisticks

#include "tst_axisticks.moc"
