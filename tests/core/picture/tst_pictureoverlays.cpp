// What is drawn over the picture: the time label's text at known steps with
// a first step and a stride, its bad formats; the colour bar inside the
// picture and off the inset in every corner, its labels in its range and
// its ends in the map's end colours; the legend's entries and "… and N
// more"; and nothing at all, not even a copy, when nothing is asked for.

#include "TestProgram.h"
#include "InsetMap.h"
#include "PictureOverlays.h"
#include "VelliskError.h"

#include <QTest>

namespace tst_pictureoverlays {

namespace {

// The size the overlays are laid out for in most tests. An image painted on has to have it too, as
// the boxes are in its pixels.
constexpr QSize Picture(810, 683);

// The inset's square at each corner of the picture, a quarter wide.
QRect insetAt(OverlaySettings::Corner corner)
{
    // Whole-number division: 810 / 4 gives a side of 202. At the bottom right the square then
    // starts at 810 - 202 = 608 and 683 - 202 = 481, flush with both edges.
    const int side = Picture.width() / 4;
    const bool right = corner == OverlaySettings::Corner::TopRight || corner == OverlaySettings::Corner::BottomRight;
    const bool top = corner == OverlaySettings::Corner::TopRight || corner == OverlaySettings::Corner::TopLeft;
    return QRect(right ? Picture.width() - side : 0, top ? 0 : Picture.height() - side, side, side);
}

// RGB32 pixels read back with an alpha of 0xFF, which is why the tests can compare them with full
// values such as 0xFFFFFFFF.
QImage whitePicture()
{
    QImage picture(Picture, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

} // namespace

// The tests build a PictureOverlays from settings, a picture size, the first step, the stride and
// perhaps an inset, then give it what its key shows: setScale for a colour bar, setEntries for a
// legend. Some read the laid-out boxes and texts, others paint and look at pixels. The layout must
// be asked for after the setter, since that decides which key there is.
class TestPictureOverlays : public QObject
{
    Q_OBJECT

private slots:
    void timeLabelText_data();
    void timeLabelText();
    void badTimeFormats_data();
    void badTimeFormats();
    void colourBarStaysInsideAndOffTheInset_data();
    void colourBarStaysInsideAndOffTheInset();
    void colourBarLabelsReadTheRange_data();
    void colourBarLabelsReadTheRange();
    void colourBarEndsAreTheMapEnds_data();
    void colourBarEndsAreTheMapEnds();
    void legendEntries_data();
    void legendEntries();
    void aKeyWithoutRoomIsLeftOut_data();
    void aKeyWithoutRoomIsLeftOut();
    void nothingAskedLeavesThePicture();
    void titleAndTimeAreDrawnInTheTopMargin();
    void aPartIsThatPartOfTheWhole_data();
    void aPartIsThatPartOfTheWhole();
};

// The time shown is (firstStep + step × stride) × dt, put through the format. The rows vary one
// part of this at a time where they can.
void TestPictureOverlays::timeLabelText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("firstStep");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");

    QTest::newRow("first step") << "t = %.3f s" << 0.001 << 0 << 1 << 0 << "t = 0.000 s";
    QTest::newRow("last step") << "t = %.3f s" << 0.001 << 0 << 1 << 800 << "t = 0.800 s";
    // Step 10 shows point 100 + 10 × 4 = 140.
    QTest::newRow("first step and stride") << "%.2f" << 0.5 << 100 << 4 << 10 << "70.00";
    QTest::newRow("plain f is six decimals") << "%f" << 0.25 << 0 << 1 << 3 << "0.750000";
    QTest::newRow("g drops trailing zeros") << "time %g" << 0.5 << 0 << 1 << 4 << "time 2";
    // Point 1000 + 234 = 1234 gives 1.234, and %.3g keeps three significant digits, not three
    // decimals.
    QTest::newRow("g with precision") << "%.3g ms" << 0.001 << 1000 << 1 << 234 << "1.23 ms";
    // As in C, a precision of 0 counts as 1 for g. With one digit, 37 has an exponent too large
    // for plain notation and rounds to 4e+01.
    QTest::newRow("g of precision 0 is one digit") << "%.0g" << 1.0 << 0 << 1 << 37 << "4e+01";
    QTest::newRow("e") << "%e" << 2.0 << 0 << 1 << 60 << "1.200000e+02";
    // The stride counts here as well: 400 × 2 = 800 points of 1e-9 make 8e-07.
    QTest::newRow("e with precision") << "[%.2e]" << 1e-9 << 0 << 2 << 400 << "[8.00e-07]";
    // A doubled percent sign is text and does not count as a placeholder, so this format still has
    // exactly one.
    QTest::newRow("percent signs around it") << "%% done: %.1f%%" << 0.125 << 0 << 1 << 800 << "% done: 100.0%";
    QTest::newRow("not latin") << "时间 %.1f 秒" << 0.1 << 0 << 1 << 15 << "时间 1.5 秒";
}

void TestPictureOverlays::timeLabelText()
{
    QFETCH(QString, format);
    QFETCH(double, dt);
    QFETCH(int, firstStep);
    QFETCH(int, stride);
    QFETCH(int, step);
    QFETCH(QString, text);
    // An empty optional means the format is good. Checked first, so a refused format fails here
    // and not as an exception from the constructor below.
    QVERIFY(!TimeLabel::problemWith(format));
    OverlaySettings settings;
    settings.timeFormat = format;
    settings.dt = dt;
    const PictureOverlays overlays(settings, Picture, firstStep, stride);
    QCOMPARE(overlays.timeText(step), text);
    // No drawing shown, no time.
    QCOMPARE(overlays.timeText(-1), QString());
}

void TestPictureOverlays::badTimeFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("problem");
    // QString::arg replaces numbered markers alone, so %1 takes the offending piece while %f, %.Nf
    // and %% in the same text stay as they are.
    const QString notOne = "'%1' is not a number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne) or %% (a percent sign)";
    QTest::newRow("no placeholder") << "t = s" << "'t = s' holds no number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne)";
    QTest::newRow("only percent signs") << "100%%" << "'100%%' holds no number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne)";
    QTest::newRow("two placeholders") << "%f%g" << "'%f%g' holds 2 number placeholders; one is allowed";
    QTest::newRow("integer") << "%d" << notOne.arg("%d");
    QTest::newRow("string") << "a %s" << notOne.arg("%s");
    // In C's printf, %n stores a count through a pointer instead of printing. It is refused even
    // with a good %f after it.
    QTest::newRow("write count") << "%n%f" << notOne.arg("%n");
    // The message quotes the format up to and including the first character that does not fit: the
    // 8 here, so the .3f behind it is not quoted.
    QTest::newRow("width") << "%8.3f" << notOne.arg("%8");
    QTest::newRow("flag") << "%-f" << notOne.arg("%-");
    QTest::newRow("long double") << "%Lf" << notOne.arg("%L");
    QTest::newRow("capital letter") << "%E" << notOne.arg("%E");
    QTest::newRow("dot without digits") << "%.e" << notOne.arg("%.e");
    // The digits are read to their end before the refusal, so the message quotes the whole piece.
    // Three digits are a malformed placeholder, while 18 in the next row is well formed and gets a
    // message about its size.
    QTest::newRow("three digits") << "%.100f" << notOne.arg("%.100f");
    QTest::newRow("precision above 17") << "%.18g" << "'%.18g': at most 17 decimals";
    // The good %f at the start does not excuse the lone sign at the end, which is quoted by
    // itself.
    QTest::newRow("percent at the end") << "%f %" << notOne.arg("%");
    QTest::newRow("empty precision at the end") << "%." << notOne.arg("%.");
}

void TestPictureOverlays::badTimeFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, problem);
    // With value_or a format that is wrongly accepted shows up as an empty text in the comparison,
    // where dereferencing the empty optional would be undefined.
    QCOMPARE(TimeLabel::problemWith(format).value_or(QString()), problem);
    OverlaySettings settings;
    settings.timeFormat = format;
    try {
        // The constructor itself has to throw, with the same words as problemWith. If it returns,
        // QFAIL ends the slot.
        PictureOverlays overlays(settings, Picture);
        QFAIL("a bad format was taken");
    } catch (const VelliskError &e) {
        QCOMPARE(e.message(), problem);
    }
}

