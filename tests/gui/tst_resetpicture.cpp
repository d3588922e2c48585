// The picture window's frame reset, driven through the main window's fields,
// and the picture window's show and close handlers.

#include "TestProgram.h"
#include "AppFixture.h"

#include <QTemporaryDir>
#include <QWindow>
#include <QTest>

namespace tst_resetpicture {

namespace {

// Pixels are compared by exact value, alpha included, so these colours only match fully opaque
// pixels.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Black = 0xFF000000;
// Differs from the three colours the reset paints with, so a pixel still holding it was not
// touched since the last call of dirty().
constexpr QRgb Junk = 0xFF123456;

// A QRect takes a width, so edges 381 and 428 give 47 columns, the last being 427. Edges are cut
// to whole pixels: in the moved-centre row of success_data the left edge 197.35 becomes 197 and
// the right one, 197.35 + 2 * 23.56 = 244.47, becomes 244, again 47 wide.
const QRect SphereOutline(381, 473, 47, 47);      // box (381, 473)-(428, 520)
const QRect InsetCircleOutline(643, 36, 130, 130); // box (643, 36)-(773, 166)

const QImage &picture(AppFixture &app) { return app.form2->Image1->surface().image(); }

// Callers do this last before the step under test, as an earlier reset or show would paint over
// the mark.
void dirty(AppFixture &app) { app.form2->Image1->surface().fill(Junk); }

// Bounds of the pixels of one colour, inside or outside an area.
QRect boundsOf(const QImage &image, QRgb colour, const QRect &area, bool inside = true)
{
    // Starts as a null rectangle, which a union ignores, so the first match sets the bounds alone.
    // With no match it is returned as it is and equals QRect(), the value the data rows use for
    // "no inset circle".
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour && area.contains(x, y) == inside)
                bounds |= QRect(x, y, 1, 1);
    // Only the extent is known from this: other colours may lie within the bounds, so tests that
    // need more also count pixels.
    return bounds;
}

} // namespace

// Qt Test runs each _data slot first and then its test once per row. Every run builds its own
// AppFixture, so typed fields, flags and reports do not carry over from one row to the next.
class TestResetPicture : public QObject
{
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void success_data();
    void success();
    void showingResetsOnlyAHiddenWindow();
    void failingShowEndsTheDrawing_data();
    void failingShowEndsTheDrawing();
    void closingThePictureWindow_data();
    void closingThePictureWindow();
};

void TestResetPicture::failures_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("sphereDrawn"); // else only the white field

    const QString notFloat = QStringLiteral("'%1' is not a valid floating point value.");
    const QString divZero = QStringLiteral("Division by zero.");

    // The inset's placement is read first, inset shown or not.
    QTest::newRow("LYEdit empty") << QStringList{"LYEdit="} << false << notFloat.arg("") << false;
    QTest::newRow("SLEdit lone minus") << QStringList{"SLEdit=-"} << false << notFloat.arg("-") << false;
    QTest::newRow("LXEdit two points") << QStringList{"LXEdit=1..2"} << false << notFloat.arg("1..2") << false;
    // The same failure with the inset switched on: the picture is still all white, so the
    // placement is read before the sphere is drawn in both cases.
    QTest::newRow("LXEdit, inset on") << QStringList{"LXEdit=-"} << true << notFloat.arg("-") << false;

    QTest::newRow("XSLEdit empty") << QStringList{"XSLEdit="} << false << notFloat.arg("") << false;
    QTest::newRow("YELEdit two points") << QStringList{"YELEdit=1..3"} << false << notFloat.arg("1..3") << false;
    QTest::newRow("SREdit lone minus") << QStringList{"SREdit=-"} << false << notFloat.arg("-") << false;
    QTest::newRow("SYEdit empty") << QStringList{"SYEdit="} << false << notFloat.arg("") << false;
    // The field not edited keeps its initial value, here 0.2 for the x start and, in the next row,
    // 1.3 for the y end. Each edit makes the range 0 wide, and the scale divides by that width.
    QTest::newRow("equal x ends") << QStringList{"XELEdit=0.2"} << false << divZero << false;
    QTest::newRow("equal y ends") << QStringList{"YSLEdit=1.3"} << false << divZero << false;
    // 1e-38 to 2e-38: 810 pixels over 1e-38 is beyond the floats.
    const QString overflow = QStringLiteral("Floating point overflow.");
    // The difference of the two values, 1e-38, is tiny but not zero even as a float, so these rows
    // reach the overflow and not the division by zero: 810 / 1e-38 = 8.1e40, while a float ends
    // near 3.4e38.
    const QString tiny1 = QStringLiteral("0.00000000000000000000000000000000000001");
    const QString tiny2 = QStringLiteral("0.00000000000000000000000000000000000002");
    QTest::newRow("x ends too close for a scale")
        << QStringList{"XSLEdit=" + tiny1, "XELEdit=" + tiny2} << false << overflow << false;

    // The inset's world window is read after the sphere is drawn.
    QTest::newRow("LXSLEdit empty, inset on") << QStringList{"LXSLEdit="} << true << notFloat.arg("") << true;
    QTest::newRow("LYELEdit two points, inset on")
        << QStringList{"LYELEdit=.5.5"} << true << notFloat.arg(".5.5") << true;
    QTest::newRow("equal inset x ends, inset on") << QStringList{"LXELEdit=0.7"} << true << divZero << true;
    QTest::newRow("equal inset y ends, inset on") << QStringList{"LYSLEdit=0.55"} << true << divZero << true;
    QTest::newRow("inset y ends too close for a scale, inset on")
        << QStringList{"LYSLEdit=" + tiny1, "LYELEdit=" + tiny2} << true << overflow << true;
}

