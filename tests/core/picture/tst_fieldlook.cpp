// The field's own look: its background, the sphere left out, the axis
// titles, and file colours that keep their contrast on a chosen background.

#include "TestProgram.h"
#include "ContrastPalette.h"
#include "FieldLook.h"
#include "PanelTexts.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "PlotMap.h"

#include <QTest>

namespace tst_fieldlook {

// Each slot with a _data partner runs once for each row of it, the row's values read back by
// QFETCH. The palette test works on numbers alone; the other two paint a frame into a
// PictureSurface and judge it by its pixels, comparing exact colours.
class TestFieldLook : public QObject
{
    Q_OBJECT

private slots:
    void paletteKeepsContrast_data();
    void paletteKeepsContrast();
    void fieldDrawn_data();
    void fieldDrawn();
    void titlesStandApart();
};

namespace {

constexpr QRgb Blue = 0xFF0000FF;

// Compares whole QRgb values, the alpha byte included, so the colour has to be given opaque. A
// blended pixel on a smoothed edge does not count.
int countOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The WCAG contrast ratio, computed here on its own from the sRGB formula.
double referenceRatio(QRgb a, QRgb b)
{
    // Relative luminance: each channel is made linear before it is weighted. The weights add up to
    // 1, so white gives 1 and black 0.
    const auto lum = [](QRgb c) {
        const auto lin = [](int v) {
            const double s = v / 255.0;
            // Channels up to 10 of 255 take the straight piece near black, as 10 / 255 is 0.039. A
            // channel of 128 takes the power: 0.502 becomes about 0.216.
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    const double x = lum(a) + 0.05;
    const double y = lum(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments does not matter: black and
    // white give 1.05 / 0.05 = 21, two equal colours 1.
    return std::max(x, y) / std::min(x, y);
}

} // namespace

void TestFieldLook::paletteKeepsContrast_data()
{
    QTest::addColumn<QRgb>("background");
    QTest::newRow("white: the palette itself") << QRgb(0xFFFFFFFF);
    QTest::newRow("black") << QRgb(0xFF000000);
    QTest::newRow("navy") << QRgb(0xFF202040);
    // The tightest of these backgrounds from both sides: against it white reaches a ratio of about
    // 3.9 and black about 5.3, so neither lightening nor darkening has much room.
    QTest::newRow("mid grey") << QRgb(0xFF808080);
    QTest::newRow("pale yellow") << QRgb(0xFFFFFFC0);
}

void TestFieldLook::paletteKeepsContrast()
{
    QFETCH(QRgb, background);
    FieldLook look;
    // The look takes its background as text; QColor::name() writes it as #rrggbb, here for
    // instance #202040, without the alpha byte.
    look.backgroundName = QColor(background).name();
    const std::array<BgrColour, 8> palette = look.palette();
    if (background == FieldLook::White) {
        // Yellow and money green stay as they are on white.
        QCOMPARE(palette, FilePalette);
        return;
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // File colours are BgrColour and the ratio wants QRgb, hence toRgb on both. The ratio
        // before tells which colours had to stay as they were.
        const double before = referenceRatio(toRgb(FilePalette[i]), background);
        const double after = referenceRatio(toRgb(palette[i]), background);
        // Every colour stands out; one that did already is left alone.
        QVERIFY2(after >= ContrastPalette::MinRatio, qPrintable(QString("colour %1: %2").arg(i).arg(after)));
        if (before >= ContrastPalette::MinRatio)
            QCOMPARE(palette[i], FilePalette[i]);
    }
    // No two colours become one.
    for (std::size_t i = 0; i < palette.size(); ++i)
        for (std::size_t j = i + 1; j < palette.size(); ++j)
            QVERIFY(palette[i] != palette[j]);
}

void TestFieldLook::fieldDrawn_data()
{
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<bool>("sphere");
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<QRgb>("ink");
    QTest::newRow("white with the sphere") << QRgb(0xFFFFFFFF) << true << true << QRgb(0xFF000000);
    QTest::newRow("white, no sphere") << QRgb(0xFFFFFFFF) << false << false << QRgb(0xFF000000);
    // The inset is on while the sphere is off: the inset's own circle has to go as well, or blue
    // pixels would remain.
    QTest::newRow("white, no sphere, inset") << QRgb(0xFFFFFFFF) << false << true << QRgb(0xFF000000);
    QTest::newRow("black, no sphere, inset") << QRgb(0xFF000000) << false << true << QRgb(0xFFFFFFFF);
    QTest::newRow("pale yellow") << QRgb(0xFFFFFFC0) << true << false << QRgb(0xFF000000);
}

void TestFieldLook::fieldDrawn()
{
    QFETCH(QRgb, background);
    QFETCH(bool, sphere);
    QFETCH(bool, insetOn);
    QFETCH(QRgb, ink);
    PanelTexts texts;
    texts.Field.backgroundName = QColor(background).name();
    texts.Field.sphere = sphere;
    PictureSurface s;
    // Red is in no row's background or ink, so a pixel the frame fails to cover stays red and is
    // found by the count below.
    s.fill(Qt::red);
    PlotFrame::draw(s, texts, insetOn);
    const QImage &image = s.image();
    QCOMPARE(image.pixel(400, 200), background);
    QCOMPARE(image.pixel(AxisTicks::AxisOffset, 300), ink); // the y axis
    QCOMPARE(countOf(image, 0xFFFF0000), 0);
    // The sphere's circle (and the inset's) is the frame's only blue.
    const int blue = countOf(image, Blue);
    QCOMPARE(blue > 0, sphere);
}

void TestFieldLook::titlesStandApart()
{
    PanelTexts texts;
    texts.Field.xTitle = QStringLiteral("x (mm)");
    texts.Field.yTitle = QStringLiteral("y (µm)");
    PictureSurface s;
    PlotFrame::draw(s, texts, false);
    // The same frame with default texts; whatever differs between the two surfaces comes from the
    // titles.
    PictureSurface plain;
    PlotFrame::draw(plain, PanelTexts(), false);

    // Serves as a paint device for the font metrics. Its pixels are neither set nor read.
    QImage probe(s.image().size(), QImage::Format_RGB32);
    QPainter painter(&probe);
    painter.setFont(PlotFrame::labelFont());
    const QFontMetrics metrics = painter.fontMetrics();
    // The tick labels are worked out again here to get their ink boxes, so the size and ranges
    // must be those of the frame drawn above, or the boxes would be compared with labels that
    // stand elsewhere.
    const PlotMap plot(810, 683, 0.2f, 1.3f, 0.2f, 1.3f);
    const PlotFrame::Ticks ticks = PlotFrame::ticks(metrics, s.image().size(), plot, 0.2f, 1.3f, 0.2f, 1.3f);
    const std::vector<PlotFrame::AxisTitle> titles = PlotFrame::axisTitles(metrics, s.image().size(), texts.Field, ticks);
    QCOMPARE(int(titles.size()), 2);
    // Grows from a null rectangle to the bounding box of the differing pixels.
    QRect changed;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.image().pixel(x, y) != plain.image().pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // The titles' ink is all that differs, each within its box on the
    // picture, clear of every tick label and of the axes.
    QVERIFY(!changed.isEmpty());
    // The | of two rectangles is the box around both, so one stray pixel beyond it widens changed
    // and fails the check.
    QVERIFY((titles[0].box | titles[1].box).contains(changed));
    for (const PlotFrame::AxisTitle &t : titles) {
        QVERIFY(s.image().rect().contains(t.box));
        // The point lies on the y axis's column at the box's own middle row, so the test turns on
        // the column alone.
        QVERIFY(!t.box.contains(QPoint(AxisTicks::AxisOffset, t.box.center().y())));
        // The x axis runs AxisOffset rows above the picture's lower edge; the box has to end above
        // it.
        QVERIFY(t.box.bottom() < s.height() - AxisTicks::AxisOffset);
        for (const AxisTicks *axis : {&ticks.x, &ticks.y})
            for (const AxisTicks::Label &l : axis->labels())
                QVERIFY2(!t.box.intersects(l.ink), qPrintable(t.text + " meets " + l.text));
    }
    // Without titles, nothing is added.
    QVERIFY(PlotFrame::axisTitles(metrics, s.image().size(), FieldLook(), ticks).empty());
}

VELLISK_TEST_MAIN(TestFieldLook)

} // namespace tst_fieldlook

#include "tst_fieldlook.moc"
