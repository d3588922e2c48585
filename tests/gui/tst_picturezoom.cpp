// The picture window at any size and device pixel ratio: the picture at the
// largest whole zoom that fits, centred, every picture pixel a sharp square
// of screen pixels; the keys that zoom; the readout under the mouse exact on
// every screen pixel of a drawn pixel. The suite runs a second time with
// QT_SCALE_FACTOR=2.

#include "TestProgram.h"
#include "AppFixture.h"
#include "GuiDrive.h"

#include "PictureProbe.h"
#include "PictureToolBar.h"
#include "PictureView.h"
#include "PictureZoom.h"

#include <QMouseEvent>
#include <QTest>

#include <cmath>

namespace tst_picturezoom {

using namespace GuiDrive;

class TestPictureZoom : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    std::unique_ptr<QTemporaryDir> dir;

    PictureView *view() const { return Form2->Image1; }
    qreal ratio() const { return view()->devicePixelRatioF(); }

    // The window sized so that its view is `size`, in the view's own units.
    void resizeView(QSize size)
    {
        Form2->resize(size + (Form2->size() - view()->size()));
        QTRY_COMPARE(view()->size(), size);
    }

    // The mouse moved to a point of the view, in its own (fractional) units.
    void hover(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, view()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
    }

    // Whether the view's screen pixels show the picture enlarged `zoom`
    // times and centred, the rest in the picture's background; empty if so.
    QString shownDifference(int zoom)
    {
        const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage &picture = view()->surface().image();
        const QSize device = (QSizeF(view()->size()) * ratio()).toSize();
        if (shown.size() != device)
            return QStringLiteral("grabbed %1x%2").arg(shown.width()).arg(shown.height());
        const QPoint offset((device.width() - picture.width() * zoom) / 2,
                            (device.height() - picture.height() * zoom) / 2);
        const QRect inner(offset, picture.size() * zoom);
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x) {
                const QRgb expected = inner.contains(x, y)
                                          ? picture.pixel((x - offset.x()) / zoom, (y - offset.y()) / zoom)
                                          : picture.pixel(0, 0);
                if (shown.pixel(x, y) != expected)
                    return QStringLiteral("screen pixel %1, %2").arg(x).arg(y);
            }
        return QString();
    }

    // A few points drawn by "全绘", far apart, one step each.
    QList<QPoint> drawSmallPicture()
    {
        usePixelWorld(*Form1);
        const QList<QPoint> pixels{{0, 0}, {1, 0}, {5, 40}, {404, 341}, {405, 342}, {700, 600}, {809, 682}};
        QList<QPointF> points;
        for (const QPoint &p : pixels)
            points << pixelPoint(p.x(), p.y());
        const QString data = dir->filePath(QStringLiteral("t.dat"));
        writePoints(data, points);
        Form1->ListView1->addEntry(data);
        Form1->LabeledEdit4->setText(QStringLiteral("100000"));
        QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        return pixels;
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        app = std::make_unique<AppFixture>();
        Form1->show();
        Form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
    }
    void cleanup()
    {
        app.reset();
        dir.reset();
    }

    void wholeZoomThatFits_data()
    {
        QTest::addColumn<QSize>("size");     // of the view, in its own units
        QTest::addColumn<int>("zoomAt1");    // screen pixels a picture pixel, at ratio 1
        QTest::addColumn<int>("zoomAt2");    // and at ratio 2
        QTest::newRow("as it starts") << QSize(810, 683) << 1 << 2;
        QTest::newRow("twice, with margins") << QSize(1700, 1400) << 2 << 4;
        QTest::newRow("a row short of twice") << QSize(1620, 1365) << 1 << 3;
        QTest::newRow("wide: the height decides") << QSize(2500, 1400) << 2 << 4;
    }

    // Never stretched: a whole zoom, centred, nearest neighbour, whatever the size.
    void wholeZoomThatFits()
    {
        QFETCH(QSize, size);
        QFETCH(int, zoomAt1);
        QFETCH(int, zoomAt2);
        QVERIFY(ratio() == 1 || ratio() == 2);
        const int zoom = ratio() == 1 ? zoomAt1 : zoomAt2;
        // A pattern with a pixel of its own colour in every corner.
        view()->surface().edit(QRect(0, 0, 810, 683), [](QImage &picture) {
            for (int i = 0; i < 683; i += 7)
                picture.setPixel(i, i, qRgb(200, i % 256, 60));
            picture.setPixel(809, 0, qRgb(1, 2, 3));
            picture.setPixel(809, 682, qRgb(4, 5, 6));
            picture.setPixel(0, 682, qRgb(7, 8, 9));
        });
        resizeView(size);
        view()->followPicture();
        QCOMPARE(view()->fit().factor(), zoom);
        QCOMPARE(Form2->zoom()->zoom(), zoom);
        const QString difference = shownDifference(zoom);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // What a step draws later is shown as sharply.
        view()->surface().edit(QRect(300, 300, 1, 1), [](QImage &picture) { picture.setPixel(300, 300, qRgb(9, 9, 9)); });
        view()->followPicture();
        const QString later = shownDifference(zoom);
        QVERIFY2(later.isEmpty(), qPrintable(later));
    }

    void keysZoom()
    {
        const QSize start = Form2->size();
        const int first = Form2->zoom()->zoom();
        QApplication::setActiveWindow(Form2);
        QTest::keyClick(Form2, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(Form2->zoom()->zoom(), first + 1);
        QTest::keyClick(Form2, Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(Form2->zoom()->zoom(), first + 2);
        QCOMPARE(view()->size(), (QSizeF(810, 683) * (first + 2) / ratio()).toSize());
        QTest::keyClick(Form2, Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(Form2->zoom()->zoom(), first + 1);
        QTest::keyClick(Form2, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(Form2->size(), start);
        QCOMPARE(Form2->zoom()->zoom(), first);
        // Below one screen pixel a picture pixel there is nothing.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Form2, Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(Form2->zoom()->zoom() >= 1);
        QVERIFY(view()->fit().fits());
        QCOMPARE(app->reports, QStringList());
    }

    void zoomStopsAtTheScreen_data()
    {
        QTest::addColumn<bool>("nearCorner"); // the window starts near the screen's bottom right corner
        QTest::newRow("from the middle") << false;
        QTest::newRow("from near the corner") << true;
    }

    // The test's screen, 4000 x 3200, has room for the picture four times
    // over, whatever the ratio, and not five: Ctrl++ stops at four, with the
    // whole window and its bar on the screen.
    void zoomStopsAtTheScreen()
    {
        QFETCH(bool, nearCorner);
        const QRect available = Form2->screen()->availableGeometry();
        QCOMPARE(available.size(), QSize(4000, 3200) / ratio());
        if (nearCorner) {
            Form2->move(available.bottomRight() - QPoint(Form2->width(), Form2->height()) - QPoint(30, 30));
            QTRY_VERIFY(available.contains(Form2->frameGeometry()));
        }
        QApplication::setActiveWindow(Form2);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(Form2, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(Form2->zoom()->zoom(), 4);
        QCOMPARE(view()->size(), (QSizeF(810, 683) * 4 / ratio()).toSize());
        QTRY_VERIFY2(available.contains(Form2->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(Form2->frameGeometry().x()).arg(Form2->frameGeometry().y())
                                    .arg(Form2->frameGeometry().width()).arg(Form2->frameGeometry().height())));
        QTest::keyClick(Form2, Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(Form2->zoom()->zoom(), 3);
        QCOMPARE(app->reports, QStringList());
    }

    void hoverIsExact_data()
    {
        QTest::addColumn<int>("zoomIns"); // Ctrl++ presses from the start
        QTest::addColumn<QSize>("extra"); // more room beyond that zoom
        QTest::newRow("as it starts") << 0 << QSize();
        QTest::newRow("one zoom in, odd margins") << 1 << QSize(37, 3);
        QTest::newRow("two zooms in") << 2 << QSize();
    }

    // Every screen pixel of a drawn pixel reads that pixel, and the one just
    // outside its square reads its neighbour, at every zoom.
    void hoverIsExact()
    {
        QFETCH(int, zoomIns);
        QFETCH(QSize, extra);
        const QList<QPoint> drawn = drawSmallPicture();
        QApplication::setActiveWindow(Form2);
        for (int i = 0; i < zoomIns; ++i)
            QTest::keyClick(Form2, Qt::Key_Plus, Qt::ControlModifier);
        if (extra.isValid())
            resizeView(view()->size() + extra);
        const int zoom = view()->fit().factor();
        QCOMPARE(zoom, int(std::lround(ratio())) + zoomIns);
        const QSize device = (QSizeF(view()->size()) * ratio()).toSize();
        const QPoint offset((device.width() - 810 * zoom) / 2, (device.height() - 683 * zoom) / 2);
        const PictureProbe *probe = Form2->probe();
        for (const QPoint &pixel : drawn) {
            const QString status = probe->describe(pixel);
            QVERIFY2(status.contains(QStringLiteral("t.dat")), qPrintable(status));
            const QPoint square = offset + pixel * zoom;
            for (int dy = 0; dy < zoom; ++dy)
                for (int dx = 0; dx < zoom; ++dx) {
                    // The middle of the screen pixel, in the view's units.
                    hover(QPointF((square.x() + dx + 0.5) / ratio(), (square.y() + dy + 0.5) / ratio()));
                    QVERIFY2(Form2->ToolBar->status() == status,
                             qPrintable(QStringLiteral("pixel %1, %2 at %3, %4: %5")
                                            .arg(pixel.x()).arg(pixel.y()).arg(dx).arg(dy)
                                            .arg(Form2->ToolBar->status())));
                }
            if (pixel.x() > 0) {
                hover(QPointF((square.x() - 0.5) / ratio(), (square.y() + 0.5) / ratio()));
                QCOMPARE(Form2->ToolBar->status(), probe->describe(pixel - QPoint(1, 0)));
            }
        }
        // The margin reads nothing.
        if (offset.x() > 0) {
            hover(QPointF(0.25, (offset.y() + 0.5) / ratio()));
            QCOMPARE(Form2->ToolBar->status(), QString());
        }
        QCOMPARE(app->reports, QStringList());
    }
};

VELLISK_TEST_MAIN(TestPictureZoom)

} // namespace tst_picturezoom

#include "tst_picturezoom.moc"