void TestPictureOverlays::colourBarStaysInsideAndOffTheInset_data()
{
    QTest::addColumn<OverlaySettings::Corner>("corner");
    QTest::addColumn<OverlaySettings::Corner>("insetCorner");
    QTest::addColumn<bool>("title");
    using C = OverlaySettings::Corner;
    // Paired with itself this gives 4 × 4 = 16 rows. The title is set in the four where bar and
    // inset want the same corner, so there the bar has to avoid both.
    const std::pair<C, const char *> corners[] = {
        {C::TopRight, "top-right"}, {C::TopLeft, "top-left"}, {C::BottomRight, "bottom-right"}, {C::BottomLeft, "bottom-left"}};
    for (const auto &[corner, name] : corners) {
        for (const auto &[insetCorner, insetName] : corners)
            QTest::addRow("bar %s, inset %s", name, insetName) << corner << insetCorner << (corner == insetCorner);
    }
}

void TestPictureOverlays::colourBarStaysInsideAndOffTheInset()
{
    QFETCH(OverlaySettings::Corner, corner);
    QFETCH(OverlaySettings::Corner, insetCorner);
    QFETCH(bool, title);
    OverlaySettings settings;
    settings.corner = corner;
    if (title)
        settings.title = "A title";
    const QRect inset = insetAt(insetCorner);
    PictureOverlays overlays(settings, Picture, 0, 1, inset);
    // The range runs across 0, so a label with a minus sign may have to fit into the box too.
    overlays.setScale({"speed", ColourMap(), -0.5, 2.5});
    QVERIFY(overlays.drawsAnything());
    QVERIFY(overlays.colourBar());
    // A reference into overlays, good as long as overlays lives and its key is not set anew.
    const PictureOverlays::Key &bar = *overlays.colourBar();
    const QRect picture(QPoint(0, 0), Picture);
    QVERIFY(picture.contains(bar.box));
    QVERIFY2(!bar.box.intersects(inset), qPrintable(QString("box %1,%2 %3x%4").arg(bar.box.x()).arg(bar.box.y())
                                                        .arg(bar.box.width()).arg(bar.box.height())));
    // The quantity's name and three to five labels, each inside the box.
    QCOMPARE(bar.texts.front().text, QString("speed"));
    // The first text is the quantity's name, so three to five labels make four to six texts.
    QVERIFY(bar.texts.size() >= 1 + 3 && bar.texts.size() <= 1 + 5);
    for (const PictureOverlays::Text &t : bar.texts) {
        // Tested by the ink, the pixels the glyphs cover, and not by the text's corner alone: a
        // label too wide for the box would fail.
        QVERIFY2(bar.box.contains(t.ink), qPrintable(t.text));
        QVERIFY2(!t.ink.intersects(inset), qPrintable(t.text));
    }
    // Below the title, which stands in the top margin.
    for (const PictureOverlays::Text &t : overlays.marginTexts(0))
        QVERIFY(!t.ink.intersects(bar.box));
    // The bar stays on its side of the picture.
    const bool right = corner == OverlaySettings::Corner::TopRight || corner == OverlaySettings::Corner::BottomRight;
    // Also holds where the inset has the bar's own corner: the bar may move away from it, but its
    // centre must not cross column 405, half of 810.
    QCOMPARE(bar.box.center().x() > Picture.width() / 2, right);
}

