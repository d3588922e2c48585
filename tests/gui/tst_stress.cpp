// Commands fired at random from inside the message pump while animations
// run: whatever the user clicks, types or drops between two steps, the
// program must neither crash nor hang nor use an entry that was removed.

#include "TestProgram.h"
#include "AppFixture.h"
#include "FileListModel.h"
#include "LabeledEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <random>

namespace tst_stress {

// Each data row plays a seeded storm of 250 commands against Form1 and Form2. A zero-interval
// timer queues one command per tick, and the test body keeps pressing the draw-all button, so
// commands arrive while drawings are pumping messages and may start further drawings inside them.
// Once the commands are used up, the timer presses SpeedButton6 while Form1 is visible. The test
// then checks that both windows are hidden, StopFlag is 1 and the draw buttons are enabled again.
class StressTest : public QObject
{
    Q_OBJECT

private slots:
    void randomCommandsDuringAnimations_data();
    void randomCommandsDuringAnimations();
};

namespace {

void writeTrajectory(const QString &path, int points, double phase)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int k = 0; k < points; ++k) {
        const double t = k / 800.0;
        f.write(QByteArray::number(0.2 + 1.1 * t, 'f', 6) + ' '
                + QByteArray::number(0.5 + 0.3 * std::sin(6.28 * t + phase), 'f', 6) + " 0\n");
    }
}

void sendDrop(QWidget *target, const QStringList &files)
{
    // The events only point at this object; sendEvent returns after delivery, so a local one lives
    // long enough for both.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls.append(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Plays one seeded sequence of commands, one per pass of the message pump.
class CommandStorm : public QObject
{
public:
    CommandStorm(unsigned seed, int commands, const QStringList &files, const QString &folder)
        : m_random(seed), m_left(commands), m_files(files), m_folder(folder)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { fire(); });
        m_timer.start();
    }

    int fired = 0;
    int deepest = 0;

private:
    // Needs n of at least 1, as both ends are included: pick(4) gives 0 to 3. Callers therefore
    // check for an empty list first.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    void clickOn(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    void typeInto(QLineEdit *field, const QString &text)
    {
        // With the old text selected, the first key typed replaces it instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    void fire()
    {
        // A modal dialog (the open dialog of "全绘" on an empty list) is
        // cancelled as a user would.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Handled before the count is touched, so a tick spent on a dialog uses up no command,
            // and a dialog still open after the last command is closed before "退出" is pressed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        if (m_left <= 0) {
            if (Form1->isVisible())
                clickOn(Form1->SpeedButton6); // "退出" ends every running drawing
            return;
        }
        // Counted when queued, not when carried out: fired can reach 250 while the last command is
        // still waiting in the event queue.
        --m_left;
        ++fired;
        // Run as a posted call, not inside the timer's own slot: Qt does not
        // fire a timer again while its slot runs, so drawings started by the
        // command would see no further commands.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Counts the act() calls in progress. If a command starts a drawing that pumps
                // messages, the next command runs before the first returns, making the depth 2.
                ++m_depth;
                deepest = std::max(deepest, m_depth);
                act();
                --m_depth;
            },
            Qt::QueuedConnection);
    }

    // Cases that share a body are twice as likely, 2 in 20, and an inner pick makes a command
    // rarer: clearing the list comes up once in 80. Entry counts are read afresh each time,
    // because a nested command may have changed the list. Skipped inner picks shift all later
    // draws, so a seed alone does not fix the sequence.
    void act()
    {
        TForm1 *f = Form1;
        switch (pick(20)) {
        case 0:
        case 1:
            clickOn(f->SpeedButton7); // add-draw, nested
            break;
        case 2:
            if (f->ListView1->entryCount() > 0) {
                const QRect r = f->ListView1->entryRect(pick(f->ListView1->entryCount()));
                QTest::mouseDClick(f->ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            }
            break;
        case 3:
            clickOn(f->SpeedButton10); // stop
            break;
        case 4:
            clickOn(f->SpeedButton9); // clear picture
            break;
        case 5:
        case 6:
            if (f->ListView1->entryCount() > 0) {
                f->ListView1->selectEntry(pick(f->ListView1->entryCount()));
                if (pick(2))
                    clickOn(f->SpeedButton4);
                else
                    QTest::keyClick(f->ListView1, Qt::Key_Delete);
            }
            break;
        case 7:
            if (pick(4) == 0)
                clickOn(f->SpeedButton8); // clear the list
            break;
        case 8:
            // Pairs a listed path, possibly the one with no file behind it, with x.dat, which is a
            // folder despite its name.
            sendDrop(f, {m_files[std::size_t(pick(int(m_files.size())))], m_folder + QStringLiteral("/x.dat")});
            break;
        case 9:
            if (pick(3) == 0)
                sendDrop(Form2, {m_files[std::size_t(pick(int(m_files.size())))]});
            break;
        case 10:
            typeInto(f->SeEdit, QString::number(pick(4)));
            break;
        case 11:
            typeInto(f->LEdit, QString::number(pick(4)));
            break;
        case 12:
            // One time in five the field gets a lone minus sign, which is not a number.
            typeInto(f->XSLEdit, pick(5) ? QStringLiteral("0.2") : QStringLiteral("-"));
            break;
        case 13:
            QTest::mouseClick(f->CheckBox7, Qt::LeftButton);
            break;
        case 14:
            QTest::mouseClick(f->CheckBox4, Qt::LeftButton);
            break;
        case 15:
            QTest::mouseClick(f->CheckBox5, Qt::LeftButton);
            break;
        case 16:
            QTest::mouseClick(f->CheckBox3, Qt::LeftButton);
            break;
        case 17:
            Form2->close();
            break;
        case 18:
            clickOn(f->SpeedButton3); // draw all: disabled while a drawing runs, unless a nested one re-enabled it
            break;
        case 19:
            f->ListView1->clearSelection();
            // Each entry is picked with even odds, so the selection may also end up empty.
            for (int p = 0; p < f->ListView1->entryCount(); ++p) {
                if (pick(2))
                    f->ListView1->selectEntry(p);
            }
            break;
        }
    }

    std::mt19937 m_random;
    int m_left;
    int m_depth = 0;
    QStringList m_files;
    QString m_folder;
    QTimer m_timer;
};

} // namespace

