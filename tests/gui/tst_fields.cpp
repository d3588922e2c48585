// The panel's fields and check boxes, driven by typing and clicking into the
// real main window: which characters each field takes, what its changes do to
// the run state, the two preset boxes and the three switches.

#include "TestProgram.h"
#include "AppFixture.h"

#include "LabeledEdit.h"
#include "PictureView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace tst_fields {

namespace {

// Every text field of the panel, by its name.
QLineEdit *field(TForm1 &f, const QString &name)
{
    // Built anew on every call, because the pointers belong to the form passed in and init()
    // creates another form for each test row; a static table would keep pointers into a destroyed
    // one.
    const QHash<QString, QLineEdit *> fields = {
        {"XSLEdit", f.XSLEdit},   {"XELEdit", f.XELEdit},   {"YSLEdit", f.YSLEdit},
        {"YELEdit", f.YELEdit},   {"SXEdit", f.SXEdit},     {"SYEdit", f.SYEdit},
        {"SREdit", f.SREdit},     {"LabeledEdit4", f.LabeledEdit4}, {"LEdit", f.LEdit},
        {"SeEdit", f.SeEdit},     {"SaveEdit", f.SaveEdit}, {"LXEdit", f.LXEdit},
        {"LYEdit", f.LYEdit},     {"SLEdit", f.SLEdit},     {"LXSLEdit", f.LXSLEdit},
        {"LXELEdit", f.LXELEdit}, {"LYSLEdit", f.LYSLEdit}, {"LYELEdit", f.LYELEdit},
    };
    // value() gives a null pointer for an unknown key. Aborting here makes a misspelt name in a
    // data row stop the run with that name instead of crashing later.
    QLineEdit *e = fields.value(name);
    if (!e)
        qFatal("no field %s", qPrintable(name));
    return e;
}

// Holds the same 18 names as the table in field(), which as a hash has no fixed order. The tests
// loop over this list to check the untouched fields too, so a field added to one place belongs in
// the other as well.
const QStringList AllFields = {"XSLEdit", "XELEdit", "YSLEdit", "YELEdit", "SXEdit",   "SYEdit",
                               "SREdit",  "LabeledEdit4", "LEdit", "SeEdit", "SaveEdit", "LXEdit",
                               "LYEdit",  "SLEdit",  "LXSLEdit", "LXELEdit", "LYSLEdit", "LYELEdit"};

// Knows only the two preset boxes. Any other name yields a null pointer, without the abort that
// field() has, and the callers use the result unchecked.
QCheckBox *checkBox(TForm1 &f, const QString &name)
{
    const QHash<QString, QCheckBox *> boxes = {{"CheckBox1", f.CheckBox1}, {"CheckBox6", f.CheckBox6}};
    return boxes.value(name);
}

// Types one character the way a keyboard delivers it: the key and its text.
void typeChar(QWidget *w, QChar c, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Stays unknown for characters above Latin-1, such as the CJK and fullwidth rows, where only
    // the event's text tells what was typed.
    Qt::Key key = Qt::Key_unknown;
    // Control characters are covered as well: '\b' becomes the Backspace key. For the Latin-1
    // range the upper-case letter gives the code, so é (0xE9) is sent as key 0xC9.
    if (c.unicode() < 0x80)
        key = QTest::asciiToKey(char(c.unicode()));
    else if (c.unicode() < 0x100)
        key = Qt::Key(c.toUpper().unicode()); // Latin-1 keys carry their code
    // The text is passed explicitly, so a filter that looks at the character and an edit that
    // looks at the key both see what a keyboard would send.
    QTest::sendKeyEvent(QTest::Click, w, key, QString(c), modifiers);
}

// Each character is its own press and release, so the handlers also see the texts in between:
// typing "0.5" passes through "0" and "0.".
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        typeChar(w, c);
}

// Puts the cursor at the end, so that what is typed is appended.
QLineEdit *atEnd(QLineEdit *e)
{
    // Focus comes first, so that nothing it does to the cursor or selection survives the next
    // call.
    e->setFocus();
    // The false means the move selects nothing and drops an existing selection, which the first
    // typed character would otherwise replace.
    e->end(false);
    return e;
}