// Labels stand at multiples of a step of 1, 2 or 5 times a power of ten, three to five of them
// within the range. The ends are labelled when they are such multiples.
void TestPictureOverlays::colourBarLabelsReadTheRange_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QStringList>("labels"); // from the bottom up
    // A step of 0.2 would give six labels, so 0.5 is taken, which gives three. Zero is written
    // bare while the others share their number of decimals.
    QTest::newRow("0 to 1") << 0.0 << 1.0 << QStringList{"0", "0.5", "1.0"};
    QTest::newRow("steps") << 0.0 << 800.0 << QStringList{"0", "200", "400", "600", "800"};
    // A step of 5 meets the range at 0, 5 and 10; -5 lies below -3.7 and 15 above 12.1, so neither
    // end has a label.
    QTest::newRow("across 0") << -3.7 << 12.1 << QStringList{"0", "5", "10"};
    // A step of 1e-06 gives five labels, where 2e-06 would give two.
    QTest::newRow("tiny") << 1e-6 << 5e-6 << QStringList{"1e-06", "2e-06", "3e-06", "4e-06", "5e-06"};
    QTest::newRow("huge") << 0.0 << 3e6 << QStringList{"0", "1e+06", "2e+06", "3e+06"};
    // No step of 1, 2 or 5 gives three to five: the ends and the middle,
    // with the digits that tell them apart.
    QTest::newRow("six or two") << 2.74 << 3.92 << QStringList{"2.74", "3.33", "3.92"};
    // A step of 0.00005 fits three times. The labels need five decimals, or neighbours would read
    // the same.
    QTest::newRow("narrow") << 0.12345 << 0.12359 << QStringList{"0.12345", "0.12350", "0.12355"};
    // A range without width has no step to divide it; one label stands for it, the exception to
    // three to five.
    QTest::newRow("one value") << 4.0 << 4.0 << QStringList{"4"};
}

