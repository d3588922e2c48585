// The plot frame as drawn on the picture: white field, sphere circle, inset
// circle, axes and labels, and what is left on the picture when a field fails.

#include "TestProgram.h"
#include "PanelTexts.h"
#include "PictureSurface.h"
#include "PlotFrame.h"
#include "VelliskError.h"

#include <QTest>

namespace tst_plotframe {

class TestPlotFrame : public QObject
{
    Q_OBJECT

private slots:
    void initialFrame();
    void labels();
    void insetCircle_data();
    void insetCircle();
    void otherPictureSizes_data();
    void otherPictureSizes();
    void failedFields_data();
    void failedFields();
    void farOffGeometryIsNotDrawn_data();
    void farOffGeometryIsNotDrawn();
};

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Black = 0xFF000000;

QRgb at(const PictureSurface &s, int x, int y)
{
    return s.image().pixel(x, y);
}

bool isDark(QRgb c)
{
    return qGray(c) < 128;
}

// The smallest rectangle holding every pixel of one colour inside an area,
// or a null rectangle when there is none.
QRect boundsOf(const PictureSurface &s, QRgb colour, QRect area = QRect())
{
    if (area.isNull())
        area = s.image().rect();
    area &= s.image().rect();
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (at(s, x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

int countOf(const PictureSurface &s, QRgb colour, const QRect &area)
{
    int n = 0;
    const QRect a = area & s.image().rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += at(s, x, y) == colour;
    return n;
}

bool anyDark(const PictureSurface &s, const QRect &area)
{
    const QRect a = area & s.image().rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (isDark(at(s, x, y)))
                return true;
    return false;
}

// A picture with something on it already, so that the frame's white fill shows.
void makeDirty(PictureSurface &s) { s.fill(Qt::red); }

QString drawFrame(PictureSurface &s, const PanelTexts &texts, bool insetOn)
{
    try {
        PlotFrame::draw(s, texts, insetOn);
    } catch (const VelliskError &e) {
        return e.message();
    }
    return QString();
}

void setField(PanelTexts &t, const QString &name, const QString &text)
{
    QString *const fields[] = {&t.XSLEdit, &t.XELEdit, &t.YSLEdit,  &t.YELEdit,  &t.SXEdit,   &t.SYEdit,   &t.SREdit,
                               &t.LXEdit,  &t.LYEdit,  &t.SLEdit,   &t.LXSLEdit, &t.LXELEdit, &t.LYSLEdit, &t.LYELEdit};
    const char *names[] = {"XSLEdit", "XELEdit", "YSLEdit",  "YELEdit",  "SXEdit",   "SYEdit",   "SREdit",
                           "LXEdit",  "LYEdit",  "SLEdit",   "LXSLEdit", "LXELEdit", "LYSLEdit", "LYELEdit"};
    for (int i = 0; i < 14; ++i)
        if (name == QLatin1String(names[i])) {
            *fields[i] = text;
            return;
        }
    QFAIL(qPrintable("unknown field " + name));
}

// Edits written "Field=text", applied in order.
PanelTexts textsWith(const QStringList &edits)
{
    PanelTexts t;
    for (const QString &e : edits) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        setField(t, e.left(eq), e.mid(eq + 1));
    }
    return t;
}

// The initial sphere's outline, right and bottom edges of its box excluded.
const QRect SphereOutline(QPoint(381, 473), QPoint(427, 519));
const QRect InsetCircleOutline(QPoint(643, 36), QPoint(772, 165));
const QRect InsetSquare(QPoint(607, 0), QPoint(809, 202));

} // namespace

void TestPlotFrame::initialFrame()
{
    PictureSurface s;
    makeDirty(s);
    QCOMPARE(drawFrame(s, PanelTexts(), false), QString());

    // Axes: column 10 from row 10 down to 672, row 673 from column 10 to the
    // right edge; their end points are left out.
    for (int y = 10; y <= 672; ++y)
        QCOMPARE(at(s, 10, y), Black);
    for (int x = 10; x < 810; ++x)
        QCOMPARE(at(s, x, 673), Black);
    QCOMPARE(at(s, 10, 9), White);

    // The sphere's outline touches every side of its box, inside it.
    QCOMPARE(boundsOf(s, Blue), SphereOutline);
    QCOMPARE(at(s, 404, 496), White); // it is an outline, not a disc
    const int outline = countOf(s, Blue, SphereOutline);
    QVERIFY2(outline > 120 && outline < 200, qPrintable(QString::number(outline)));

    // Right of the labels and above the x axis, nothing but the white field
    // and the sphere.
    const QRect field(QPoint(30, 0), QPoint(809, 672));
    QCOMPARE(countOf(s, White, field) + outline, field.width() * field.height());
}

void TestPlotFrame::labels()
{
    PictureSurface s;
    makeDirty(s);
    QCOMPARE(drawFrame(s, PanelTexts(), false), QString());

    // Each label starts at its place: text right of and below the corner,
    // blank just before it.
    const int columns[] = {68, 142, 215, 289, 363, 436, 510, 584, 657, 731, 805};
    const int rows[] = {615, 553, 491, 429, 367, 305, 243, 181, 119, 57, -5};
    for (int i = 0; i < 11; ++i) {
        const QByteArray label = QByteArray::number(i + 1);
        QVERIFY2(anyDark(s, QRect(columns[i], 674, 25, 9)), label);
        QVERIFY2(!anyDark(s, QRect(columns[i] - 30, 674, 30, 9)), label);
        QVERIFY2(anyDark(s, QRect(5, rows[i], 25, 14)), label);
        if (i < 10)
            QVERIFY2(!anyDark(s, QRect(0, rows[i] - 30, 10, 30)), label);
    }
    QVERIFY(!anyDark(s, QRect(0, 0, 5, 673))); // nothing left of column 5
}

void TestPlotFrame::insetCircle_data()
{
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<QRect>("outline");

    QTest::newRow("inset on") << true << InsetCircleOutline;
    QTest::newRow("inset off") << false << QRect();
}

void TestPlotFrame::insetCircle()
{
    QFETCH(bool, insetOn);
    QFETCH(QRect, outline);
    PictureSurface s;
    makeDirty(s);
    QCOMPARE(drawFrame(s, PanelTexts(), insetOn), QString());
    QCOMPARE(boundsOf(s, Blue, InsetSquare), outline);
    // The square itself gets no border: only the circle is blue there.
    if (insetOn)
        QCOMPARE(countOf(s, White, InsetSquare) + countOf(s, Blue, InsetSquare),
                 InsetSquare.width() * InsetSquare.height());
    QCOMPARE(boundsOf(s, Blue, QRect(0, 300, 810, 383)), SphereOutline);
}

void TestPlotFrame::otherPictureSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("sphere");
    QTest::addColumn<QRect>("insetCircle");

    // The inset is measured in picture widths: a lower picture keeps it where
    // it was, a narrower one moves and shrinks it both ways.
    QTest::newRow("lower") << QSize(810, 400) << QRect(QPoint(381, 267), QPoint(427, 313)) << InsetCircleOutline;
    QTest::newRow("narrower") << QSize(405, 683) << QRect(QPoint(190, 484), QPoint(213, 507))
                              << QRect(QPoint(321, 18), QPoint(385, 82));
}

void TestPlotFrame::otherPictureSizes()
{
    QFETCH(QSize, size);
    QFETCH(QRect, sphere);
    QFETCH(QRect, insetCircle);
    PictureSurface s(size);
    makeDirty(s);
    QCOMPARE(drawFrame(s, PanelTexts(), true), QString());
    QCOMPARE(boundsOf(s, Blue, QRect(0, sphere.top() - 5, size.width(), size.height())), sphere);
    QCOMPARE(boundsOf(s, Blue, QRect(0, 0, size.width(), insetCircle.bottom() + 2)), insetCircle);
    const int axisRow = size.height() - 10;
    QCOMPARE(at(s, 10, axisRow - 1), Black);
    QCOMPARE(at(s, size.width() - 1, axisRow), Black);
    QCOMPARE(at(s, size.width() / 2, axisRow - 1), White);
}

void TestPlotFrame::failedFields_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("sphereDrawn");

