// After a drawing, the windows say which listed files drew nothing and why:
// each such entry greyed with the reason as its tooltip, and one line on the
// picture window's status line that names them on hover, in both languages.

#include "TestProgram.h"
#include "AppFixture.h"
#include "FileListModel.h"
#include "FileNameDelegate.h"
#include "GuiDrive.h"
#include "Language.h"
#include "PictureToolBar.h"
#include "StatusLine.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <algorithm>

namespace tst_nothingdrawn {

using namespace GuiDrive;

namespace {

// The darkest grey level of an entry's row as the list paints it: its text.
int darkestIn(FileListView *list, int position)
{
    const QImage shown = list->viewport()->grab().toImage();
    const QRect row = list->entryRect(position);
    int darkest = 255;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    }
    return darkest;
}

// The tooltip the list shows for an entry, as a resting mouse asks for it.
QString tooltipOf(FileListView *list, int position)
{
    QToolTip::hideText();
    const QPoint at = list->entryRect(position).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class TestNothingDrawn : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void drawAllTellsWhy_data();
    void drawAllTellsWhy();
    void addDrawAndResetFollow();

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

void TestNothingDrawn::cleanup() { Language::install(Language::Ui::Chinese); }

void TestNothingDrawn::drawAllTellsWhy_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("beam");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("reasons"); // of b, c and d

    const QStringList chinese = {
        "3 个点都在范围之外：数据的 x 从 0 到 50，y 从 -1 到 2.5；试试“适合”",
        "没有读到点：line 1, column 1: 'x' is not a number",
        "文件不存在",
    };
    QTest::newRow("Chinese, beam") << false << true << "3 个文件没有画出点" << chinese;
    QTest::newRow("Chinese, one by one") << false << false << "3 个文件没有画出点" << chinese;
    QTest::newRow("English, beam")
        << true << true << "3 files drew nothing"
        << QStringList{"All 3 points lie outside the range: the data's x runs from 0 to 50, y from -1 to 2.5; "
                       "try Fit",
                       "No points read: line 1, column 1: 'x' is not a number", "The file does not exist"};
}

void TestNothingDrawn::drawAllTellsWhy()
{
    QFETCH(bool, english);
    QFETCH(bool, beam);
    QFETCH(QString, summary);
    QFETCH(QStringList, reasons);

    QVERIFY(Language::install(english ? Language::Ui::English : Language::Ui::Chinese));
    AppFixture app;
    TForm1 &form = *app.form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    writeBytes(path("a-inside.dat"), "0.5 0.5 0\n0.6 0.6 0\n");
    writeBytes(path("b-outside.dat"), "0 0 0\n50 2.5 0\n25 -1 0\n");
    writeBytes(path("c-header.dat"), "x y z\n0.5 0.5 0\n");
    for (const char *name : {"a-inside.dat", "b-outside.dat", "c-header.dat", "d-missing.dat"})
        form.ListView1->addEntry(path(name));
    if (form.CheckBox3->isChecked() != beam)
        QTest::mouseClick(form.CheckBox3, Qt::LeftButton);

    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(app.reports, QStringList());

    // One line on the status line, naming the files on hover.
    const StatusLine *status = Form2->ToolBar->statusLine();
    QCOMPARE(Form2->ToolBar->note(), summary);
    QCOMPARE(status->text(), summary);
    const QString sep = english ? QStringLiteral(": ") : QStringLiteral("：");
    QCOMPARE(status->toolTip(), QStringList({"b-outside.dat" + sep + reasons[0], "c-header.dat" + sep + reasons[1],
                                             "d-missing.dat" + sep + reasons[2]})
                                    .join(QLatin1Char('\n')));

    // The entries greyed, each with its reason as tooltip; the one that drew
    // is painted and hinted as before.
    FileListView *list = form.ListView1;
    const int drawnText = darkestIn(list, 0);
    QVERIFY2(drawnText < 100, qPrintable(QString::number(drawnText)));
    QCOMPARE(tooltipOf(list, 0), path("a-inside.dat"));
    for (int p = 1; p <= 3; ++p) {
        const int greyed = darkestIn(list, p);
        QVERIFY2(greyed > drawnText + 50, qPrintable(QStringLiteral("entry %1: %2 against %3").arg(p).arg(greyed).arg(drawnText)));
        QCOMPARE(tooltipOf(list, p), reasons[p - 1]);
    }

    // A mouse over the picture takes the line; leaving it brings the word
    // back. The move goes straight to the view: the headless platform's
    // pointer does not always reach a window under the main window.
    const QPointF at(100, 100);
    QMouseEvent move(QEvent::MouseMove, at, Form2->Image1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Form2->Image1, &move);
    QVERIFY(status->text().startsWith(QStringLiteral("x = ")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Form2->Image1, &leave);
    QCOMPARE(status->text(), summary);
}

// A file drawn again takes its new outcome; entries taken off the list are
// no longer counted; a fresh picture has nothing to say.
void TestNothingDrawn::addDrawAndResetFollow()
{
    AppFixture app;
    TForm1 &form = *app.form1;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    writeBytes(path("a.dat"), "5 5 0\n");
    writeBytes(path("b.dat"), "");
    form.ListView1->addEntry(path("a.dat"));
    form.ListView1->addEntry(path("b.dat"));
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(Form2->ToolBar->note(), QStringLiteral("2 个文件没有画出点"));
    FileNameDelegate *names = form.ListView1->nameDelegate();
    const QModelIndex a = form.ListView1->model()->index(0, 0);
    QVERIFY(!names->remarkOf(a).isEmpty());

    // Mended and drawn again with 加绘: no longer greyed.
    writeBytes(path("a.dat"), "0.5 0.5 0\n");
    form.ListView1->selectEntry(0);
    QTest::mouseClick(form.SpeedButton7, Qt::LeftButton);
    QCOMPARE(names->remarkOf(a), QString());
    QCOMPARE(Form2->ToolBar->note(), QStringLiteral("1 个文件没有画出点"));
    QCOMPARE(Form2->ToolBar->statusLine()->toolTip(), QStringLiteral("b.dat：没有读到点：end of data"));

    // The entry that drew nothing deleted: nothing left to say.
    form.ListView1->clearSelection();
    form.ListView1->selectEntry(1);
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QCOMPARE(form.ListView1->entryCount(), 1);
    QCOMPARE(Form2->ToolBar->note(), QString());
    QCOMPARE(Form2->ToolBar->statusLine()->text(), QString());

    // A drop on the picture that draws nothing is named on the status line.
    writeBytes(path("c.dat"), "x\n");
    QVERIFY(dropFiles(Form2, middleOf(Form2->Image1), {path("c.dat")}));
    QTRY_COMPARE(Form2->ToolBar->note(), QStringLiteral("1 个文件没有画出点"));

    // A fresh picture: nothing to say.
    QTest::mouseClick(form.SpeedButton9, Qt::LeftButton);
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(Form2->ToolBar->note(), QString());
    QCOMPARE(app.reports, QStringList());
}

VELLISK_TEST_MAIN(TestNothingDrawn)

} // namespace tst_nothingdrawn

#include "tst_nothingdrawn.moc"
