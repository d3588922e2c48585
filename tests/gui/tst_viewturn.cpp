// Turning the view with the mouse on the real picture window: a drag turns
// it by half a degree a pixel from the plane's own view and follows the
// mouse from the points in memory; letting go settles the panel's 视图 at
// the angles and draws the view anew, where picking names the trajectory
// under the mouse; the wheel brings the eye nearer and takes it away again;
// a double-click returns to the plane's very picture.

#include "TestProgram.h"
#include "AppFixture.h"
#include "ShownWindows.h"
#include "GuiDrive.h"
#include "PictureProbe.h"
#include "PictureTurn.h"
#include "PictureView.h"
#include "SelectionGroup.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>

#include <cmath>

namespace tst_viewturn {

using namespace GuiDrive;

class TestViewTurn : public QObject, protected ShownWindows
{
    Q_OBJECT
private slots:
    void init() { openWindows(Ranges::Designed); }
    void cleanup() { closeWindows(); }

    void dragTurnsTheView();

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QWidget *view = Form2->Image1;
        QMouseEvent e(type, at, view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    void drag(QPointF from, QPointF by)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, from + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }
};

void TestViewTurn::dragTurnsTheView()
{
    QByteArray text;
    for (int k = 0; k < 801; ++k) {
        const double t = k / 800.0;
        text += QByteArray::number(0.75 + 0.3 * std::cos(t * 12), 'g', 9) + ' ' +
                QByteArray::number(0.75 + 0.3 * std::sin(t * 12), 'g', 9) + ' ' +
                QByteArray::number(0.6 * t - 0.3, 'g', 9) + '\n';
    }
    writeBytes(dataPath("helix.dat"), text);
    form().ListView1->addEntry(dataPath("helix.dat"));
    drawAllUnpaused(form());
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    const QImage plane = picture().copy();
    const QPointF middle = QPointF(middleOf(Form2->Image1));

    // Half way the picture follows the mouse; the panel has not moved yet.
    send(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    send(QEvent::MouseMove, middle + QPointF(20, -10), Qt::LeftButton);
    QVERIFY(picture() != plane);
    QCOMPARE(form().Selection->ViewBox->currentIndex(), 0);
    send(QEvent::MouseMove, middle + QPointF(40, -20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, middle + QPointF(40, -20), Qt::NoButton);
    // From above (0, 90): right 40 pixels turns the data 20° right, up 20
    // lowers the eye 10°.
    QVERIFY(form().OptionsBox->isChecked());
    QCOMPARE(form().Selection->ViewBox->currentIndex(), 1);
    QCOMPARE(form().panelTexts().ViewEdit, QStringLiteral("340,80"));
    AppFixture::typeInto(form().Selection->SphereZEdit, "0.25");
    QCOMPARE(form().panelTexts().SZEdit, QStringLiteral("0.25"));
    form().Selection->SphereZEdit->setText(QStringLiteral("0"));
    const QImage turned = picture().copy();
    QVERIFY(turned != plane);

    // Picking names the helix at a pixel of its colour.
    const QList<Pixel> drawn = changedPixels(frame());
    QVERIFY(!drawn.isEmpty());
    const QString described = Form2->probe()->describe(drawn[drawn.size() / 2].at);
    QVERIFY2(described.contains(QStringLiteral("helix.dat")), qPrintable(described));
    // The view's own coordinates are named so, the data's z beside them.
    QVERIFY2(described.startsWith(QStringLiteral("u = ")) && described.contains(QStringLiteral(", z = ")),
             qPrintable(described));

    // Turning on from the view: the elevation stops at 90.
    drag(middle, QPointF(-10, 30));
    QCOMPARE(form().panelTexts().ViewEdit, QStringLiteral("345,90"));

    // A notch of the wheel in: the eye at four picture widths (4 × 1.1),
    // settled once the wheel rests; many notches out: no perspective.
    const QImage fromAbove = picture().copy();
    const auto turnWheel = [&](int notches) {
        QWheelEvent e(middle, Form2->Image1->mapToGlobal(middle), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Form2->Image1, &e);
    };
    turnWheel(1);
    QVERIFY(picture() != fromAbove);
    QCOMPARE(form().panelTexts().PerspectiveEdit, QString());
    QTRY_COMPARE(form().Selection->PerspectiveEdit->text(), QStringLiteral("4.4"));
    QCOMPARE(form().panelTexts().PerspectiveEdit, QStringLiteral("4.4"));
    QCOMPARE(form().panelTexts().ViewEdit, QStringLiteral("345,90"));
    turnWheel(-20);
    QTRY_COMPARE(form().Selection->PerspectiveEdit->text(), QString());
    QCOMPARE(form().panelTexts().PerspectiveEdit, QString());
    QCOMPARE(form().panelTexts().ViewEdit, QStringLiteral("345,90"));

    // A double-click returns to the plane.
    send(QEvent::MouseButtonDblClick, middle, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, middle, Qt::NoButton);
    QCOMPARE(form().Selection->ViewBox->currentIndex(), 0);
    QCOMPARE(form().panelTexts().ViewEdit, QString());
    QCOMPARE(picture(), plane);
    QVERIFY(m_app->reports.isEmpty());
}

VELLISK_TEST_MAIN(TestViewTurn)

} // namespace tst_viewturn

#include "tst_viewturn.moc"
