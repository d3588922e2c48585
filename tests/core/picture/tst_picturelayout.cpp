// Pictures of any size: what is drawn over them (title, time label, colour
// bar or legend) never overlaps itself, the inset or the frame's labels and
// stays on the picture, at the designed size and the sizes of screens and films; a
// full-HD picture's labels read from the back of a room; the designed size
// and smaller ones keep the designed lengths.

#include "TestProgram.h"
#include "InsetMap.h"
#include "PanelTexts.h"
#include "PictureLayout.h"
#include "PictureOverlays.h"
#include "PlotFrame.h"
#include "PlotMap.h"

#include <QPainter>
#include <QTest>

namespace tst_picturelayout {

namespace {

// Long enough to reach the time label when centred on any of the sizes.
const QString LongTitle = QStringLiteral("Ions of a beam in a trap with a radio-frequency field, their paths over a "
                                         "thousand steps at low pressure, seen from above");

struct Named
{
    QString what;
    QRect box;
};

// What the overlays cover at the last step: the margin texts on their
// white, the key's box.
std::vector<Named> overlayBoxes(const PictureOverlays &overlays, QSize size)
{
    QFont font = PlotFrame::labelFont(size);
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const int gap = PictureLayout(size).scaled(2);
    std::vector<Named> boxes;
    for (const PictureOverlays::Text &t : overlays.marginTexts(800))
        boxes.push_back({t.text.left(12),
                         QRect(t.corner, QSize(metrics.horizontalAdvance(t.text), metrics.height()))
                             .adjusted(-gap, 0, gap, 0)});
    for (const auto *key : {&overlays.colourBar(), &overlays.legend()})
        if (*key)
            boxes.push_back({QStringLiteral("key"), (*key)->box});
    return boxes;
}

// The ink of the frame's tick labels at the designed ranges.
std::vector<Named> labelInks(QSize size)
{
    const PanelTexts texts;
    const PlotMap plot(float(size.width()), float(size.height()), 0.2f, 1.3f, 0.2f, 1.3f);
    const PlotFrame::Ticks ticks =
        PlotFrame::ticks(QFontMetrics(PlotFrame::labelFont(size)), size, plot, 0.2f, 1.3f, 0.2f, 1.3f);
    std::vector<Named> inks;
    for (const AxisTicks *axis : {&ticks.y, &ticks.x})
        for (const AxisTicks::Label &l : axis->labels())
            inks.push_back({QStringLiteral("label ") + l.text, l.ink});
    return inks;
}

QString name(const Named &n)
{
    return QStringLiteral("%1 at %2,%3 %4x%5").arg(n.what).arg(n.box.x()).arg(n.box.y()).arg(n.box.width()).arg(
        n.box.height());
}

} // namespace

class TestPictureLayout : public QObject
{
    Q_OBJECT

private slots:
    void overlaysNeverOverlap_data();
    void overlaysNeverOverlap();
    void fullHdLabelsReadFromAfar();
    void designedAndSmallerSizesKeepTheDesignedLengths();
};

void TestPictureLayout::overlaysNeverOverlap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("legend");
    QTest::addColumn<OverlaySettings::Corner>("corner");
    QTest::addColumn<bool>("inset");
    const QList<QSize> sizes = {{810, 683}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    for (const QSize &size : sizes) {
        const QString s = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        using C = OverlaySettings::Corner;
        QTest::newRow(qPrintable(s + " colour bar, top right")) << size << false << C::TopRight << false;
        QTest::newRow(qPrintable(s + " colour bar, top left")) << size << false << C::TopLeft << false;
        QTest::newRow(qPrintable(s + " legend, bottom left")) << size << true << C::BottomLeft << false;
        QTest::newRow(qPrintable(s + " legend, bottom right")) << size << true << C::BottomRight << false;
        QTest::newRow(qPrintable(s + " colour bar below the inset")) << size << false << C::TopRight << true;
        QTest::newRow(qPrintable(s + " legend beside the inset")) << size << true << C::BottomRight << true;
    }
}

void TestPictureLayout::overlaysNeverOverlap()
{
    QFETCH(QSize, size);
    QFETCH(bool, legend);
    QFETCH(OverlaySettings::Corner, corner);
    QFETCH(bool, inset);
    // The panel's inset, at the top right a quarter of the width wide.
    const QRect square = InsetMap(float(size.width()), PanelTexts().insetParameters()).square().toAlignedRect();
    OverlaySettings settings;
    settings.title = LongTitle;
    settings.timeFormat = QStringLiteral("t = %.3f s");
    settings.dt = 0.001;
    settings.corner = corner;
    settings.legend = legend;
    PictureOverlays overlays(settings, size, 0, 1, inset ? std::optional(square) : std::nullopt);
    if (legend)
        overlays.setEntries({{"/data/beam-a.dat", 0x0000FF}, {"/data/beam-b.dat", 0x00FF00}, {"/data/c.dat", 0xFF}});
    else
        overlays.setScale({"speed", ColourMap(), 0, 3});
    QCOMPARE(overlays.leftOut(), PictureOverlays::LeftOut::Nothing);

    std::vector<Named> drawn = overlayBoxes(overlays, size);
    QCOMPARE(drawn.size(), std::size_t(3)); // title, time, key
    if (inset)
        drawn.push_back({QStringLiteral("inset"), square});
    const std::vector<Named> labels = labelInks(size);
    QVERIFY(labels.size() >= 8);
    const QRect picture(QPoint(0, 0), size);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        QVERIFY2(picture.contains(drawn[i].box), qPrintable(name(drawn[i])));
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            QVERIFY2(!drawn[i].box.intersects(drawn[j].box), qPrintable(name(drawn[i]) + " meets " + name(drawn[j])));
        for (const Named &label : labels)
            QVERIFY2(!drawn[i].box.intersects(label.box), qPrintable(name(drawn[i]) + " meets " + name(label)));
    }
    // The title moved, not dropped: it still starts with its first words.
    QVERIFY(overlays.marginTexts(800).front().text.startsWith(LongTitle.left(12)));