void StressTest::randomCommandsDuringAnimations_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("beam");
    // Six seeds give twelve rows, with seeds 1 to 6 and 1001 to 1006. A variable that does not
    // parse as a number reads as 0 and adds no rows.
    const int seeds = qEnvironmentVariableIsSet("VELLISK_STRESS_SEEDS") ? qEnvironmentVariableIntValue("VELLISK_STRESS_SEEDS") : 6;
    for (int s = 1; s <= seeds; ++s) {
        QTest::addRow("beam, seed %d", s) << unsigned(s) << true;
        QTest::addRow("one by one, seed %d", s) << unsigned(1000 + s) << false;
    }
}

void StressTest::randomCommandsDuringAnimations()
{
    QFETCH(unsigned, seed);
    QFETCH(bool, beam);

    // Declared before the fixture and the storm, so the folder is removed only after both are
    // gone.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path()); // beam snapshots without a folder land here
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        const QString path = dir.filePath(QStringLiteral("t%1.dat").arg(i));
        // The last file has 10 points against 801, so its data runs out long before the others'.
        writeTrajectory(path, i == 5 ? 10 : 801, i);
        files.append(path);
    }
    files.append(dir.filePath(QStringLiteral("missing.dat")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.dat")));

    AppFixture app;
    Form1->show();
    for (const QString &f : files)
        Form1->ListView1->addEntry(f);
    Form1->CheckBox3->setChecked(beam);
    Form1->ListView1->selectEntry(1);

    // Created after the windows and the list are ready, and destroyed before the fixture. Its
    // timer first fires when events are next processed. The 250 here must match the loop below.
    CommandStorm storm(seed, 250, files, dir.path());
    QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
    // Whatever the outer drawing met, the storm ends with "退出".
    while (storm.fired < 250 || Form1->StopFlag == 0) {
        if (Form1->isVisible())
            QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
        QCoreApplication::processEvents();
        // A hidden form can start no more drawings, so the loop ends here even if StopFlag is
        // still 0; the comparison below then fails instead of the test hanging.
        if (!Form1->isVisible() && storm.fired >= 250)
            break;
    }
    // Gives the timer and any queued command another turn, since the loop can also end on StopFlag
    // while the form is still visible.
    QCoreApplication::processEvents();

    qInfo("%d commands, nested up to %d deep", storm.fired, storm.deepest);
    QCOMPARE(Form1->StopFlag, 1);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->SpeedButton1->isEnabled());
    QVERIFY(Form1->SpeedButton3->isEnabled());
    QDir::setCurrent(previous);
}

VELLISK_TEST_MAIN(StressTest)

} // namespace tst_stress

#include "tst_stress.moc"