// The colour most of a field shows: its background.
QColor backgroundOf(QWidget *w)
{
    // Renders the widget itself, so the result is what the style really paints and not merely what
    // the palette says. The text and frame are outvoted by the larger background area.
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // value() returns 0 for a colour that was not counted, so the first entry wins against this
    // start value. The comparison is strict: on a tie the colour met first stays.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    // The constructor ignores the alpha byte and yields an opaque colour, which can be compared
    // directly with a palette colour.
    return QColor(most);
}

} // namespace

// Each row runs on an application of its own: init() builds it, cleanup() destroys it, and no
// state of the form passes from one row to the next. The usual course of a test is to prepare the
// fields, clear the pending flags, act by mouse or keyboard, and then compare the texts, the
// flags, the run values and the collected error reports. A slot ending in _data supplies the rows
// for the slot of the same name.
class TestFields : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // Borrowed from app, which owns the form; valid only between init() and cleanup().
    TForm1 *f = nullptr;

    // Preparing a test already raises these requests, for instance by showing the inset or filling
    // fields. Call this as the last step before the action under test, or the flags prove nothing.
    void clearFlags()
    {
        f->ResetPending = 0;
        f->ReloadPending = 0;
    }
    // Sends a real press and release instead of calling setChecked(), so a box toggles the way it
    // does for a user. Every call flips the state.
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void showInset()
    {
        // A click on a box already checked would hide the inset again. Showing it raises
        // ResetPending, so tests that look at the flags call clearFlags() afterwards.
        if (!f->CheckBox7->isChecked())
            click(f->CheckBox7);
        // A failing QVERIFY returns from this helper only: the test is recorded as failed, but its
        // body runs on.
        QVERIFY(f->GroupBox1->isVisible());
    }