void TestPictureOverlays::colourBarLabelsReadTheRange()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QStringList, labels);
    PictureOverlays overlays(OverlaySettings(), Picture);
    overlays.setScale({"q", ColourMap(), low, high});
    const PictureOverlays::Key &bar = *overlays.colourBar();
    QStringList texts;
    // Rows count downwards, so rising values need falling rows. Starting from the largest int lets
    // the first label pass wherever it stands.
    int previousRow = std::numeric_limits<int>::max();
    // Starts at 1 to pass over the quantity's name, which is the first text.
    for (std::size_t i = 1; i < bar.texts.size(); ++i) {
        const PictureOverlays::Text &t = bar.texts[i];
        texts << t.text;
        // From the lowest value at the bottom up, each beside the bar's rows.
        const int row = t.ink.center().y();
        QVERIFY2(row < previousRow, qPrintable(t.text));
        // The centre of a label's ink may lie one row past either end of the bar, as centres fall
        // on whole pixels.
        QVERIFY(row >= bar.bar.top() - 1 && row <= bar.bar.bottom() + 1);
        previousRow = row;
    }
    QCOMPARE(texts, labels);
}

void TestPictureOverlays::colourBarEndsAreTheMapEnds_data()
{
    QTest::addColumn<ColourMap::Name>("map");
    QTest::addColumn<OverlaySettings::Corner>("corner");
    QTest::newRow("viridis, top right") << ColourMap::Name::Viridis << OverlaySettings::Corner::TopRight;
    QTest::newRow("cool-warm, bottom left") << ColourMap::Name::CoolWarm << OverlaySettings::Corner::BottomLeft;
    QTest::newRow("grey, top left") << ColourMap::Name::Grey << OverlaySettings::Corner::TopLeft;
}

void TestPictureOverlays::colourBarEndsAreTheMapEnds()
{
    QFETCH(ColourMap::Name, map);
    QFETCH(OverlaySettings::Corner, corner);
    OverlaySettings settings;
    settings.corner = corner;
    PictureOverlays overlays(settings, Picture);
    const ColourMap colours(map);
    overlays.setScale({"z", colours, 10, 20});
    QImage picture = whitePicture();
    // The step makes no difference here: no time format is set, so the key is the one thing to
    // paint.
    overlays.paint(picture, 5);
    const QRect bar = overlays.colourBar()->bar;
    // The high end is at the top. Both end rows have to hold the map's last and first entry
    // unmixed over the bar's full width, so the frame must lie outside bar.
    for (int x = bar.left(); x <= bar.right(); ++x) {
        QCOMPARE(picture.pixel(x, bar.top()), toRgb(colours.entry(255)));
        QCOMPARE(picture.pixel(x, bar.bottom()), toRgb(colours.entry(0)));
    }
    // Framed in black, and nothing painted outside the key.
    QCOMPARE(picture.pixel(bar.left() - 1, bar.top() - 1), 0xFF000000u);
    const QRect box = overlays.colourBar()->box;
    // The picture began all white, so any other colour outside the box was painted there by the
    // overlays.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!box.contains(x, y) && picture.pixel(x, y) != 0xFFFFFFFFu)
                QFAIL(qPrintable(QString("pixel %1,%2 painted outside the colour bar").arg(x).arg(y)));
        }
    }
    // With neither title nor time the area is the key's box exactly. A smaller area would miss
    // painted pixels, a larger one would claim untouched ones.
    QCOMPARE(overlays.area(), QRegion(box));
}

