// The windows' language: how it is chosen, what each language shows, that no
// caption is clipped in either, and that the Chinese window does not change
// with the locale.

#include "TestProgram.h"
#include "AppFixture.h"
#include "SelectionGroup.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "Language.h"
#include "VelliskError.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tst_language {

namespace {

// Set in a copy of this program started by the tests below: it starts up in
// the language its environment and arguments ask for, as the program does,
// and leaves what it shows in the folder named here.
constexpr char ChildFolder[] = "VELLISK_LANGUAGE_CHILD";
constexpr char ChildArguments[] = "VELLISK_LANGUAGE_ARGS";

// The OK button's caption on the error report, read while the box is shown.
QString reportOkText()
{
    QString text;
    QTimer::singleShot(0, [&text] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->button(QMessageBox::Ok)->text();
            box->accept();
        }
    });
    const ErrorReport::Receiver previous = ErrorReport::setReceiver({});
    ErrorReport::show(QStringLiteral("Division by zero"));
    ErrorReport::setReceiver(previous);
    return text;
}

// What a caption needs and what its control leaves it, in pixels; empty
// for a widget that shows no caption of its own.
struct Fit
{
    QString caption;
    int needed = 0;
    int room = 0;
    QRect ink; // where it shows, in its parent: blanks at its ends show nothing
};

Fit fitOf(QWidget *w)
{
    QStyle *style = w->style();
    const QFontMetrics fm = w->fontMetrics();
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const QRect contents = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
        return {box->text(), fm.horizontalAdvance(box->text()), contents.width(), box->geometry()};
    }
    if (auto *button = qobject_cast<QToolButton *>(w)) {
        QStyleOptionToolButton opt;
        opt.initFrom(button);
        opt.subControls = QStyle::SC_ToolButton;
        opt.text = button->text();
        // The label is drawn inside the button's frame.
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button);
        const QRect face = style->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, button);
        return {button->text(), fm.horizontalAdvance(button->text()), face.width() - 2 * frame, button->geometry()};
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QString text = label->text();
        const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
        const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("\\S")));
        if (first < 0)
            return {};
        int before = fm.horizontalAdvance(text.left(first));
        if (label->layoutDirection() == Qt::RightToLeft) // read backwards: the trailing blanks lead
            before = fm.horizontalAdvance(text.mid(last + 1));
        // Of the letters themselves, only their ink counts.
        const QRect letters = fm.tightBoundingRect(text.mid(first, last - first + 1));
        QRect ink = label->geometry();
        ink.setLeft(ink.left() + before + letters.left());
        ink.setWidth(letters.width());
        return {text, fm.horizontalAdvance(text), label->contentsRect().width(), ink};
    }
    if (auto *group = qobject_cast<QGroupBox *>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        return {group->title(), title.left() + fm.horizontalAdvance(group->title()), group->width(),
                group->geometry()};
    }
    return {};
}

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void commandLine_data();
    void commandLine();
    void captions_data();
    void captions();
    void noCaptionClipped_data();
    void noCaptionClipped();
    void startUp_data();
    void startUp();
    void chineseWindowWhateverTheLocale();

    // Not a test of its own: the started copy's part.
    void child();
};

void TestLanguage::init()
{
    if (qEnvironmentVariableIsSet(ChildFolder) != (QString::fromLatin1(QTest::currentTestFunction()) == "child"))
        QSKIP("runs only in a started copy, or only in the test run");
}

void TestLanguage::cleanup()
{
    if (!qEnvironmentVariableIsSet(ChildFolder))
        Language::install(Language::Ui::Chinese);
}