private slots:
    // Qt Test calls this before every data row, not just once per test function.
    void init()
    {
        app = std::make_unique<AppFixture>();
        f = app->form1.get();
        f->show();
        f->activateWindow();
        // Without an active window there is no focus widget, and the tests of focus and typing
        // would depend on how quickly the window system reacts.
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    // Runs after a failed row too, so the windows of one row are gone before the next row builds
    // its own.
    void cleanup()
    {
        app.reset();
        f = nullptr;
    }

    // ---- Key filters ----

    void filterPassesItsCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        struct Kind
        {
            const char *label;
            const char *field;
            QString passed; // empty: no filter at all
        };
        // '\b' belongs to the accepted set because Backspace arrives as a typed character; a
        // filter that dropped it would leave the key without effect.
        const QString decimal = QStringLiteral("0123456789+-.\b");
        // Two decimal fields are listed because their filters are separate handlers, named in the
        // labels; both have to accept the same set.
        const Kind kinds[] = {
            {"decimal (LabeledEdit4KeyPress)", "XSLEdit", decimal},
            {"decimal (LXEditKeyPress)", "LXEdit", decimal},
            {"digits", "SeEdit", QStringLiteral("0123456789\b")},
            {"no filter", "SaveEdit", QString()},
        };
        const QPair<const char *, QString> chars[] = {
            {"0", "0"},          {"9", "9"},          {"plus", "+"},       {"minus", "-"},
            {"point", "."},      {"backspace", "\b"}, {"letter a", "a"},   {"letter E", "E"},
            {"blank", " "},      {"comma", ","},      {"e acute", "é"},    {"CJK", "中"},
            {"fullwidth digit", "１"},
        };
        // Crosses the 4 kinds with the 13 characters, giving 52 rows. The row name joins both
        // labels, so a failure names the filter and the character.
        for (const Kind &k : kinds) {
            for (const auto &[label, c] : chars) {
                const QString initial = QStringLiteral("12");
                QString expected = initial;
                // From "12", a plus gives "12+" in XSLEdit but leaves "12" in SeEdit, and a
                // backspace gives "1" in all four kinds. An empty set has to be tested first,
                // since it stands for everything passing, not for nothing passing.
                if (k.passed.isEmpty() || k.passed.contains(c))
                    expected = c == "\b" ? initial.chopped(1) : initial + c;
                QTest::addRow("%s %s", k.label, label) << k.field << initial << c << expected;
            }
        }
    }
    void filterPassesItsCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        showInset();
        QLineEdit *e = field(*f, name);
        // Setting the text from code bypasses the key filter but still runs the change handler, so
        // the start text has to be one that every field accepts without a report.
        e->setText(initial);
        type(atEnd(e), typed);
        QCOMPARE(e->text(), expected);
        // Stays empty for the integer field as well, because each text it can reach here, such as
        // "120" or "1", converts.
        QCOMPARE(app->reports, QStringList());
    }

    // Every field has the filter of its kind: '-' passes only the decimal
    // fields, a letter passes none but SaveEdit.
    void eachFieldHasItsFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("appended");
        for (const QString &name : AllFields) {
            // The same three keys, '-', 'x' and '5', are typed into every field; this is what
            // should be left of them. A decimal field drops the 'x', and the two integer fields
            // drop the '-' too.
            QString appended = QStringLiteral("-5");
            if (name == "SeEdit" || name == "LEdit")
                appended = QStringLiteral("5");
            else if (name == "SaveEdit")
                appended = QStringLiteral("-x5");
            QTest::newRow(qPrintable(name)) << name << appended;
        }
    }
    void eachFieldHasItsFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, appended);
        showInset();
        QLineEdit *e = field(*f, name);
        // The default text is kept as the start, so XSLEdit goes from "0.2" to "0.2-5". That is no
        // number, yet no report is expected: the decimal fields do not complain while being typed
        // into.
        const QString before = e->text();
        type(atEnd(e), QStringLiteral("-x5"));
        QCOMPARE(e->text(), before + appended);
        QCOMPARE(app->reports, QStringList());
    }

    // Keys that type no character go past the filters.
    void editingKeysStillWork_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        // The cursor starts at the end. Home and Delete remove the leading "0"; in the next row
        // Left and Backspace remove the point, leaving "02".
        QTest::newRow("decimal Home Delete") << "XSLEdit" << "0.2" << QList<int>{Qt::Key_Home, Qt::Key_Delete} << ".2";
        QTest::newRow("decimal Left Backspace") << "XSLEdit" << "0.2" << QList<int>{Qt::Key_Left, Qt::Key_Backspace}
                                                << "02";
        QTest::newRow("digits Home Right Delete")
            << "LEdit" << "123" << QList<int>{Qt::Key_Home, Qt::Key_Right, Qt::Key_Delete} << "13";
        // Left steps back over the "3", so Backspace removes the "2".
        QTest::newRow("digits End Left Backspace")
            << "SeEdit" << "123" << QList<int>{Qt::Key_End, Qt::Key_Left, Qt::Key_Backspace} << "13";
    }
    void editingKeysStillWork()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        QLineEdit *e = field(*f, name);
        e->setText(initial);
        atEnd(e);
        for (int key : keys)
            QTest::keyClick(e, Qt::Key(key));
        QCOMPARE(e->text(), expected);
    }

    void tabMovesTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // Covers both kinds of filter and both directions, since a filter that swallowed the key
        // would keep the focus where it is.
        QTest::newRow("decimal Tab") << "XSLEdit" << int(Qt::Key_Tab) << "XELEdit";
        QTest::newRow("decimal Backtab") << "XELEdit" << int(Qt::Key_Backtab) << "XSLEdit";
        QTest::newRow("digits Tab") << "SeEdit" << int(Qt::Key_Tab) << "SaveEdit";
    }
    void tabMovesTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        QLineEdit *e = field(*f, from);
        e->setFocus();
        // Waits for the focus to arrive before the key is sent. The comparison after the key needs
        // no waiting, because the click is handled before keyClick() returns.
        QTRY_COMPARE(QApplication::focusWidget(), e);
        // Backtab is what Shift+Tab produces, so the modifier goes with it.
        QTest::keyClick(e, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), field(*f, to));
    }

    // The characters of Ctrl+C and Ctrl+V are discarded like any other
    // control character; Shift+Insert and the context menu's paste are not
    // typed characters and are not filtered.
    void clipboardKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("clipboard");
        // The pasted text mixes a digit with a letter, so an unfiltered paste shows at once as
        // "0.27x". The last column is the clipboard expected afterwards, not the one set
        // beforehand.
        QTest::newRow("decimal Ctrl+V") << "XSLEdit" << "0.2" << "Ctrl+V" << "0.2" << "7x";
        // Some platforms send no text with a Ctrl combination.
        QTest::newRow("decimal Ctrl+V, no text") << "XSLEdit" << "0.2" << "Ctrl+V, no text" << "0.2" << "7x";
        // The clipboard still holding "7x" is the proof that nothing was copied; the text alone
        // would be the same either way.
        QTest::newRow("decimal Ctrl+C") << "XSLEdit" << "0.2" << "Ctrl+C" << "0.2" << "7x";
        QTest::newRow("decimal Shift+Insert") << "XSLEdit" << "0.2" << "Shift+Insert" << "0.27x" << "7x";
        QTest::newRow("decimal context paste") << "XSLEdit" << "0.2" << "paste()" << "0.27x" << "7x";
        QTest::newRow("digits Ctrl+V") << "SeEdit" << "5" << "Ctrl+V" << "5" << "7x";
        QTest::newRow("digits Ctrl+C") << "SeEdit" << "5" << "Ctrl+C" << "5" << "7x";
        QTest::newRow("digits Shift+Insert") << "LabeledEdit4" << "10" << "Shift+Insert" << "107x" << "7x";
        // The unfiltered field shows that the keys really reach the edit.
        QTest::newRow("no filter Ctrl+V") << "SaveEdit" << "ab" << "Ctrl+V" << "ab7x" << "7x";
        QTest::newRow("no filter Ctrl+C") << "SaveEdit" << "ab" << "Ctrl+C" << "ab" << "ab";
    }
    void clipboardKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        QFETCH(QString, clipboard);
        // The clipboard outlives the form, so every row sets it anew and does not inherit what an
        // earlier row copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("7x"));
        QLineEdit *e = field(*f, name);
        e->setText(initial);
        atEnd(e);
        if (action == "Ctrl+V") {
            // A control character is the letter's code less 0x40: 'V' (0x56) gives 0x16, and 'C'
            // (0x43) gives 0x03 below.
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        } else if (action == "Ctrl+V, no text") {
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_V, QString(), Qt::ControlModifier);
        } else if (action == "Ctrl+C") {
            // Copying without a selection leaves the clipboard alone, which would let this row
            // pass even if the key were not discarded.
            e->selectAll();
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_C, QString(QChar(0x03)), Qt::ControlModifier);
        } else if (action == "Shift+Insert") {
            QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            // Only the "paste()" rows get here. This is the edit's own slot, called without any
            // key event.
            e->paste();
        }
        QCOMPARE(e->text(), expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // A pasted text reaches the change handler like a typed one.
    void pasteIntoDigitsFieldIsConverted()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("-3"));
        atEnd(f->LEdit);
        QTest::keyClick(f->LEdit, Qt::Key_Insert, Qt::ShiftModifier);
        // The paste lands behind the default "0". It is a single change, so there is one report,
        // and the stride keeps the value it had.
        QCOMPARE(f->LEdit->text(), QStringLiteral("0-3"));
        QCOMPARE(app->reports, QStringList{"'0-3' is not a valid integer value."});
        QCOMPARE(f->Run.FileStride, 0);
    }

    // ---- Change handlers ----

    void changeEffects_data()
    {
        // The columns are the two flags and the two run values expected after one typed "1".
        // Fields that do not touch a run value show its starting value, 5 for the interval and 0
        // for the stride.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("reload");
        QTest::addColumn<int>("reset");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("stride");
        // Typing "1" at the end of the default text.
        QTest::newRow("XSLEdit") << "XSLEdit" << 1 << 1 << 5 << 0;
        QTest::newRow("XELEdit") << "XELEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("YSLEdit") << "YSLEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("YELEdit") << "YELEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("SXEdit") << "SXEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("SYEdit") << "SYEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("SREdit") << "SREdit" << 0 << 1 << 5 << 0;
        QTest::newRow("LabeledEdit4") << "LabeledEdit4" << 0 << 0 << 5 << 0;
        QTest::newRow("SaveEdit") << "SaveEdit" << 0 << 0 << 5 << 0;
        // The default "5" becomes "51"; the new interval applies at once and asks for neither a
        // reset nor a reload.
        QTest::newRow("SeEdit") << "SeEdit" << 0 << 0 << 51 << 0;
        // The default "0" becomes "01", which converts to 1.
        QTest::newRow("LEdit") << "LEdit" << 0 << 0 << 5 << 1;
        QTest::newRow("LXEdit") << "LXEdit" << 1 << 0 << 5 << 0;
        QTest::newRow("LYEdit") << "LYEdit" << 1 << 0 << 5 << 0;
        QTest::newRow("SLEdit") << "SLEdit" << 1 << 0 << 5 << 0;
        // Four inset fields use the handlers of main fields, so their rows expect the same flags
        // as XSLEdit to YELEdit above. Changing one of those handlers affects both groups.
        QTest::newRow("LXSLEdit shares XSLEditChange") << "LXSLEdit" << 1 << 1 << 5 << 0;
        QTest::newRow("LXELEdit shares XELEditChange") << "LXELEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("LYSLEdit shares YSLEditChange") << "LYSLEdit" << 0 << 1 << 5 << 0;
        QTest::newRow("LYELEdit shares YELEditChange") << "LYELEdit" << 0 << 1 << 5 << 0;
    }
    void changeEffects()
    {
        QFETCH(QString, name);
        QFETCH(int, reload);
        QFETCH(int, reset);
        QFETCH(int, interval);
        QFETCH(int, stride);
        showInset();
        // Has to follow showInset(), whose click leaves a reset request that would spoil the rows
        // expecting 0.
        clearFlags();
        type(atEnd(field(*f, name)), QStringLiteral("1"));
        QCOMPARE(int(f->ReloadPending), reload);
        QCOMPARE(int(f->ResetPending), reset);
        QCOMPARE(f->Run.SnapshotInterval, interval);
        QCOMPARE(f->Run.FileStride, stride);
        QCOMPARE(app->reports, QStringList());
    }

    // The number typed is 2^31, one more than an int can hold. Nine digits still fit, and the
    // tenth makes the conversion fail.
    void strideFollowsEveryDigitUpToTheOverflow()
    {
        f->LEdit->setFocus();
        // The selection makes the first digit replace the default "0" instead of following it.
        f->LEdit->selectAll();
        const QString digits = QStringLiteral("2147483648");
        QList<int> strides;
        for (const QChar d : digits) {
            typeChar(f->LEdit, d);
            strides.append(f->Run.FileStride);
        }
        // The last value appears twice: the failed conversion reports the text and leaves the
        // stride at 214748364, while the field keeps all ten digits.
        QCOMPARE(strides, (QList<int>{2, 21, 214, 2147, 21474, 214748, 2147483, 21474836, 214748364, 214748364}));
        QCOMPARE(app->reports, QStringList{"'2147483648' is not a valid integer value."});
        QCOMPARE(f->LEdit->text(), digits);
    }

    // An empty text is a failed conversion like any other: it is reported, and the interval stays
    // at the last value that converted.
    void emptiedIntervalKeepsItsValue()
    {
        f->SeEdit->selectAll();
        type(f->SeEdit, QStringLiteral("7"));
        QCOMPARE(f->Run.SnapshotInterval, 7);
        QTest::keyClick(atEnd(f->SeEdit), Qt::Key_Backspace);
        QCOMPARE(f->SeEdit->text(), QString());
        QCOMPARE(app->reports, QStringList{"'' is not a valid integer value."});
        QCOMPARE(f->Run.SnapshotInterval, 7);
    }

    // ---- Presets ----

    void presets_data()
    {
        // Shared by four tests. Entry i of presets belongs to entry i of fields, and the order is
        // the one in which the box writes them, which presetsWriteBackInOrder() checks. LEdit and
        // SaveEdit belong to neither box.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("presets");
        QTest::newRow("main")
            << "CheckBox1"
            << QStringList{"XSLEdit", "XELEdit", "YSLEdit", "YELEdit", "SXEdit", "SYEdit", "SREdit", "SeEdit",
                           "LabeledEdit4"}
            << QStringList{"0.2", "1.3", "0.2", "1.3", "0.75", "0.5", "0.032", "5", "1000"};
        // LYSLEdit comes before LXELEdit here, unlike in AllFields; sorting this list would break
        // the order check.
        QTest::newRow("inset") << "CheckBox6"
                               << QStringList{"LXEdit", "LYEdit", "SLEdit", "LXSLEdit", "LYSLEdit", "LXELEdit",
                                              "LYELEdit"}
                               << QStringList{"0.75", "0.0", "0.25", "0.7", "0.45", "0.8", "0.55"};
    }

    // Checked while every text already equals its preset: no text changes,
    // so no handler runs, and the fields are locked against typing and pasting.
    void presetsOnDefaultsRunNoHandler_data() { presets_data(); }
    void presetsOnDefaultsRunNoHandler()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, fields);
        showInset();
        clearFlags();
        f->Run.SnapshotInterval = 9; // would become 5 if SeEditChange ran
        QStringList changed;
        // textChanged is emitted only when the text really differs, so writing an equal preset
        // leaves no trace here. Every field is watched, to catch a box that writes outside its own
        // group.
        for (const QString &name : AllFields)
            connect(field(*f, name), &QLineEdit::textChanged, this, [&changed, name] { changed.append(name); });

        click(checkBox(*f, box));

        QVERIFY(checkBox(*f, box)->isChecked());
        QCOMPARE(changed, QStringList());
        QCOMPARE(int(f->ResetPending), 0);
        QCOMPARE(int(f->ReloadPending), 0);
        QCOMPARE(f->Run.SnapshotInterval, 9);
        // Checks both directions: the box's own fields are locked, and all others, including those
        // of the other box, stay editable.
        for (const QString &name : AllFields)
            QVERIFY2(field(*f, name)->isReadOnly() == fields.contains(name), qPrintable(name));

        // Both "3" and the "1" typed below are accepted by the decimal filter, so an unchanged
        // text can only come from the lock.
        QGuiApplication::clipboard()->setText(QStringLiteral("3"));
        QLineEdit *locked = field(*f, fields.first());
        const QString before = locked->text();
        type(atEnd(locked), QStringLiteral("1"));
        QTest::keyClick(locked, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(locked->text(), before);
        QCOMPARE(changed, QStringList());
    }

    // Changed texts are written back in the preset order, each running its
    // field's change handler.
    void presetsWriteBackInOrder_data() { presets_data(); }
    void presetsWriteBackInOrder()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, presets);
        showInset();
        // "9" differs from every preset, so each field must change once, and it is a valid
        // integer, so SeEdit reports nothing. It also sets the interval to 9 in the main row.
        for (const QString &name : fields)
            field(*f, name)->setText(QStringLiteral("9"));
        clearFlags();
        // Watching starts after the fields are filled; otherwise the list would hold those changes
        // too.
        QStringList changed;
        for (const QString &name : AllFields)
            connect(field(*f, name), &QLineEdit::textChanged, this, [&changed, name] { changed.append(name); });

        click(checkBox(*f, box));

        // Comparing the whole list checks the order and also that no field was written twice or
        // left out.
        QCOMPARE(changed, fields);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(field(*f, fields[i])->text(), presets[i]);
            QVERIFY(field(*f, fields[i])->isReadOnly());
        }
        // Each group has fields asking for a reset and for a reload: XSLEdit asks for both in the
        // main one, LXSLEdit in the inset.
        QCOMPARE(int(f->ResetPending), 1);
        QCOMPARE(int(f->ReloadPending), 1);
        // In the main row this proves that SeEdit's handler ran and brought 9 back to 5; in the
        // inset row the interval never left 5.
        QCOMPARE(f->Run.SnapshotInterval, 5);
        QCOMPARE(app->reports, QStringList());
    }

    // One changed field: only its handler runs when the preset comes back.
    void presetRestoresOneField_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("reload");
        QTest::addColumn<int>("reset");
        // The flags expected are those of the field's own handler, as in changeEffects(). A second
        // handler running would show up in the rows with a 0.
        QTest::newRow("XSLEdit 0.5") << "CheckBox1" << "XSLEdit" << "0.5" << "0.2" << 1 << 1;
        QTest::newRow("YELEdit") << "CheckBox1" << "YELEdit" << "2" << "1.3" << 0 << 1;
        QTest::newRow("SREdit") << "CheckBox1" << "SREdit" << "0.1" << "0.032" << 0 << 1;
        QTest::newRow("LabeledEdit4") << "CheckBox1" << "LabeledEdit4" << "50" << "1000" << 0 << 0;
        QTest::newRow("SeEdit") << "CheckBox1" << "SeEdit" << "7" << "5" << 0 << 0;
        QTest::newRow("LXEdit") << "CheckBox6" << "LXEdit" << "0.5" << "0.75" << 1 << 0;
        QTest::newRow("LXSLEdit") << "CheckBox6" << "LXSLEdit" << "0.6" << "0.7" << 1 << 1;
        QTest::newRow("LYELEdit") << "CheckBox6" << "LYELEdit" << "0.6" << "0.55" << 0 << 1;
    }
    void presetRestoresOneField()
    {
        QFETCH(QString, box);
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, preset);
        QFETCH(int, reload);
        QFETCH(int, reset);
        showInset();
        QLineEdit *e = field(*f, name);
        e->setFocus();
        e->selectAll();
        type(e, typed);
        QCOMPARE(e->text(), typed);
        // Typing has already run the same handler and raised its flags; cleared here, they show
        // only what restoring the preset does.
        clearFlags();

        click(checkBox(*f, box));

        QCOMPARE(e->text(), preset);
        QCOMPARE(int(f->ReloadPending), reload);
        QCOMPARE(int(f->ResetPending), reset);
        // For the SeEdit row the interval went to 7 while typing and has to return; the others
        // never changed it.
        QCOMPARE(f->Run.SnapshotInterval, 5);
    }

    void uncheckingUnlocksAndKeepsTexts_data() { presets_data(); }
    void uncheckingUnlocksAndKeepsTexts()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, presets);
        showInset();
        QCheckBox *c = checkBox(*f, box);
        click(c);
        // Clears the reset request left by showInset(), so that the zeros below speak for the
        // unchecking alone.
        clearFlags();
        click(c);
        QVERIFY(!c->isChecked());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            QCOMPARE(field(*f, fields[i])->text(), presets[i]);
            QVERIFY(!field(*f, fields[i])->isReadOnly());
        }
        QCOMPARE(int(f->ResetPending), 0);
        QCOMPARE(int(f->ReloadPending), 0);
        // Typing is the real proof of the unlocking: "0.2" becomes "0.21" in the main group and
        // "0.75" becomes "0.751" in the inset.
        type(atEnd(field(*f, fields.first())), QStringLiteral("1"));
        QCOMPARE(field(*f, fields.first())->text(), presets.first() + "1");
    }

    // Locked fields show the read-only look, the window's face behind the
    // text; unlocked they show the usual base colour again.
    void lockedFieldsLookLocked_data() { presets_data(); }
    void lockedFieldsLookLocked()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, fields);
        showInset();
        const QColor base = QApplication::palette().color(QPalette::Active, QPalette::Base);
        const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
        // With a style that uses one colour for both, the comparisons below could not tell a
        // locked field from an unlocked one.
        QVERIFY(base != face);
        QCheckBox *c = checkBox(*f, box);
        // The first click checks the box and expects the face colour, the second unchecks it and
        // expects the base colour. The order of the pair therefore follows from the box starting
        // unchecked.
        for (const QColor &expected : {face, base}) {
            click(c);
            for (const QString &name : fields)
                QVERIFY2(backgroundOf(field(*f, name)) == expected,
                         qPrintable(name + " shows " + backgroundOf(field(*f, name)).name()));
        }
        QVERIFY(!c->isChecked());
    }

    // ---- Switches ----

    void strideSwitch()
    {
        f->LEdit->selectAll();
        type(f->LEdit, QStringLiteral("3"));
        QCOMPARE(f->Run.FileStride, 3);
        click(f->CheckBox5);
        QVERIFY(f->CheckBox5->isChecked());
        QCOMPARE(f->Run.FileStride, 3); // checking does nothing

        // Only unchecking acts: it puts the stride back to 1 but leaves the text at "3", so field
        // and run value differ until the next edit.
        click(f->CheckBox5);
        QCOMPARE(f->Run.FileStride, 1);
        QCOMPARE(f->LEdit->text(), QStringLiteral("3"));

        // The change handler works with the box unchecked as well and converts the whole text,
        // "34", not just the new digit.
        type(atEnd(f->LEdit), QStringLiteral("4"));
        QCOMPARE(f->Run.FileStride, 34);
    }

    // The box starts checked, so the first click takes the hint away. Changing window flags hides
    // a Qt window and can recreate its native window, which is why visibility, position and drop
    // support are checked again.
    void stayOnTopSwitch()
    {
        const QPoint at = f->pos();
        click(f->CheckBox2);
        QVERIFY(!f->CheckBox2->isChecked());
        QVERIFY(!(f->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(f->isVisible());
        QCOMPARE(f->pos(), at);
        QVERIFY(f->acceptDrops());

        // Still a drop target: a drag carrying a data file is accepted.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.dat"))});
        // A drag event starts out ignored, so being accepted means that the form's handler took
        // it. The event only points to the mime data, which has to live until sendEvent() returns.
        QDragEnterEvent enter(f->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(f, &enter);
        QVERIFY(enter.isAccepted());

        // The other windows keep their own settings.
        QVERIFY(!(app->form2->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(app->aboutBox->windowFlags() & Qt::WindowStaysOnTopHint);

        // The way back changes the flags a second time, so the window has to survive that as well.
        click(f->CheckBox2);
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f->isVisible());
        QVERIFY(f->acceptDrops());
    }

    void insetSwitch()
    {
        // The inset starts hidden. Showing it adds 134 to the height, from 344 to 478; the group
        // box begins at 344, where the small form ended, and with its height of 133 ends just
        // inside.
        QVERIFY(!f->GroupBox1->isVisible());
        QCOMPARE(f->size(), QSize(372, 344));
        clearFlags();

        click(f->CheckBox7);
        QVERIFY(f->GroupBox1->isVisible());
        QCOMPARE(f->size(), QSize(372, 478));
        QCOMPARE(f->ListView1->height(), 478);
        QCOMPARE(f->Panel1->height(), 478);
        QCOMPARE(f->GroupBox1->geometry(), QRect(1, 344, 151, 133));
        QCOMPARE(int(f->ResetPending), 1);

        // Cleared again, so that hiding has to raise its own reset request. Neither a reload nor a
        // change of width goes with it.
        clearFlags();
        click(f->CheckBox7);
        QVERIFY(!f->GroupBox1->isVisible());
        QCOMPARE(f->size(), QSize(372, 344));
        QCOMPARE(f->ListView1->height(), 344);
        QCOMPARE(int(f->ResetPending), 1);
        QCOMPARE(int(f->ReloadPending), 0);
    }

    // The picture window is already up, so only the switch's reset request
    // can clear the mark before the next drawing.
    void insetSwitchStartsTheNextDrawingFresh()
    {
        app->form2->show();
        QVERIFY(QTest::qWaitForWindowExposed(app->form2.get()));
        // Makes sure that opening the window left no request behind which could clear the mark in
        // place of the switch.
        QCOMPARE(int(f->ResetPending), 0);
        PictureSurface &surface = app->form2->Image1->surface();
        // A reference to the live picture, not a copy: it shows whatever is drawn on the surface
        // later.
        const QImage &picture = surface.image();
        // The red pixel marks the old picture. If it survives the next drawing, that drawing was
        // made on top of the old one.
        surface.edit(QRect(400, 300, 1, 1), [](QImage &image) { image.setPixel(400, 300, qRgb(255, 0, 0)); });

        click(f->CheckBox7);
        QTemporaryDir dir;
        // The file does not exist, so what this call leaves is the bare frame, and the final check
        // expects no report about it.
        f->DrawFile(dir.filePath(QStringLiteral("missing.dat"))); // draws no point
        // A deep copy, needed because ResetPicture() below draws on the same surface; without it
        // the picture would be compared with itself.
        const QImage drawn = picture.copy();
        QVERIFY(drawn.pixel(400, 300) != qRgb(255, 0, 0));

        app->form2->ResetPicture(); // a fresh frame with the inset
        QCOMPARE(drawn, picture);
        QCOMPARE(app->reports, QStringList());
    }
};

VELLISK_TEST_MAIN(TestFields)

} // namespace tst_fields

#include "tst_fields.moc"