// Up to 16 files are named. From 17 on a last line counts the rest: 17 - 16 = 1, 40 - 16 = 24.
void TestPictureOverlays::legendEntries_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("named");
    QTest::addColumn<QString>("more");
    QTest::newRow("three") << 3 << 3 << QString();
    QTest::newRow("sixteen") << 16 << 16 << QString();
    QTest::newRow("seventeen") << 17 << 16 << QString("… and 1 more");
    QTest::newRow("forty") << 40 << 16 << QString("… and 24 more");
}

void TestPictureOverlays::legendEntries()
{
    QFETCH(int, files);
    QFETCH(int, named);
    QFETCH(QString, more);
    OverlaySettings settings;
    settings.legend = true;
    settings.corner = OverlaySettings::Corner::BottomRight;
    const QRect inset = insetAt(OverlaySettings::Corner::BottomRight);
    PictureOverlays overlays(settings, Picture, 0, 1, inset);
    std::vector<PictureOverlays::Entry> entries;
    // The files are spread over three folders, run 0 to run 2, and the legend must show the name
    // without its folder. The number is padded to three digits: file 7 is beam-007.dat.
    for (int i = 0; i < files; ++i)
        entries.push_back({QString("/data/run %1/beam-%2.dat").arg(i % 3).arg(i, 3, 10, QChar('0')), paletteColour(i)});
    overlays.setEntries(entries);
    QVERIFY(overlays.legend());
    QVERIFY(!overlays.colourBar());
    const PictureOverlays::Key &legend = *overlays.legend();
    QCOMPARE(int(legend.swatches.size()), named);
    // The line for the rest is a text without a swatch, so texts can be one longer than swatches.
    // Up to named, the two lists run side by side by index.
    QCOMPARE(int(legend.texts.size()), named + (more.isEmpty() ? 0 : 1));
    for (int i = 0; i < named; ++i)
        QCOMPARE(legend.texts[std::size_t(i)].text, QString("beam-%1.dat").arg(i, 3, 10, QChar('0')));
    if (!more.isEmpty())
        QCOMPARE(legend.texts.back().text, more);
    QVERIFY(QRect(QPoint(0, 0), Picture).contains(legend.box));
    QVERIFY(!legend.box.intersects(inset));

    // Each swatch in its file's colour, inside the legend's box.
    QImage picture = whitePicture();
    overlays.paint(picture, 0);
    for (int i = 0; i < named; ++i) {
        const QRect s = legend.swatches[std::size_t(i)];
        QVERIFY(legend.box.contains(s));
        // Read at the swatch's centre, away from whatever may be drawn at its edge.
        QCOMPARE(picture.pixel(s.center()), toRgb(paletteColour(i)));
    }

    // Colour that shows a quantity has a colour bar, not a legend.
    overlays.setScale({"step", ColourMap(), 0, 800});
    QVERIFY(!overlays.legend());
    QVERIFY(overlays.colourBar());
}

// A key with no room wholly on the picture and off the inset is not drawn
// at all (cut by the edge or over the inset it would mislead), and says so.
void TestPictureOverlays::aKeyWithoutRoomIsLeftOut_data()
{
    QTest::addColumn<bool>("legend");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("inset");
    QTest::addColumn<QString>("text");
    // 810 by 810 covers the whole 810 by 683 picture, so no corner has free space.
    const QRect whole(QPoint(0, 0), QSize(810, 810));
    QTest::newRow("colour bar, inset over the picture")
        << false << Picture << whole << "The colour bar is left out: it has no room on the picture beside the inset";
    QTest::newRow("legend, inset over the picture")
        << true << Picture << whole << "The legend is left out: it has no room on the picture beside the inset";
    // No inset here, so the reason given must not mention one.
    QTest::newRow("colour bar, picture too small")
        << false << QSize(60, 60) << QRect() << "The colour bar is left out: it has no room on the picture";
}