void TestLanguage::choice_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<bool>("english");

    QTest::newRow("C.UTF-8") << "" << "C.UTF-8" << QStringList{"C"} << false;
    QTest::newRow("C") << "" << "C" << QStringList{"C"} << false;
    QTest::newRow("POSIX") << "" << "POSIX" << QStringList{"C"} << false;
    QTest::newRow("no locale set") << "" << "" << QStringList{"C"} << false;
    QTest::newRow("zh_CN") << "" << "zh_CN.UTF-8" << QStringList{"zh-CN", "zh"} << false;
    QTest::newRow("zh_TW") << "" << "zh_TW.UTF-8" << QStringList{"zh-TW", "zh"} << false;
    QTest::newRow("en_US") << "" << "en_US.UTF-8" << QStringList{"en-US", "en"} << true;
    QTest::newRow("de_DE") << "" << "de_DE.UTF-8" << QStringList{"de-DE", "de"} << true;
    QTest::newRow("Chinese first of the preferred") << "" << "en_US.UTF-8" << QStringList{"zh-CN", "en"} << false;
    QTest::newRow("Chinese second of the preferred") << "" << "zh_CN.UTF-8" << QStringList{"en", "zh-CN"} << true;
    QTest::newRow("preferred ignored under C") << "" << "C.UTF-8" << QStringList{"en"} << false;
    QTest::newRow("no preferred: the locale's") << "" << "zh_HK.UTF-8" << QStringList{} << false;
    QTest::newRow("en asked for under C") << "en" << "C.UTF-8" << QStringList{"C"} << true;
    QTest::newRow("zh asked for under en_US") << "zh" << "en_US.UTF-8" << QStringList{"en-US"} << false;
}

void TestLanguage::choice()
{
    QFETCH(QString, requested);
    QFETCH(QString, messages);
    QFETCH(QStringList, uiLanguages);
    QFETCH(bool, english);
    QCOMPARE(Language::choose(requested, messages, uiLanguages) == Language::Ui::English, english);
}

// The option is taken in every mode, and a value it does not know is a usage
// error everywhere; printed output stays English.
void TestLanguage::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    const QString data = QStringLiteral(VELLISK_TEST_DATA "/cli/a-short.dat");
    QTest::newRow("unknown language, windows") << QStringList{"--lang", "fr"} << 2 << "--lang takes en or zh, not 'fr'";
    QTest::newRow("no language, windows") << QStringList{"--lang"} << 2 << "--lang takes en or zh";
    QTest::newRow("unknown language, render") << QStringList{"--render", "--lang=de", data} << 2 << "not 'de'";
    QTest::newRow("unknown language, check") << QStringList{"--check", data, "--lang", "EN"} << 2 << "not 'EN'";
    QTest::newRow("check in Chinese") << QStringList{"--lang", "zh", "--check", data} << 0 << "25 points";
    QTest::newRow("check in English") << QStringList{"--check", "--lang=en", data} << 0 << "25 points";
    QTest::newRow("help names it") << QStringList{"--lang", "zh", "--help"} << 0 << "--lang <language>";
}

void TestLanguage::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);

    QProcess program;
    program.start(QStringLiteral(VELLISK_BINARY), arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString all = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    QCOMPARE(program.exitCode(), status);
    QVERIFY2(all.contains(output), qPrintable(all));
}

void TestLanguage::captions_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("shown"); // draw all, its tooltip, inset group, list header, notes' title, first note
    QTest::addColumn<QString>("ok");

    QTest::newRow("Chinese") << false
                             << QStringList{"全绘", "", "局部图参数", "文件名", "说明", "此程序为Vellisk说明："} << "确定";
    QTest::newRow("English") << true
                             << QStringList{"All", "Draw all", "Inset settings", "File name", "Notes", "About Vellisk:"}
                             << "OK";
}