void TestResetPicture::failures()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, insetOn);
    QFETCH(QString, report);
    QFETCH(bool, sphereDrawn);

    AppFixture app;
    // Only the main window is shown. Showing the picture window would run a reset of its own
    // before the one under test.
    showAndWait(app.form1.get());
    if (insetOn)
        QTest::mouseClick(app.form1->CheckBox7, Qt::LeftButton);
    // Also proves that the box starts unchecked, which the rows with the inset off rely on.
    QCOMPARE(app.form1->CheckBox7->isChecked(), insetOn);
    app.typeFields(edits);
    // Set after the typing, so that nothing the edits do to the flag or the picture can be taken
    // for the work of the reset.
    app.form1->ResetPending = 1;
    dirty(app);

    ErrorReport::guard([&] { app.form2->ResetPicture(); });

    QCOMPARE(app.reports, QStringList{report});
    // The request counts as handled even when the reset fails. The cast gives QCOMPARE an int on
    // both sides.
    QCOMPARE(int(app.form1->ResetPending), 0);
    const QImage &image = picture(app);
    const int all = image.width() * image.height();
    if (!sphereDrawn) {
        // The white field is painted before the failing value stops the reset, so no junk pixel
        // may be left either.
        QCOMPARE(AppFixture::countOf(image, White), all);
        return;
    }
    // The sphere's outline and nothing else: no inset circle, no axes.
    QCOMPARE(boundsOf(image, Blue, image.rect()), SphereOutline);
    // The bounds above cannot see other colours. White and blue adding up to the whole picture
    // rules out black axis pixels and leftover junk.
    QCOMPARE(AppFixture::countOf(image, White) + AppFixture::countOf(image, Blue), all);
}

void TestResetPicture::success_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("insetOn");
    QTest::addColumn<QRect>("sphere");
    QTest::addColumn<QRect>("insetCircle"); // none when empty

    QTest::newRow("initial fields") << QStringList() << false << SphereOutline << QRect();
    QTest::newRow("inset on") << QStringList() << true << SphereOutline << InsetCircleOutline;
    // The same empty LXSLEdit fails the reset in failures_data, where the inset is on.
    QTest::newRow("inset window not read with the inset off")
        << QStringList{"LXSLEdit=", "LYELEdit=-"} << false << SphereOutline << QRect();
    // kx = 736.36365: r = 23.563637, cl = 0.3 * kx - r = 197.34546.
    QTest::newRow("sphere centre moved") << QStringList{"SXEdit=0.5"} << false << QRect(197, 473, 47, 47) << QRect();
    // kx = 405, ky = 341.5: r = 12.96, cl = 290.79, ct = 683 - 170.75 - 12.96 = 499.29.
    QTest::newRow("other ranges") << QStringList{"XSLEdit=0", "XELEdit=2", "YSLEdit=0", "YELEdit=2"} << false
                                  << QRect(290, 499, 26, 26) << QRect();
    // Moving the inset's place does not move its circle's world position.
    QTest::newRow("inset moved left") << QStringList{"LXEdit=0.5"} << true << SphereOutline
                                      << InsetCircleOutline.translated(-202, 0);
}