void TestPictureOverlays::aKeyWithoutRoomIsLeftOut()
{
    QFETCH(bool, legend);
    QFETCH(QSize, picture);
    QFETCH(QRect, inset);
    QFETCH(QString, text);
    OverlaySettings settings;
    settings.legend = legend;
    // A null rectangle in the row stands for no inset and becomes an empty optional. Passing it on
    // as a rectangle would count as an inset, and the text for the small picture would be another.
    PictureOverlays overlays(settings, picture, 0, 1, inset.isNull() ? std::nullopt : std::optional(inset));
    if (legend)
        overlays.setEntries({{"a.dat", paletteColour(0)}, {"b.dat", paletteColour(1)}});
    else
        overlays.setScale({"step", ColourMap(), 0, 800});
    QVERIFY(!overlays.colourBar());
    QVERIFY(!overlays.legend());
    // The reason is kept after the layout, so that a caller can report it; which key it names
    // depends on the setter called above.
    QCOMPARE(overlays.leftOut(), legend ? PictureOverlays::LeftOut::Legend : PictureOverlays::LeftOut::ColourBar);
    QCOMPARE(overlays.leftOutText(), text);
    // Neither title nor time is set, so once the key is left out nothing remains to draw.
    QVERIFY(!overlays.drawsAnything());
}

void TestPictureOverlays::nothingAskedLeavesThePicture()
{
    // QImage shares its pixels between copies until one is written to. Equal constBits() addresses
    // therefore show that over() handed back the same pixels; constBits() does not detach, as
    // bits() would.
    const QImage picture = whitePicture();
    // A corner or a legend asked for with nothing to key draws nothing.
    OverlaySettings keyed;
    // Neither setEntries nor setScale is called for this one, so the settings ask for a key that
    // has no content.
    keyed.corner = OverlaySettings::Corner::BottomLeft;
    keyed.legend = true;
    for (const PictureOverlays &overlays : {PictureOverlays(), PictureOverlays(keyed, Picture)}) {
        QVERIFY(!overlays.drawsAnything());
        QVERIFY(overlays.area().isEmpty());
        // Not even copied.
        QCOMPARE(overlays.over(picture, 100).constBits(), picture.constBits());
    }
    // Colour bar "none": a quantity goes unkeyed.
    OverlaySettings none;
    // Here the scale is set, the other way round from above, and it is the corner that keeps the
    // bar from being drawn.
    none.corner = OverlaySettings::Corner::None;
    PictureOverlays overlays(none, Picture);
    overlays.setScale({"speed", ColourMap(), 0, 1});
    QVERIFY(!overlays.drawsAnything());
    QCOMPARE(overlays.over(picture, 100).constBits(), picture.constBits());
}

void TestPictureOverlays::titleAndTimeAreDrawnInTheTopMargin()
{
    OverlaySettings settings;
    settings.title = "Beam";
    settings.timeFormat = "t = %.1f";
    PictureOverlays overlays(settings, Picture);
    // A picture with a trajectory pixel everywhere: the texts stand on white.
    QImage picture(Picture, QImage::Format_RGB32);
    // Neither black nor white, so a pixel of the picture showing through behind the texts would be
    // counted as neither ink nor paper below.
    picture.fill(QColor(0x12, 0x34, 0x56));
    const QImage shown = overlays.over(picture, 42);
    QVERIFY(shown.constBits() != picture.constBits());
    QCOMPARE(picture.pixel(0, 0), qRgb(0x12, 0x34, 0x56)); // the drawing's own pixels untouched
    const std::vector<PictureOverlays::Text> texts = overlays.marginTexts(42);
    QCOMPARE(int(texts.size()), 2);
    QCOMPARE(texts[0].text, QString("Beam"));
    // Time step, first step and stride keep their defaults, with which step 42 reads as a time of
    // 42.
    QCOMPARE(texts[1].text, QString("t = 42.0"));
    for (const PictureOverlays::Text &t : texts) {
        // The texts' ink has to stay in the top 16 rows, 0 to 15.
        QVERIFY(t.ink.top() >= 0 && t.ink.bottom() < 16);
        int ink = 0;
        int paper = 0;
        for (int y = t.ink.top(); y <= t.ink.bottom(); ++y) {
            for (int x = t.ink.left(); x <= t.ink.right(); ++x) {
                // A comparison adds 1 when it holds. The two counts must make up the full area of
                // the ink box; a single grey pixel from smoothing would leave the sum short.
                ink += shown.pixel(x, y) == 0xFF000000u;
                paper += shown.pixel(x, y) == 0xFFFFFFFFu;
            }
        }
        // Black glyphs on white, and no other colour: unsmoothed.
        QVERIFY2(ink > 0 && paper > 0 && ink + paper == t.ink.width() * t.ink.height(), qPrintable(t.text));
    }
    // Below the margin the picture is as drawn.
    for (int x = 0; x < Picture.width(); ++x)
        QCOMPARE(shown.pixel(x, 40), picture.pixel(x, 40));
    // The area has to take in the time label, since that is what changes from step to step.
    QVERIFY(overlays.area().contains(texts[1].ink));
}