    // Without a time label to move past, the title still keeps off the inset.
    if (inset) {
        settings.timeFormat.clear();
        const PictureOverlays titleOnly(settings, size, 0, 1, square);
        const std::vector<Named> alone = overlayBoxes(titleOnly, size);
        QCOMPARE(alone.size(), std::size_t(1));
        QVERIFY2(!alone.front().box.intersects(square), qPrintable(name(alone.front())));
    }
}

void TestPictureLayout::fullHdLabelsReadFromAfar()
{
    const QSize size(1920, 1080);
    const QFont font = PlotFrame::labelFont(size);
    QVERIFY2(font.pixelSize() >= 22, qPrintable(QString::number(font.pixelSize())));
    QVERIFY(QFontMetrics(font).height() >= 22);

    // The frame as drawn: its axes moved in with the labels, which hang
    // below the x axis wholly on the picture.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PlotFrame::paint(painter, size, PanelTexts(), false, PlotFrame::Strokes::OnPixels);
    painter.end();
    const int offset = AxisTicks::axisOffset(size);
    QCOMPARE(offset, 24);
    QCOMPARE(image.pixel(size.width() / 2, size.height() - offset), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(offset, size.height() / 2), qRgb(0, 0, 0));
    const std::vector<Named> labels = labelInks(size);
    for (const Named &l : labels) {
        QVERIFY2(l.box.height() >= 16, qPrintable(name(l))); // a digit's ink in a 26-pixel face
        if (l.box.top() > size.height() - offset)
            QVERIFY2(l.box.bottom() < size.height(), qPrintable(name(l)));
    }
}

void TestPictureLayout::designedAndSmallerSizesKeepTheDesignedLengths()
{
    for (const QSize size : {QSize(810, 683), QSize(640, 480), QSize(200, 683)}) {
        const PictureLayout layout(size);
        QCOMPARE(layout.factor(), 1.0);
        for (int length : {1, 2, 4, 10, 50, 128})
            QCOMPARE(layout.scaled(length), length);
        QCOMPARE(layout.labelFont().pixelSize(), 11);
    }
    QCOMPARE(PictureLayout(QSize(3840, 2160)).labelFont().pixelSize(), 52);
    // A tall picture scales by its height.
    QCOMPARE(PictureLayout(QSize(810, 1366)).scaled(10), 20);
}

VELLISK_TEST_MAIN(TestPictureLayout)

} // namespace tst_picturelayout

#include "tst_picturelayout.moc"