void TestResetPicture::success()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, insetOn);
    QFETCH(QRect, sphere);
    QFETCH(QRect, insetCircle);

    AppFixture app;
    showAndWait(app.form1.get());
    if (insetOn)
        QTest::mouseClick(app.form1->CheckBox7, Qt::LeftButton);
    app.typeFields(edits);
    app.form1->ResetPending = 1;
    dirty(app);

    ErrorReport::guard([&] { app.form2->ResetPicture(); });

    QCOMPARE(app.reports, QStringList());
    QCOMPARE(int(app.form1->ResetPending), 0);
    const QImage &image = picture(app);
    // The scales in the data rows are worked out from this size, for example 810 / (2 - 0) = 405
    // and 683 / (2 - 0) = 341.5.
    QCOMPARE(image.size(), QSize(810, 683));
    QCOMPARE(AppFixture::countOf(image, Junk), 0);
    // The search area is two pixels wider on each side than the expected outline, so a circle
    // slightly too large or shifted shows up as different bounds.
    QCOMPARE(boundsOf(image, Blue, sphere.adjusted(-2, -2, 2, 2)), sphere);
    // The rest of the picture: any blue here must be the inset's circle, and there must be none
    // when the expected rectangle is empty.
    QCOMPARE(boundsOf(image, Blue, sphere.adjusted(-2, -2, 2, 2), false), insetCircle);
    // The axes, at fixed pixels whatever the ranges.
    for (int y = 10; y <= 673; ++y)
        QCOMPARE(image.pixel(10, y), Black);
    // Runs to the last column, 809, while the vertical axis stops at row 673, ten rows above the
    // picture's bottom edge.
    for (int x = 10; x < 810; ++x)
        QCOMPARE(image.pixel(x, 673), Black);
    // Neighbours of the axes: the vertical one starts at row 10 and is one pixel wide, and the
    // horizontal one has nothing directly above it at x = 300.
    QCOMPARE(image.pixel(10, 9), White);
    QCOMPARE(image.pixel(11, 300), White);
    QCOMPARE(image.pixel(300, 672), White);
}

void TestResetPicture::showingResetsOnlyAHiddenWindow()
{
    AppFixture app;
    QVERIFY(!app.form2->isVisible());
    dirty(app);
    showAndWait(app.form2.get());
    QCOMPARE(int(app.form1->ResetPending), 0);
    QCOMPARE(AppFixture::countOf(picture(app), Junk), 0);
    QCOMPARE(boundsOf(picture(app), Blue, picture(app).rect()), SphereOutline);

    // Shown again while visible: no reset.
    dirty(app);
    app.form1->ResetPending = 1;
    app.form2->show();
    QCOMPARE(int(app.form1->ResetPending), 1);
    // A reset begins with the white field, so no white pixel at all means that none was started.
    QCOMPARE(AppFixture::countOf(picture(app), White), 0);

    // Hidden and shown again: reset.
    app.form2->hide();
    app.form1->ResetPending = 1;
    showAndWait(app.form2.get());
    QCOMPARE(int(app.form1->ResetPending), 0);
    // The junk painted before the second show was still there when the window was hidden, so its
    // absence proves a new reset.
    QCOMPARE(AppFixture::countOf(picture(app), Junk), 0);

    // A failing reset on show is reported and the window is shown all the same.
    app.form2->hide();
    AppFixture::typeInto(app.form1->SREdit, "");
    showAndWait(app.form2.get());
    // The whole list is compared, so this also shows that the three earlier shows reported
    // nothing.
    QCOMPARE(app.reports, QStringList{"'' is not a valid floating point value."});
    QCOMPARE(int(app.form1->ResetPending), 0);
}

