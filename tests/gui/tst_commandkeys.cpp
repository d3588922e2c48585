// The commands' keys: Ctrl+O opens, Ctrl+S saves the picture, Ctrl+E exports
// a film, F1 shows the notes, Ctrl+Q quits, in both windows and with the
// focus in a field; a disabled command ignores its key; Esc and F1 close
// the notes.

#include "TestProgram.h"
#include "AppFixture.h"
#include "GuiDrive.h"
#include "ModalScript.h"

#include "FilmExport.h"

#include <QAction>
#include <QFileDialog>

namespace tst_commandkeys {

using namespace GuiDrive;

class ClaimsEveryKey : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        return false;
    }
};

class TestCommandKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

private slots:
    void init()
    {
        app = std::make_unique<AppFixture>();
        showAndWait(Form1);
        showAndWait(Form2);
    }
    void cleanup() { app.reset(); }

    void keysRunTheirCommands_data()
    {
        QTest::addColumn<QString>("window"); // "main", "picture" or "field" (XSLEdit has the focus)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opens"); // the dialog's title, "notes", "quit", or empty for nothing
        QTest::addColumn<bool>("disabled"); // the command is disabled, as while a drawing runs

        const int ctrl = int(Qt::ControlModifier);
        const QString open = QStringLiteral("选择正确的数据文件，否则也许要完完的！一切后果概不负责！");
        const QString film = QStringLiteral("导出视频");
        QTest::newRow("Ctrl+O") << "main" << int(Qt::Key_O) << ctrl << open << false;
        QTest::newRow("Ctrl+O, picture window") << "picture" << int(Qt::Key_O) << ctrl << open << false;
        QTest::newRow("Ctrl+O in a field") << "field" << int(Qt::Key_O) << ctrl << open << false;
        QTest::newRow("Ctrl+O while disabled") << "main" << int(Qt::Key_O) << ctrl << QString() << true;
        QTest::newRow("Ctrl+S") << "main" << int(Qt::Key_S) << ctrl << QString("save") << false;
        QTest::newRow("Ctrl+S, picture window") << "picture" << int(Qt::Key_S) << ctrl << QString("save") << false;
        QTest::newRow("Ctrl+S while disabled") << "picture" << int(Qt::Key_S) << ctrl << QString() << true;
        QTest::newRow("Ctrl+E") << "main" << int(Qt::Key_E) << ctrl << film << false;
        QTest::newRow("Ctrl+E, picture window") << "picture" << int(Qt::Key_E) << ctrl << film << false;
        QTest::newRow("Ctrl+E in a field") << "field" << int(Qt::Key_E) << ctrl << film << false;
        QTest::newRow("Ctrl+E while disabled") << "picture" << int(Qt::Key_E) << ctrl << QString() << true;
        QTest::newRow("F1") << "main" << int(Qt::Key_F1) << 0 << QString("notes") << false;
        QTest::newRow("F1, picture window") << "picture" << int(Qt::Key_F1) << 0 << QString("notes") << false;
        QTest::newRow("Ctrl+Q") << "main" << int(Qt::Key_Q) << ctrl << QString("quit") << false;
        QTest::newRow("Ctrl+Q, picture window") << "picture" << int(Qt::Key_Q) << ctrl << QString("quit") << false;
    }

    void keysRunTheirCommands()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, opens);
        QFETCH(bool, disabled);
        if (disabled) {
            for (QToolButton *b : {Form1->SpeedButton1, Form1->SpeedButton2})
                b->setEnabled(false);
            Form2->Export->ExportAction->setEnabled(false);
        }
        QWidget *target = window == QLatin1String("picture") ? static_cast<QWidget *>(Form2) : Form1;
        QApplication::setActiveWindow(target->window());
        // Under X11's bindings a field claims Ctrl+E (the end of its line)
        // before any shortcut sees it; here it claims every key, as the
        // fields of some desktops claim some.
        ClaimsEveryKey claims;
        if (window == QLatin1String("field")) {
            Form1->XSLEdit->setFocus();
            Form1->XSLEdit->installEventFilter(&claims);
            target = Form1->XSLEdit;
        }
        QStringList seen;
        ModalScript script;
        const QString expected = opens == QLatin1String("save") ? Form1->SavePictureDialog1()->windowTitle() : opens;
        const bool dialog = !opens.isEmpty() && opens != QLatin1String("notes") && opens != QLatin1String("quit");
        if (dialog)
            script.expect([](QWidget *w) { return qobject_cast<QFileDialog *>(w) != nullptr; },
                          [&seen](QWidget *w) {
                              seen.append(w->windowTitle());
                              static_cast<QDialog *>(w)->reject();
                          });
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (dialog) {
            QTRY_VERIFY(script.finished());
            QCOMPARE(seen, QStringList{expected});
        } else {
            QTest::qWait(50);
        }
        QCOMPARE(script.unexpected, QStringList());
        QCOMPARE(AboutBox->isVisible(), opens == QLatin1String("notes"));
        QCOMPARE(Form1->isVisible(), opens != QLatin1String("quit"));
        // The key types nothing into the field.
        QCOMPARE(Form1->XSLEdit->text(), QStringLiteral("0.2"));
        QCOMPARE(app->reports, QStringList());
    }

    void escapeAndF1CloseTheNotes_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("F1") << int(Qt::Key_F1);
    }
    void escapeAndF1CloseTheNotes()
    {
        QFETCH(int, key);
        QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
        QApplication::setActiveWindow(AboutBox);
        QTest::keyClick(AboutBox, Qt::Key(key));
        QTRY_VERIFY(!AboutBox->isVisible());
        QVERIFY(Form1->isVisible());
    }
};

VELLISK_TEST_MAIN(TestCommandKeys)

} // namespace tst_commandkeys

#include "tst_commandkeys.moc"
