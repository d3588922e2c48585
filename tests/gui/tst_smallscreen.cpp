// The main window on a laptop's screen (1366×768, set by the test's
// platform): with the extended options open the window stays within the
// screen's height, and the groups it cannot show whole scroll, down to the
// last group's last field.

#include "TestProgram.h"
#include "AppFixture.h"
#include "FieldGroup.h"
#include "GuiDrive.h"
#include "OptionsPanel.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace tst_smallscreen {

using namespace GuiDrive;

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void optionsScrollWithinTheScreen();
};

void TestSmallScreen::optionsScrollWithinTheScreen()
{
    AppFixture app;
    TForm1 &f = *app.form1;
    showAndWait(&f);
    clickCheckBox(f.OptionsBox);
    OptionsPanel &options = *f.Options;
    QVERIFY(options.isVisible());
    const int available = f.screen()->availableGeometry().height();
    QCOMPARE(available, 768);
    QVERIFY(options.sizeHint().height() > available);

    QVERIFY(f.minimumHeight() <= available);
    QVERIFY(f.height() <= available);
    QVERIFY(f.rect().contains(options.geometry()));
    QCOMPARE(options.geometry().right(), f.width() - 1);
    // The bar shows beside the groups, and the panel is wider by it.
    QTRY_VERIFY(options.scrollBar()->isVisible());
    QTRY_COMPARE(options.width(), options.sizeHint().width());
    QVERIFY(options.rect().contains(options.scrollBar()->geometry()));
    QVERIFY(options.scrollBar()->x() >= options.Field->geometry().right());

    QLineEdit *last = options.Field->LineWidthEdit;
    const auto shown = [&] { return options.rect().contains(QRect(last->mapTo(&options, QPoint(0, 0)), last->size())); };
    QVERIFY(!shown());
    options.ensureVisible(last);
    QVERIFY(shown());
    QVERIFY(options.scrollBar()->value() > 0);
    // Scrolled there, the field takes what is typed.
    QTest::mouseClick(last, Qt::LeftButton);
    QTRY_VERIFY(last->hasFocus());
    last->selectAll();
    QTest::keyClicks(last, QStringLiteral("3"));
    QCOMPARE(last->text(), QStringLiteral("3"));
    QVERIFY(app.reports.isEmpty());
}

VELLISK_TEST_MAIN(TestSmallScreen)

} // namespace tst_smallscreen

#include "tst_smallscreen.moc"
