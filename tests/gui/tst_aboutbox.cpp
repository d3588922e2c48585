// The About box: shown and hidden by "说明", closed by any click on its notes
// or free area, its usage notes, and the two links handed to the desktop.

#include "TestProgram.h"
#include "AppFixture.h"

#include "AppInfo.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace tst_aboutbox {

// Stands in for the desktop: records the links it is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, "open", through the meta-object system, so it has
    // to stay a slot taking one QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

// Each test function, and each data row, gets windows of its own from init(). The link handlers
// are set once for the whole run, because QDesktopServices keeps them per process.
class TestAboutBox : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    UrlCatcher catcher;
    // Borrowed from app: f and box are valid only between init() and cleanup().
    TForm1 *f = nullptr;
    TAboutBox *box = nullptr;

    void clickNotesButton() { QTest::mouseClick(f->SpeedButton5, Qt::LeftButton); }
    // Expects the box to be hidden: the button toggles, so a call while the box shows would hide
    // it and fail the check.
    void showBox()
    {
        clickNotesButton();
        QVERIFY(box->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(box));
    }

private slots:
    void initTestCase()
    {
        // Both web schemes are caught along with mailto, so a click on a link starts no browser or
        // mail program during the run.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    }
    void cleanupTestCase()
    {
        // Unset while catcher, which the handlers point to, still exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    void init()
    {
        // catcher outlives the windows, so links from an earlier test would otherwise count in
        // this one.
        catcher.urls.clear();
        app = std::make_unique<AppFixture>();
        f = app->form1.get();
        box = app->aboutBox.get();
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    void cleanup()
    {
        app.reset();
        f = nullptr;
        box = nullptr;
    }

    void notesButtonShowsThenHides()
    {
        QVERIFY(!box->isVisible());
        showBox();
        QCOMPARE(QApplication::activeModalWidget(), nullptr); // the main window stays usable
        clickNotesButton();
        QVERIFY(!box->isVisible());
        clickNotesButton();
        QVERIFY(box->isVisible());
    }

    void closedByItsOwnCloseThenShownAgain()
    {
        showBox();
        // close() only hides the box here; the same object is shown again below.
        QVERIFY(box->close());
        QVERIFY(!box->isVisible());
        clickNotesButton();
        QVERIFY(box->isVisible());
    }

    // Points are in the box's own coordinates, for the notes rows too; clickCloses() translates
    // those.
    void clickCloses_data()
    {
        QTest::addColumn<bool>("onNotes");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("notes, top left") << true << QPoint(5, 5);
        QTest::newRow("notes, middle") << true << QPoint(200, 140);
        QTest::newRow("notes, below the text") << true << QPoint(200, 270);
        QTest::newRow("free area, left of the home page") << false << QPoint(10, 292);
        QTest::newRow("free area, between the links") << false << QPoint(215, 292);
        QTest::newRow("free area, right of the e-mail") << false << QPoint(385, 290);
        QTest::newRow("free area, bottom edge") << false << QPoint(200, 300);
    }
    void clickCloses()
    {
        QFETCH(bool, onNotes);
        QFETCH(QPoint, at);
        showBox();
        QWidget *target = box;
        if (onNotes) {
            // A text edit gets its mouse events on its viewport, so the click goes there, with the
            // point mapped from the box to the viewport.
            target = box->Memo1->viewport();
            at = target->mapFrom(box, at);
        } else {
            // Proves that the point hits no child widget, so the click really lands on the box's
            // free area.
            QCOMPARE(box->childAt(at), nullptr);
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QVERIFY(!box->isVisible());
        QCOMPARE(catcher.urls, QList<QUrl>());
    }

    // A link opens through the desktop; the box stays as it is.
    void linkClicks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("e-mail") << "Label1" << AppInfo::EmailAddress << QUrl("mailto:" + AppInfo::EmailAddress);
        QTest::newRow("home page") << "Label2" << AppInfo::HomePage << QUrl(AppInfo::HomePage);
    }
    void linkClicks()
    {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QUrl, opened);
        showBox();
        QLabel *label = link == "Label1" ? box->Label1 : box->Label2;
        QCOMPARE(label->text(), shown);
        // The whole address shows, inside the box.
        QVERIFY(label->width() >= label->sizeHint().width());
        // right() is the last column inside the label, hence the strict comparison: in a box 400
        // wide, a label at x 300 and 100 wide ends at 399 and passes.
        QVERIFY(label->geometry().right() < box->width());
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(catcher.urls, QList<QUrl>{opened});
        QVERIFY(box->isVisible());

        // Pressed on the link but released off it: no click at all.
        QTest::mousePress(label, Qt::LeftButton);
        // The release goes to the label that took the press, but 20 pixels past its width: for a
        // label 120 wide, x is 140.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 2));
        // Still the one link from the full click above.
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY(box->isVisible());
        QCOMPARE(app->reports, QStringList());
    }

    void notesText()
    {
        const QStringList lines = box->Memo1->toPlainText().split(QLatin1Char('\n'));
        // Twelve fixed lines, a signature and a date. A wrong count ends the test here, before
        // lines[12] and lines[13] are read.
        QCOMPARE(lines.size(), 14);
        const QStringList first12 = {
            QStringLiteral("此程序为Vellisk说明："),
            QString(),
            QStringLiteral("1、用于对严格按照下列格式的文件做图，也就是xyz排为三列的"),
            QStringLiteral("x1   y1    Z1"),
            QStringLiteral("x2   y2    Z2"),
            QStringLiteral("\u2026\u2026\u2026"),
            QString(),
            QStringLiteral("注意:"),
            QStringLiteral("临时只处理前801行，只能同时处理300个文件"),
            QString(),
            QStringLiteral("2、程序还存在缺陷，一切后果，盖不负责。"),
            QString(),
        };
        QCOMPARE(lines.mid(0, 12), first12);
        QVERIFY(!lines[12].trimmed().isEmpty()); // a signature
        // Only the shape of the date is checked: four digits, two and two, parted by dots.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")).match(lines[13]).hasMatch(),
                 qPrintable(lines[13]));
    }

    void notesTakeTheFocusWhenTheBoxIsActive()
    {
        showBox();
        QCOMPARE(QApplication::focusWidget(), box->Memo1);

        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Moves the focus to the main window, so that the last check shows activation bringing it
        // back to the notes.
        f->XSLEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->XSLEdit);

        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QCOMPARE(QApplication::focusWidget(), box->Memo1);
    }

    // Typing changes the notes, and the change stays for the next showing.
    void notesAreEditableAndKept()
    {
        showBox();
        QVERIFY(!box->Memo1->isReadOnly());
        QTest::keyClicks(box->Memo1, QStringLiteral("abc"));
        QVERIFY(box->Memo1->toPlainText().contains(QStringLiteral("abc")));
        clickNotesButton();
        QVERIFY(!box->isVisible());
        showBox();
        QVERIFY(box->Memo1->toPlainText().contains(QStringLiteral("abc")));
        // The three typed characters are the only difference in length from the original notes, so
        // hiding and showing neither reset the text nor added to it.
        QCOMPARE(box->Memo1->toPlainText().size(), TAboutBox::notes().join('\n').size() + 3);
    }
};

VELLISK_TEST_MAIN(TestAboutBox)

} // namespace tst_aboutbox

#include "tst_aboutbox.moc"