void TestPictureOverlays::aPartIsThatPartOfTheWhole_data()
{
    // A part placed about one of the things drawn: its corner's offset from
    // that thing's top-left, and its size.
    QTest::addColumn<QString>("around");
    QTest::addColumn<QRect>("part");
    QTest::newRow("the whole picture") << "picture" << QRect(QPoint(0, 0), Picture);
    QTest::newRow("one pixel of the title") << "picture" << QRect(3, 5, 1, 1);
    QTest::newRow("across the title and the time") << "picture" << QRect(17, 3, 233, 9);
    // Starts 7 columns left of and 5 rows above the legend's box and reaches into it, so the part
    // holds bare picture and key together.
    QTest::newRow("the legend's corner") << "legend" << QRect(-7, -5, 31, 23);
    QTest::newRow("inside the legend") << "legend" << QRect(3, 4, 40, 13);
    QTest::newRow("the colour bar's middle") << "bar" << QRect(1, 40, 25, 61);
    QTest::newRow("nothing over it") << "picture" << QRect(400, 300, 40, 40);
    // Reaches past the picture by 790 + 40 - 810 = 20 columns and 670 + 40 - 683 = 27 rows.
    // QImage::copy fills what lies outside with zeros, and overPart has to give the same there.
    QTest::newRow("over the picture's edge") << "picture" << QRect(790, 670, 40, 40);
}

// A window repaints a few rectangles at a time: each is the very pixels the
// whole picture with its overlays has there.
void TestPictureOverlays::aPartIsThatPartOfTheWhole()
{
    QFETCH(QString, around);
    QFETCH(QRect, part);
    OverlaySettings settings;
    settings.title = "Beam of ions";
    settings.timeFormat = "t = %.3f";
    settings.legend = true;
    settings.corner = OverlaySettings::Corner::BottomLeft;
    PictureOverlays withLegend(settings, Picture);
    withLegend.setEntries({{"/data/a.dat", 0x0000FF}, {"/data/b.dat", 0x00FF00}});
    // The settings still ask for a legend, but a scale gives a colour bar, so the same settings
    // serve for both keys.
    PictureOverlays withBar(settings, Picture);
    withBar.setScale({"speed", ColourMap(), 0, 3});
    // The part is moved from the offsets of its row to the place of the key it names. For
    // "picture" it stays as given.
    if (around == "legend")
        part.translate(withLegend.legend()->box.topLeft());
    if (around == "bar")
        part.translate(withBar.colourBar()->bar.topLeft());

    QImage picture(Picture, QImage::Format_RGB32);
    for (int y = 0; y < Picture.height(); ++y) {
        // Neighbouring pixels differ in red or green, so a part taken even one pixel off does not
        // match.
        for (int x = 0; x < Picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    // Both overlays are tried on each part, also on one placed about the other's key. Painting a
    // part directly must equal painting the whole and cutting it out, cut glyphs and clipped boxes
    // included.
    for (const PictureOverlays *overlays : {&withLegend, &withBar})
        QCOMPARE(overlays->overPart(picture, 417, part), overlays->over(picture, 417).copy(part));
}

VELLISK_TEST_MAIN(TestPictureOverlays)

} // namespace tst_pictureoverlays

#include "tst_pictureoverlays.moc"