    const QString notFloat = QStringLiteral("'%1' is not a valid floating point value");
    const QString divZero = QStringLiteral("Division by zero");

    // The inset's placement is parsed before anything is drawn, inset shown or not.
    QTest::newRow("LYEdit empty") << QStringList{"LYEdit="} << false << notFloat.arg("") << false;
    QTest::newRow("SLEdit lone minus") << QStringList{"SLEdit=-"} << false << notFloat.arg("-") << false;
    QTest::newRow("LXEdit two points") << QStringList{"LXEdit=0..7"} << false << notFloat.arg("0..7") << false;
    QTest::newRow("LYEdit before SLEdit before LXEdit")
        << QStringList{"LXEdit=a", "SLEdit=b", "LYEdit=c"} << false << notFloat.arg("c") << false;
    QTest::newRow("SLEdit before LXEdit") << QStringList{"LXEdit=a", "SLEdit=b"} << false << notFloat.arg("b") << false;
    QTest::newRow("placement before ranges")
        << QStringList{"XSLEdit=a", "LXEdit=b"} << false << notFloat.arg("b") << false;

    QTest::newRow("XSLEdit") << QStringList{"XSLEdit=x"} << false << notFloat.arg("x") << false;
    QTest::newRow("XELEdit") << QStringList{"XELEdit=1,3"} << false << notFloat.arg("1,3") << false;
    QTest::newRow("YSLEdit") << QStringList{"YSLEdit=."} << false << notFloat.arg(".") << false;
    QTest::newRow("YELEdit") << QStringList{"YELEdit=1e"} << false << notFloat.arg("1e") << false;
    QTest::newRow("ranges before the sphere")
        << QStringList{"SREdit=a", "YELEdit=b"} << false << notFloat.arg("b") << false;
    QTest::newRow("SREdit") << QStringList{"SREdit=r"} << false << notFloat.arg("r") << false;
    QTest::newRow("radius before centre") << QStringList{"SXEdit=a", "SREdit=b"} << false << notFloat.arg("b") << false;
    QTest::newRow("SXEdit before SYEdit") << QStringList{"SYEdit=a", "SXEdit=b"} << false << notFloat.arg("b") << false;
    QTest::newRow("SYEdit") << QStringList{"SYEdit=y"} << false << notFloat.arg("y") << false;
    QTest::newRow("equal x ends") << QStringList{"XELEdit=0.2"} << false << divZero << false;
    QTest::newRow("equal y ends") << QStringList{"YSLEdit=1.3"} << false << divZero << false;
    QTest::newRow("x scale before the sphere")
        << QStringList{"XELEdit=0.2", "SREdit=r"} << false << divZero << false;

