#pragma once

// Builds the program's three windows as start-up does, headless, and collects
// the error reports instead of showing message boxes.

#include "AppSettings.h"
#include "ErrorReport.h"
#include "FileListView.h"
#include "LabeledEdit.h"
#include "UAbout.h"
#include "UMain.h"
#include "UPic.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

class AppFixture
{
public:
    AppFixture()
    {
        // File dialogs keep a little history in the user's configuration,
        // and the film options their last values: in a folder of the test's.
        qputenv("XDG_CONFIG_HOME", configFolder().toUtf8());
        // Each test starts the windows as a first start does: the extended
        // options closed, whatever an earlier test left.
        AppSettings::stored().remove(QLatin1String(AppSettings::OptionsShownKey));
        ErrorReport::setReceiver([this](const QString &text) { reports.append(text); });
        // The headless platform cannot raise windows or pass size hints and
        // says so each time; that says nothing about the program.
        static QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.startsWith(QLatin1String("This plugin does not support")))
                    previous(type, context, message);
            });
        form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
    }
    ~AppFixture()
    {
        aboutBox.reset();
        form2.reset();
        form1.reset();
        ErrorReport::setReceiver({});
    }
    AppFixture(const AppFixture &) = delete;
    AppFixture &operator=(const AppFixture &) = delete;

    // The report texts shown so far, full stop added.
    QStringList reports;

    // A control of the main window by its name ("SpeedButton3", "XSLEdit",
    // "OpenDialog1"...); null for any other name.
    QWidget *control(const QString &name) const
    {
        // The dialogs are made when first asked for.
        if (name == QLatin1String("OpenDialog1"))
            return form1->OpenDialog1();
        if (name == QLatin1String("SavePictureDialog1"))
            return form1->SavePictureDialog1();
        const TForm1 *f = form1.get();
        const QHash<QString, QWidget *> controls = {
            {"Panel1", f->Panel1},             {"SpeedButton3", f->SpeedButton3},
            {"SpeedButton10", f->SpeedButton10}, {"SpeedButton1", f->SpeedButton1},
            {"LabeledEdit4", f->LabeledEdit4}, {"SpeedButton5", f->SpeedButton5},
            {"SpeedButton6", f->SpeedButton6}, {"SpeedButton2", f->SpeedButton2},
            {"ListView1", f->ListView1},       {"XSLEdit", f->XSLEdit},
            {"YSLEdit", f->YSLEdit},           {"XELEdit", f->XELEdit},
            {"YELEdit", f->YELEdit},           {"Label1", f->Label1},
            {"SXEdit", f->SXEdit},             {"SYEdit", f->SYEdit},
            {"SREdit", f->SREdit},             {"Label2", f->Label2},
            {"CheckBox2", f->CheckBox2},       {"SpeedButton4", f->SpeedButton4},
            {"SpeedButton7", f->SpeedButton7}, {"CheckBox3", f->CheckBox3},
            {"SpeedButton8", f->SpeedButton8}, {"CheckBox1", f->CheckBox1},
            {"CheckBox4", f->CheckBox4},       {"SeEdit", f->SeEdit},
            {"SaveEdit", f->SaveEdit},         {"Label3", f->Label3},
            {"CheckBox5", f->CheckBox5},       {"LEdit", f->LEdit},
            {"GroupBox1", f->GroupBox1},       {"Label4", f->Label4},
            {"Label5", f->Label5},             {"LXEdit", f->LXEdit},
            {"SLEdit", f->SLEdit},             {"LXSLEdit", f->LXSLEdit},
            {"LXELEdit", f->LXELEdit},         {"LYELEdit", f->LYELEdit},
            {"LYSLEdit", f->LYSLEdit},         {"LYEdit", f->LYEdit},
            {"CheckBox6", f->CheckBox6},       {"CheckBox7", f->CheckBox7},
            {"SpeedButton9", f->SpeedButton9},
        };
        return controls.value(name);
    }

    // The field of that name, or null.
    QLineEdit *field(const QString &name) const { return qobject_cast<QLineEdit *>(control(name)); }

    // Replaces a field's text by typing, as the user would: the key filters see
    // every character and the change handler runs. The text must be one the
    // field's key filter lets through.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text); // the first character replaces the selection
    }

    // How many pixels of the picture have the colour.
    static int countOf(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

    // Types "Field=text" edits into the named fields, through their filters.
    void typeFields(const QStringList &edits)
    {
        for (const QString &edit : edits) {
            const qsizetype eq = edit.indexOf(QLatin1Char('='));
            QLineEdit *target = field(edit.left(eq));
            QVERIFY2(target, qPrintable(edit));
            typeInto(target, edit.mid(eq + 1));
            QCOMPARE(target->text(), edit.mid(eq + 1));
        }
    }

    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TAboutBox> aboutBox;

private:
    // One folder for the whole test process: Qt takes the configuration
    // folder from the environment at the first setting it reads and keeps
    // it, so a folder of each fixture's own would have later fixtures write
    // into the first one's after it was removed, and leave it behind.
    static QString configFolder()
    {
        static const QTemporaryDir folder;
        return folder.path();
    }
};

// Shows a window and waits until the screen shows it.
inline void showAndWait(QWidget *w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}