void TestLanguage::captions()
{
    QFETCH(bool, english);
    QFETCH(QStringList, shown);
    QFETCH(QString, ok);

    QVERIFY(Language::install(english ? Language::Ui::English : Language::Ui::Chinese));
    AppFixture app;
    const TForm1 &f = *app.form1;
    QCOMPARE(f.SpeedButton3->text(), shown[0]);
    QCOMPARE(f.SpeedButton3->toolTip(), shown[1]);
    QCOMPARE(f.GroupBox1->title(), shown[2]);
    QCOMPARE(f.ListView1->headerText(), shown[3]);
    QCOMPARE(app.aboutBox->windowTitle(), shown[4]);
    QCOMPARE(app.aboutBox->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0), shown[5]);
    QCOMPARE(reportOkText(), ok);

    // Neither the titles nor the error messages change.
    QCOMPARE(f.windowTitle(), QStringLiteral("Vellisk(V2.01)    Pemsik2003-04-17"));
    QCOMPARE(app.form2->windowTitle(), QStringLiteral("Vellisk"));
    AppFixture::typeInto(f.SeEdit, QString());
    QCOMPARE(app.reports, QStringList{"'' is not a valid integer value."});

    // English captions are in the window's font, not the Kai face.
    const bool kai = QFontInfo(f.SpeedButton1->font()).family().startsWith(QLatin1String("AR PL UKai"));
    QCOMPARE(kai, !english);
    QCOMPARE(QFontInfo(f.XSLEdit->label()->font()).family().startsWith(QLatin1String("AR PL UKai")), !english);
}

void TestLanguage::noCaptionClipped_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

void TestLanguage::noCaptionClipped()
{
    QFETCH(bool, english);
    Language::install(english ? Language::Ui::English : Language::Ui::Chinese);
    AppFixture app;
    TForm1 &f = *app.form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.CheckBox7, Qt::LeftButton); // the inset's controls too
    QVERIFY(f.GroupBox1->isVisible());
    // And the extended options.
    QTest::mouseClick(f.OptionsBox, Qt::LeftButton, {}, QPoint(6, f.OptionsBox->height() / 2));
    QVERIFY(f.Selection->isVisible());

    int checked = 0;
    for (QWidget *w : f.findChildren<QWidget *>()) {
        const Fit fit = fitOf(w);
        if (fit.caption.trimmed().isEmpty() || !w->isVisible())
            continue;
        ++checked;
        const QString what = w->objectName().isEmpty() ? fit.caption : w->objectName();
        QVERIFY2(fit.needed <= fit.room,
                 qPrintable(QStringLiteral("'%1' needs %2 px, has %3").arg(fit.caption).arg(fit.needed).arg(fit.room)));
        // Nor does it reach beyond its parent or into a neighbour.
        QWidget *parent = w->parentWidget();
        QVERIFY2(parent->rect().contains(fit.ink), qPrintable(what));
        // The dash between two range fields is no caption: it stands as designed.
        if (std::none_of(fit.caption.begin(), fit.caption.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        for (QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != w && other->isVisible() && !other->isWindow())
                QVERIFY2(!other->geometry().intersects(fit.ink), qPrintable(QStringLiteral("%1 at %2+%3 meets %4 at %5+%6").arg(what).arg(fit.ink.x()).arg(fit.ink.width()).arg(QString::fromLatin1(other->metaObject()->className())).arg(other->x()).arg(other->width())));
        }
    }
    QVERIFY(checked >= 25); // every labelled control of the panel was seen

    // The list's header and the notes, which wrap, are not cut either.
    QHeaderView *header = f.ListView1->header();
    QVERIFY(header->fontMetrics().horizontalAdvance(f.ListView1->headerText()) < header->sectionSize(0));

    // Each line of the notes fits the box's width, as the original lines do.
    app.aboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.aboutBox.get()));
    for (QTextBlock b = app.aboutBox->Memo1->document()->begin(); b.isValid(); b = b.next())
        QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    QVERIFY(!app.aboutBox->Memo1->verticalScrollBar()->isVisible());
}