    // The inset's window is parsed after the sphere is drawn, and only with the inset on.
    QTest::newRow("LXSLEdit, inset on") << QStringList{"LXSLEdit=q"} << true << notFloat.arg("q") << true;
    QTest::newRow("LYELEdit, inset on") << QStringList{"LYELEdit="} << true << notFloat.arg("") << true;
    QTest::newRow("equal inset x ends, inset on") << QStringList{"LXELEdit=0.7"} << true << divZero << true;
    QTest::newRow("equal inset y ends, inset on") << QStringList{"LYSLEdit=0.55"} << true << divZero << true;
    QTest::newRow("inset x ends before y ends")
        << QStringList{"LYELEdit=x", "LXELEdit=y"} << true << notFloat.arg("y") << true;
    QTest::newRow("LXSLEdit, inset off") << QStringList{"LXSLEdit=q"} << false << QString() << true;
    QTest::newRow("equal inset ends, inset off")
        << QStringList{"LXELEdit=0.7", "LYSLEdit=0.55"} << false << QString() << true;
}

void TestPlotFrame::failedFields()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, insetOn);
    QFETCH(QString, message);
    QFETCH(bool, sphereDrawn);

    PictureSurface s;
    makeDirty(s);
    QCOMPARE(drawFrame(s, textsWith(edits), insetOn), message);

    const int all = s.width() * s.height();
    const int blue = countOf(s, Blue, s.image().rect());
    const int white = countOf(s, White, s.image().rect());
    if (!sphereDrawn) {
        QCOMPARE(white, all);
        return;
    }
    QCOMPARE(boundsOf(s, Blue), SphereOutline);
    if (message.isEmpty()) {
        QCOMPARE(at(s, 10, 300), Black); // the rest of the frame follows
    } else {
        QCOMPARE(blue + white, all); // nothing after the sphere
    }
}

void TestPlotFrame::farOffGeometryIsNotDrawn_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<bool>("xLabelsShown");

    // Pixel positions beyond the 32-bit range lie far off the picture; they
    // must not be drawn as if they were at its edge.
    QTest::newRow("sphere centre far to the right") << QStringList{"SXEdit=3e6"} << true << true;
    QTest::newRow("sphere centre far above") << QStringList{"SYEdit=-4e6"} << true << true;
    // The frame's own x labels lie beyond the 32-bit range here; labels at
    // steps of the range's own size stand in for them, on the picture.
    QTest::newRow("x range a hair wide") << QStringList{"XELEdit=0.20000002"} << false << true;
}

void TestPlotFrame::farOffGeometryIsNotDrawn()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, insetOn);
    QFETCH(bool, xLabelsShown);

    PictureSurface s;
    makeDirty(s);
    QCOMPARE(drawFrame(s, textsWith(edits), insetOn), QString());
    QCOMPARE(boundsOf(s, Blue), QRect());
    QCOMPARE(anyDark(s, QRect(0, 674, 810, 9)), xLabelsShown);
    QCOMPARE(at(s, 10, 300), Black);
    QVERIFY(anyDark(s, QRect(5, 615, 25, 14))); // the y labels stay
}

VELLISK_TEST_MAIN(TestPlotFrame)

} // namespace tst_plotframe

#include "tst_plotframe.moc"