// A drawing that shows the hidden window fails with the show's reset: the
// error is reported once and the command ends there, nothing plotted.
void TestResetPicture::failingShowEndsTheDrawing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("加绘, two files selected") << "SpeedButton7";
    QTest::newRow("double-click on the list") << "ListView1";
    QTest::newRow("two files dropped on the picture window") << "drop";
}

void TestResetPicture::failingShowEndsTheDrawing()
{
    QFETCH(QString, command);
    // Declared before the fixture and so destroyed after it: the files exist for as long as the
    // windows do.
    QTemporaryDir dir;
    QStringList files;
    for (const char *name : {"a.dat", "b.dat"}) {
        files.append(dir.filePath(QLatin1String(name)));
        // Closed at the end of each pass by its destructor, which flushes the lines before the
        // program opens the file.
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int k = 0; k < 20; ++k)
            file.write(QByteArray::number(0.3 + 0.02 * k) + " 0.6 0\n");
    }
    AppFixture app;
    TForm1 &f = *app.form1;
    showAndWait(&f);
    AppFixture::typeInto(f.LabeledEdit4, "5000"); // no pause
    // Makes the reset fail that showing the picture window will trigger. The points, x from 0.3 to
    // 0.68 at y 0.6, lie inside the initial ranges and would show if plotted.
    AppFixture::typeInto(f.SREdit, "-");
    // Fills the list without showing the picture window, as checked below; the two commands that
    // start from the main window need these entries.
    f.WMDropFiles(files);
    f.ListView1->selectAll();
    dirty(app);
    QVERIFY(!app.form2->isVisible());

    if (command == "SpeedButton7") {
        QTest::mouseClick(f.SpeedButton7, Qt::LeftButton);
    } else if (command == "ListView1") {
        const QRect first = f.ListView1->entryRect(0);
        QTest::mouseDClick(f.ListView1->viewport(), Qt::LeftButton, {}, first.center());
    } else {
        // A direct call, unlike the mouse events of the other two commands, so the guard has to be
        // put around it here.
        ErrorReport::guard([&] { app.form2->WMDropFiles(files); });
    }

    QCOMPARE(app.reports, QStringList{"'-' is not a valid floating point value."});
    QVERIFY(app.form2->isVisible());
    const QImage &image = picture(app);
    QCOMPARE(AppFixture::countOf(image, White), image.width() * image.height());
    QVERIFY(f.SpeedButton3->isEnabled());
}

void TestResetPicture::closingThePictureWindow_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("close box") << true;
    QTest::newRow("closed by the program") << false;
}

void TestResetPicture::closingThePictureWindow()
{
    QFETCH(bool, closeBox);
    AppFixture app;
    showAndWait(app.form1.get());
    showAndWait(app.form2.get());
    dirty(app);
    // Both flags and the button start at the opposite of what is expected after the close, so the
    // checks below can only pass if closing changes them.
    app.form1->StopFlag = 1;
    app.form1->ResetPending = 0;
    QVERIFY(app.form1->SpeedButton2->isEnabled());

    // The two ways enter at different levels, the native window and the widget, and must end in
    // the same state. The native handle exists because the window has been shown.
    if (closeBox)
        app.form2->windowHandle()->close();
    else
        QVERIFY(app.form2->close());

    QVERIFY(!app.form2->isVisible());
    QCOMPARE(app.form1->StopFlag, 0);
    QCOMPARE(int(app.form1->ResetPending), 1);
    QVERIFY(!app.form1->SpeedButton2->isEnabled());
    QVERIFY(app.form1->isVisible());
    // Hidden, not destroyed: the picture is kept and the window still takes drops.
    QCOMPARE(AppFixture::countOf(picture(app), Junk), picture(app).width() * picture(app).height());
    QVERIFY(app.form2->acceptDrops());
    QVERIFY(app.reports.isEmpty());
}

VELLISK_TEST_MAIN(TestResetPicture)

} // namespace tst_resetpicture

#include "tst_resetpicture.moc"