// Started as the program starts: the language comes from the environment
// unless the command line asks for one.
void TestLanguage::startUp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("ok");

    QTest::newRow("C.UTF-8") << "C.UTF-8" << "" << "" << "全绘" << "确定";
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8" << "" << "" << "全绘" << "确定";
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << "" << "" << "All" << "OK";
    QTest::newRow("en_US.UTF-8, Chinese preferred") << "en_US.UTF-8" << "zh_CN:en" << "" << "全绘" << "确定";
    QTest::newRow("C.UTF-8, --lang en") << "C.UTF-8" << "" << "--lang en" << "All" << "OK";
    QTest::newRow("de_DE.UTF-8, --lang=zh") << "de_DE.UTF-8" << "" << "--lang=zh" << "全绘" << "确定";
}

namespace {

struct ChildRun
{
    QString caption;
    QString ok;
    QImage mainWindow;
    QImage aboutBox;
};

// Starts a copy of this test as the program starts up and reads back
// what it showed.
ChildRun runChild(const QString &locale, const QString &preferred, const QString &arguments)
{
    QTemporaryDir out;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    if (preferred.isEmpty())
        env.remove(QStringLiteral("LANGUAGE"));
    else
        env.insert(QStringLiteral("LANGUAGE"), preferred);
    env.insert(QString::fromLatin1(ChildFolder), out.path());
    env.insert(QString::fromLatin1(ChildArguments), arguments);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The test program holds other tests too: this one is named first.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tst_language"), QStringLiteral("child")});
    ChildRun run;
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return run;
    QFile texts(out.filePath(QStringLiteral("texts")));
    if (texts.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(texts.readAll()).split(QLatin1Char('\n'));
        run.caption = lines.value(0);
        run.ok = lines.value(1);
    }
    run.mainWindow.load(out.filePath(QStringLiteral("main.png")));
    run.aboutBox.load(out.filePath(QStringLiteral("about.png")));
    return run;
}

} // namespace

void TestLanguage::startUp()
{
    QFETCH(QString, locale);
    QFETCH(QString, preferred);
    QFETCH(QString, arguments);
    QFETCH(QString, caption);
    QFETCH(QString, ok);

    const ChildRun run = runChild(locale, preferred, arguments);
    QCOMPARE(run.caption, caption);
    QCOMPARE(run.ok, ok);
}

// Every face is named, so the locale cannot pick another one.
void TestLanguage::chineseWindowWhateverTheLocale()
{
    const ChildRun plain = runChild(QStringLiteral("C.UTF-8"), QString(), QString());
    const ChildRun chinese = runChild(QStringLiteral("zh_CN.UTF-8"), QString(), QString());
    QVERIFY(!plain.mainWindow.isNull());
    QCOMPARE(chinese.caption, plain.caption);
    QVERIFY(chinese.mainWindow == plain.mainWindow);
    QVERIFY(chinese.aboutBox == plain.aboutBox);
}

void TestLanguage::child()
{
    const QDir out(qEnvironmentVariable(ChildFolder));
    QByteArrayList args = {"vellisk"};
    for (const QString &a : qEnvironmentVariable(ChildArguments).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        args.append(a.toLocal8Bit());
    QList<char *> argv;
    for (QByteArray &a : args)
        argv.append(a.data());
    QString requested;
    try {
        requested = CommandLine::languageOf(int(argv.size()), argv.data());
    } catch (const VelliskError &e) {
        QFAIL(qPrintable(e.message()));
    }
    Language::install(Language::chooseFromEnvironment(requested));

    AppFixture app;
    app.form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.form1.get()));
    app.aboutBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(app.aboutBox.get()));
    // A blinking text cursor would make two pictures differ.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QVERIFY(app.form1->grab().toImage().save(out.filePath(QStringLiteral("main.png"))));
    app.aboutBox->Memo1->clearFocus();
    QVERIFY(app.aboutBox->grab().toImage().save(out.filePath(QStringLiteral("about.png"))));
    QFile texts(out.filePath(QStringLiteral("texts")));
    QVERIFY(texts.open(QIODevice::WriteOnly));
    texts.write((app.form1->SpeedButton3->text() + QLatin1Char('\n') + reportOkText()).toUtf8());
}

VELLISK_TEST_MAIN(TestLanguage)

} // namespace tst_language

#include "tst_language.moc"
