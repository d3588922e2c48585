// Every box and dialog the program opens stands above the windows it belongs
// to: it is a transient of a visible window of the program, and it stays on
// top while the main window does ("总在最前"), standing on a window that stays
// on top too, so that no window covers it.

#include "TestProgram.h"
#include "AppFixture.h"
#include "GuiDrive.h"
#include "ModalScript.h"

#include "FilmExport.h"
#include "FilmExportDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <functional>

namespace tst_boxesontop {

using namespace GuiDrive;

class TestBoxesOnTop : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    std::unique_ptr<QTemporaryDir> dir;

    // Empty when the box stands above its windows (on `expectedOwner`
    // when given), else what is wrong.
    static QString placementOf(QWidget *box, bool mainOnTop, const QWindow *expectedOwner)
    {
        const QWindow *handle = box->windowHandle();
        const QWindow *owner = handle ? handle->transientParent() : nullptr;
        if (!owner)
            return QStringLiteral("a window of its own");
        if (!owner->isVisible())
            return QStringLiteral("on a hidden window");
        if (expectedOwner && owner != expectedOwner)
            return QStringLiteral("on another window than the one in use");
        if (box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != mainOnTop)
            return mainOnTop ? QStringLiteral("not on top") : QStringLiteral("on top");
        // A window manager stacks a box it gives no focus among its owner's
        // layer, where the main window covers an owner below it.
        if (mainOnTop && !owner->flags().testFlag(Qt::WindowStaysOnTopHint))
            return QStringLiteral("on a window the main window covers");
        return QString();
    }

    static bool isBox(QWidget *w) { return qobject_cast<QMessageBox *>(w) != nullptr; }
    static bool isFileDialog(QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; }
    static bool isFilmOptions(QWidget *w) { return qobject_cast<FilmExportDialog *>(w) != nullptr; }

    static void typeNameAndSave(QWidget *w, const QString &name)
    {
        auto *dialog = static_cast<QFileDialog *>(w);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
    }

    static void closeModal(QWidget *w)
    {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok)->click();
        else
            static_cast<QDialog *>(w)->reject();
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        app = std::make_unique<AppFixture>();
        // The real boxes, not the tests' receiver.
        ErrorReport::setReceiver({});
        showAndWait(Form1);
    }
    void cleanup()
    {
        app.reset();
        dir.reset();
    }

    void boxesStandAboveTheirWindows_data()
    {
        QTest::addColumn<QString>("opens");   // what the user does
        QTest::addColumn<bool>("mainOnTop");  // "总在最前"
        QTest::addColumn<int>("boxes");       // how many boxes open, each checked
        for (const bool onTop : {true, false}) {
            const char *suffix = onTop ? "" : ", main window not on top";
            QTest::newRow(qPrintable(QStringLiteral("field error%1").arg(suffix)))
                << QStringLiteral("field error") << onTop << 1;
            QTest::newRow(qPrintable(QStringLiteral("create question%1").arg(suffix)))
                << QStringLiteral("create question") << onTop << 3;
        }
        QTest::newRow("replace question") << QStringLiteral("replace question") << true << 3;
        QTest::newRow("open dialog") << QStringLiteral("open dialog") << true << 1;
        QTest::newRow("film file dialog") << QStringLiteral("film file dialog") << true << 1;
        QTest::newRow("film file dialog by key in the main window") << QStringLiteral("film key") << true << 1;
        QTest::newRow("film options after the file dialog") << QStringLiteral("film options") << true << 2;
        QTest::newRow("error in the picture window") << QStringLiteral("picture window error") << true << 2;
    }

    void boxesStandAboveTheirWindows()
    {
        QFETCH(QString, opens);
        QFETCH(bool, mainOnTop);
        QFETCH(int, boxes);
        if (!mainOnTop)
            clickCheckBox(Form1->CheckBox2);
        QCOMPARE(Form1->windowFlags().testFlag(Qt::WindowStaysOnTopHint), mainOnTop);
        QApplication::setActiveWindow(Form1);

        QStringList placements;
        ModalScript script;
        // Looks at the box, then answers it as `act` says.
        const QWindow *owner = nullptr;
        const auto look = [&](ModalScript::Match match, ModalScript::Act act) {
            script.expect(std::move(match), [&placements, &owner, mainOnTop, act](QWidget *w) {
                const QString p = placementOf(w, mainOnTop, owner);
                placements.append(QString::fromLatin1(w->metaObject()->className())
                                  + (p.isEmpty() ? QString() : QStringLiteral(": ") + p));
                act(w);
            });
        };
        const QString existing = dir->filePath(QStringLiteral("there.jpg"));
        writeBytes(existing, "x");
        if (opens == QLatin1String("field error")) {
            Form1->ListView1->addEntry(dir->filePath(QStringLiteral("t.dat")));
            Form1->XSLEdit->setText(QString());
            look(isBox, closeModal);
            QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        } else if (opens == QLatin1String("create question") || opens == QLatin1String("replace question")) {
            showAndWait(Form2);
            QApplication::setActiveWindow(Form1);
            const QString name = opens == QLatin1String("create question") ? dir->filePath(QStringLiteral("new.jpg"))
                                                                            : existing;
            look(isFileDialog, [name](QWidget *w) { typeNameAndSave(w, name); });
            look(isBox, closeModal);
            look(isFileDialog, closeModal); // "No" goes back to the dialog
            QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
        } else if (opens == QLatin1String("open dialog")) {
            look(isFileDialog, closeModal);
            QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
        } else if (opens == QLatin1String("film key")) {
            // The picture window's dialog, asked for where the user is.
            showAndWait(Form2);
            QApplication::setActiveWindow(Form1);
            owner = Form1->windowHandle();
            look(isFileDialog, closeModal);
            QTest::keyClick(Form1, Qt::Key_E, Qt::ControlModifier);
        } else if (opens == QLatin1String("film options")) {
            // The options open as the file dialog closes, the focus not yet
            // back on a window.
            showAndWait(Form2);
            QApplication::setActiveWindow(Form2);
            look(isFileDialog, [this](QWidget *w) { typeNameAndSave(w, dir->filePath(QStringLiteral("f.gif"))); });
            look(isFilmOptions, closeModal);
            Form2->Export->ExportAction->trigger();
        } else if (opens == QLatin1String("film file dialog")) {
            showAndWait(Form2);
            QApplication::setActiveWindow(Form2);
            look(isFileDialog, closeModal);
            Form2->Export->ExportAction->trigger();
        } else {
            // A film named with no film's extension is refused by a box.
            showAndWait(Form2);
            QApplication::setActiveWindow(Form2);
            look(isFileDialog, [this](QWidget *w) { typeNameAndSave(w, dir->filePath(QStringLiteral("f.txt"))); });
            look(isBox, closeModal);
            Form2->Export->ExportAction->trigger();
        }
        QTRY_VERIFY(script.finished());
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(placements.size(), boxes);
        for (const QString &p : placements)
            QVERIFY2(!p.contains(QLatin1Char(':')), qPrintable(placements.join(QStringLiteral("; "))));
    }
};

VELLISK_TEST_MAIN(TestBoxesOnTop)

} // namespace tst_boxesontop

#include "tst_boxesontop.moc"
