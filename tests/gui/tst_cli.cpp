// The command line: files named for the windows' list, the batch renderer
// against the windows themselves, its errors, and the file checker.

#include "TestProgram.h"
#include "TestFiles.h"
#include "AppFixture.h"
#include "CommandLine.h"
#include "FileCheck.h"
#include "LabeledEdit.h"
#include "PictureView.h"
#include "PictureWriter.h"

#include "../core/FilmReader.h"
#include "../core/NoUnnamedFiles.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tst_cli {

namespace {

// The outcome of one program run. exitCode stays -1 for a run that did not end normally, whether
// it crashed, timed out or failed to start, so a test that compares it with 0, 1 or 2, or asks for
// a value above 0, rejects a crash as well.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends and returns its status with standard output and standard error
// kept apart. An empty working directory leaves the child in the test's own current folder, so
// callers that pass relative names or let the program write beside them must give a folder.
Run runProgram(const QStringList &arguments, const QString &workingDirectory = QString(),
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELLISK_BINARY), arguments);
    Run run;
    // False covers both two minutes without an end and a program that could not be started. Either
    // way the caller gets the default Run, with status -1 and both texts empty. The second wait
    // collects the killed child before the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash QProcess's exit code is no status of the program's own (on Unix it holds the
    // signal's number), so it is replaced by -1. Without this a run ended by SIGHUP, signal 1,
    // would look like a plain status 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs the program on a terminal of its own (standard output and error both)
// and returns what the terminal was sent, or nothing if it did not end well.
QByteArray runOnTerminal(const QStringList &arguments, const QString &workingDirectory)
{
    // Everything the child needs is made before the fork: after it, the
    // child only changes folder and starts the program.
    const QByteArray binary(VELLISK_BINARY);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    // These byte arrays own the memory that argv points into, so the list is filled completely
    // before the pointers are taken and is left alone until the child has started. Its first entry
    // is the program itself, which becomes argv[0].
    QList<QByteArray> texts{binary};
    for (const QString &a : arguments)
        texts.append(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &t : texts)
        argv.push_back(t.data());
    // execv finds the end of the arguments by a null pointer.
    argv.push_back(nullptr);

    // forkpty opens a new terminal, forks, and makes the terminal the child's standard input,
    // output and error. The parent gets the other end in `terminal` and reads there what a user
    // would see.
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return {};
    // Both calls return only on failure (execv does not return when it succeeds), and then the
    // child must not fall through into the test's code. _exit skips the exit handlers and buffered
    // output inherited from the parent. Status 127 is not 0, so the caller gets an empty result.
    if (pid == 0) {
        if (::chdir(folder.constData()) == 0)
            ::execv(binary.constData(), argv.data());
        ::_exit(127);
    }
    QByteArray shown;
    char buffer[4096];
    bool ended = false;
    // One deadline bounds the whole run, not each read: poll is given what is left of the two
    // minutes, so a program that keeps printing a little at a time cannot stretch the wait.
    for (QDeadlineTimer deadline(120000); !deadline.hasExpired();) {
        pollfd readable{terminal, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready == 0)
            break;
        if (ready < 0)
            continue; // interrupted: the deadline still holds
        // A read gives at most 4096 bytes, so longer output is gathered over several rounds. A
        // read interrupted by a signal (EINTR) matches neither branch below and is simply tried
        // again.
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            shown.append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            ended = true; // the program's end closes the terminal's far side (EIO)
            break;
        }
    }
    ::close(terminal);
    // Without an end seen within the deadline the child may still be running, and waitpid below
    // would then block for as long as it does.
    if (!ended)
        ::kill(pid, SIGKILL);
    // Waiting also removes the child from the process table. Whatever was shown is thrown away
    // unless the child exited normally with status 0, so a test that checks the text checks the
    // success of the run with it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shown : QByteArray();
}

// Standard error's lines (Qt may say things of its own besides the program).
QStringList lines(const QByteArray &text)
{
    // Blank lines are dropped, so neighbours in the list are neighbouring lines with text, and a
    // test may compare the whole list without allowing for the final line break.
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Whether standard error tells the message as every mistake in the command
// line is told (status 2): "vellisk: " and the message, then a pointer to
// --help on the next line; any other status: the line itself.
bool told(const QByteArray &err, const QString &message, int status)
{
    // Whole lines are compared, so a message that is merely part of a longer line does not count.
    // Test rows with status 2 therefore give the message without "vellisk: ", while the other rows
    // spell out the complete line.
    const QStringList all = lines(err);
    if (status != 2)
        return all.contains(message);
    // When the message is the last line, value(at + 1) gives an empty string instead of reading
    // past the end, and the missing pointer to --help makes the result false.
    const qsizetype at = all.indexOf(QStringLiteral("vellisk: ") + message);
    return at >= 0 && all.value(at + 1) == QLatin1String("Try 'vellisk --help'.");
}

// The three trajectories of tests/data/cli, named so that the list's order
// is not the order they are given in below.
const QStringList fixtureNames = {QStringLiteral("c-line.dat"), QStringLiteral("B-arc.DAT"),
                                  QStringLiteral("a-short.dat")};

// Copies the fixtures into a folder of the test's own, since snapshots are written beside the data
// files and must not land in the source tree. The paths come back in fixtureNames' order, c, B, a,
// which differs from the list's order a, B, c; tests that take the first one get c-line.dat.
QStringList copyFixture(const QString &dir)
{
    QStringList paths;
    for (const QString &name : fixtureNames) {
        const QString to = dir + QLatin1Char('/') + name;
        QFile::copy(QStringLiteral(VELLISK_TEST_DATA "/cli/") + name, to);
        paths.append(to);
    }
    return paths;
}

// Goes through key events, so the field's own handling of input runs as it would for a user. The
// comparison catches a field that refused or changed a character. As in any helper, a failed
// QCOMPARE marks the test as failed but returns from this function alone, not from the caller.
void type(QLineEdit *field, const QString &text)
{
    field->selectAll(); // typing replaces it, so no field is ever empty
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

// Sends a real press and release, so a check box toggles from whatever state it is in. Callers
// that need a definite state check it afterwards.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Snapshot files by name, with their bytes.
QMap<QString, QByteArray> snapshotFiles(const QString &dir)
{
    // The map sorts by name, so two folders can be compared through keys() however the file system
    // lists them. The filter keeps the data files and the .bmp pictures in the same folder out of
    // the comparison.
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        QFile f(dir + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        files.insert(name, f.readAll());
    }
    return files;
}

// The path of a file just written.
QString writtenFile(const QString &path, const QByteArray &content)
{
    writeFile(path, content);
    return path;
}

// Calls the checker inside the test process and returns its report as text, with no program
// started. Exit statuses and command-line handling are therefore not covered through this helper;
// checkExitStatus runs the program itself for those.
QString checkReport(const QString &fileName, bool withPoints)
{
    QString text;
    QTextStream out(&text);
    FileCheck::report(out, fileName, withPoints);
    out.flush();
    return text;
}

} // namespace

// Some tests call the program's code directly (filesForTheWindows and those built on checkReport),
// while the others start the built binary and judge its status, output and files.
// renderMatchesTheWindows does both and compares the results. Tests that need files make a
// temporary folder of their own, so no test relies on what another left behind or on the order
// they run in.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for each
    // row added there. Renaming one without the other cuts the test off from its rows.
    void filesForTheWindows_data();
    void filesForTheWindows();
    void windowsTellUnknownOptionsInEnglish_data();
    void windowsTellUnknownOptionsInEnglish();
    void renderMatchesTheWindows_data();
    void renderMatchesTheWindows();
    void progressOnATerminal_data();
    void progressOnATerminal();
    void renderErrors_data();
    void renderErrors();
    void filmErrors_data();
    void filmErrors();
    void filmFrames_data();
    void filmFrames();
    void gifHoldsThePictures();
    void interruptedFilmLeavesNothing_data();
    void interruptedFilmLeavesNothing();
    void librariesLoadedOnlyWhenNeeded_data();
    void librariesLoadedOnlyWhenNeeded();
    void fitWithAPlaneAndAStride();
    void scaledPicture_data();
    void scaledPicture();
    void sizedOutputs_data();
    void sizedOutputs();
    void pictureIsTheSameInEveryLanguage_data();
    void pictureIsTheSameInEveryLanguage();
    void checkTellsWhyReadingStopped_data();
    void checkTellsWhyReadingStopped();
    void checkTellsWhatATableHolds_data();
    void checkTellsWhatATableHolds();
    void checkPointsRoundTrip();
    void checkExitStatus();
    void checkAndRenderTakeTheSameNames_data();
    void checkAndRenderTakeTheSameNames();
    void renderTellsFilesThatDrewNothing_data();
    void renderTellsFilesThatDrewNothing();
    void renderTellsAKeyLeftOut_data();
    void renderTellsAKeyLeftOut();
    void renderTellsParticlesThatDrewNothingOnce();
};

// `listed` matters for rows in the windows' mode alone, since the test returns after checking the
// mode of any other. Names in it are relative here and get the temporary folder put in front by
// the test.
void TestCli::filesForTheWindows_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("listed");

    const int windows = int(CommandLine::Mode::Windows);
    // Existing data files only, as full paths in the list's order; unknown
    // options and missing files are told and left out.
    QTest::newRow("data files only, sorted")
        << QStringList{"c.dat", "notes.txt", "B.DAT", "x.Dat", "a.dat.bak", "d.dat/", "./a.dat", "missing.dat"}
        << windows << QStringList{"a.dat", "B.DAT", "c.dat"};
    QTest::newRow("unknown option") << QStringList{"--colour", "a.dat"} << windows << QStringList{"a.dat"};
    // After "--" even a name with two dashes in front is a file. The test creates "--render.dat",
    // so the row would fail if the name were taken for an option or dropped as unknown.
    QTest::newRow("after -- options are names")
        << QStringList{"--", "--render.dat"} << windows << QStringList{"--render.dat"};
    QTest::newRow("render") << QStringList{"a.dat", "--render"} << int(CommandLine::Mode::Render) << QStringList{};
    QTest::newRow("check") << QStringList{"--check", "--points", "a.dat"} << int(CommandLine::Mode::Check)
                           << QStringList{};
    // --help is found although another mode stands before it, and the pair is not treated as a
    // conflict as --render with --check is.
    QTest::newRow("help wins after a mode")
        << QStringList{"--render", "--help"} << int(CommandLine::Mode::Help) << QStringList{};
    // The name "--check" selects no mode here, and as it is no data file the windows open with an
    // empty list.
    QTest::newRow("mode after -- is a name") << QStringList{"--", "--check"} << windows << QStringList{};
    // Two ways to a conflict: an option without the mode it belongs to, and two modes at once.
    // renderErrors checks the messages for such mistakes.
    const int conflict = int(CommandLine::Mode::Conflict);
    QTest::newRow("points without check") << QStringList{"--points", "a.dat"} << conflict << QStringList{};
    QTest::newRow("check with render") << QStringList{"--render", "--check", "a.dat"} << conflict << QStringList{};
}

// Covers two separate readings of the same arguments: modeOf works on the raw argc and argv,
// windowFiles on a list of strings. Both expect the program's name in front.
void TestCli::filesForTheWindows()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    QFETCH(QStringList, listed);

    arguments.prepend(QStringLiteral("vellisk"));
    QList<QByteArray> bytes;
    std::vector<char *> argv;
    // As in runOnTerminal, the byte arrays own the characters argv points to and are all in place
    // before the first pointer is taken. No null pointer is added here, because the count is
    // passed along.
    for (const QString &a : arguments)
        bytes.append(a.toLocal8Bit());
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    QCOMPARE(int(CommandLine::modeOf(int(argv.size()), argv.data())), mode);
    if (mode != int(CommandLine::Mode::Windows))
        return;

    QTemporaryDir dir;
    // Empty files are enough, since names and existence decide here, not content. The set matches
    // the first row: x.Dat exists yet is not listed, so ".dat" and ".DAT" count but mixed case
    // does not; a.dat.bak has the wrong ending; missing.dat is left uncreated on purpose.
    for (const char *name : {"a.dat", "B.DAT", "c.dat", "x.Dat", "notes.txt", "a.dat.bak", "--render.dat"})
        QVERIFY(QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly));
    // A folder with a data file's ending shows that the ending alone does not make a name a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("d.dat")));
    // The current folder belongs to the whole process, so it is put back before anything is
    // compared: a failing QCOMPARE returns at once and would leave the later tests in a folder
    // that is about to be deleted.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QStringList files = CommandLine::windowFiles(arguments);
    QDir::setCurrent(previous);
    // windowFiles gives absolute paths without the "./" of the argument. The expected order a.dat,
    // B.DAT, c.dat ignores case; by plain character codes B.DAT would come first.
    for (QString &name : listed)
        name = dir.filePath(name);
    QCOMPARE(files, listed);
}

// The expected text is the complete output up to the line break. One unknown option is quoted in a
// sentence of its own, several are joined in one line, and both forms show the name without its
// dashes.
void TestCli::windowsTellUnknownOptionsInEnglish_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("Chinese windows, one option") << QStringList{"--lang", "zh", "--colour"}
                                                 << QByteArray("vellisk: Unknown option 'colour'.\n");
    QTest::newRow("English windows, two options") << QStringList{"--lang", "en", "--colour", "-q"}
                                                  << QByteArray("vellisk: Unknown options: colour, q.\n");
}

// The windows open all the same; the line told first is English whatever
// language the windows (and Qt's own texts with them) speak.
void TestCli::windowsTellUnknownOptionsInEnglish()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, told);
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the windows open on a machine without a display. The runtime
    // folder is pointed at the temporary one, so anything looked up or placed there is separate
    // from the user's session.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELLISK_BINARY), arguments);
    QByteArray err;
    // The windows stay open, so there is no end to wait for: the loop stops at the first complete
    // line or after thirty seconds. Waiting 20 ms at a time also lets QProcess collect output. A
    // program that ends by itself breaks the loop before a line was gathered, so the comparison
    // below fails for it.
    for (QDeadlineTimer deadline(30000); !err.contains('\n') && !deadline.hasExpired();) {
        if (process.waitForFinished(20))
            break;
        err += process.readAllStandardError();
    }
    // The windows would stay open otherwise. The second wait makes sure that the process is gone
    // before the QProcess and the temporary folder are destroyed.
    process.kill();
    process.waitForFinished();
    QCOMPARE(err, told);
}

// `drawnPositions` are places in the sorted list, not in the order the files are given. The name
// in `extra` appears in a beam row with snapshots, because the command line refuses --extra-name
// without --snapshots or together with --one-by-one.
void TestCli::renderMatchesTheWindows_data()
{
    QTest::addColumn<bool>("beam");
    QTest::addColumn<bool>("inset");
    QTest::addColumn<int>("stride");     // 0: field left alone
    QTest::addColumn<int>("snapshots");  // 0: no snapshots
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QList<int>>("drawnPositions");
    QTest::addColumn<bool>("relative"); // names relative to the current folder, one with "./"

    QTest::newRow("beam, inset, snapshots") << true << true << 0 << 200 << "run" << QList<int>{0, 1, 2} << false;
    QTest::newRow("one by one, inset, snapshots")
        << false << true << 0 << 200 << "" << QList<int>{0, 1, 2} << false;
    QTest::newRow("one by one, inset, final picture only")
        << false << true << 0 << 0 << "" << QList<int>{0, 1, 2} << false;
    // A stride of 2 over three files takes positions 0 and 2 and steps over position 1, whose
    // colour must then be missing from the picture.
    QTest::newRow("beam, every second file") << true << false << 2 << 0 << "" << QList<int>{0, 2} << false;
    QTest::newRow("beam, snapshots, relative names")
        << true << false << 0 << 200 << "" << QList<int>{0, 1, 2} << true;
}

// The same settings in the panel and on the command line give the same
// picture and the same snapshot files, byte for byte. Every field is set
// away from its default so that each option must reach its own field.
void TestCli::renderMatchesTheWindows()
{
    QFETCH(bool, beam);
    QFETCH(bool, inset);
    QFETCH(int, stride);
    QFETCH(int, snapshots);
    QFETCH(QString, extra);
    QFETCH(QList<int>, drawnPositions);
    QFETCH(bool, relative);

    // Each side gets its own copies under the same names. Snapshots go beside the data files, so
    // one shared folder would mix the two sets or let one overwrite the other, and they could not
    // be compared by name.
    QTemporaryDir windowDir;
    QTemporaryDir batchDir;
    const QStringList windowFiles = copyFixture(windowDir.path());
    const QStringList batchFiles = copyFixture(batchDir.path());

    AppFixture app;
    TForm1 &f = *app.form1;
    f.show();
    // Each entry pairs a field with "option:value", so one table feeds both sides and they cannot
    // drift apart. The values differ from one another within related groups, so two options that
    // reached each other's fields would change the picture.
    const QList<QPair<QLineEdit *, QString>> fields = {
        {f.XSLEdit, "x-start:0.25"},     {f.XELEdit, "x-end:1.25"},         {f.YSLEdit, "y-start:0.15"},
        {f.YELEdit, "y-end:1.2"},        {f.SXEdit, "sphere-x:0.7"},        {f.SYEdit, "sphere-y:0.55"},
        {f.SREdit, "sphere-radius:0.05"}, {f.LXEdit, "inset-left:0.7"},      {f.LYEdit, "inset-top:0.05"},
        {f.SLEdit, "inset-side:0.28"},   {f.LXSLEdit, "inset-x-start:0.65"}, {f.LXELEdit, "inset-x-end:0.85"},
        {f.LYSLEdit, "inset-y-start:0.4"}, {f.LYELEdit, "inset-y-end:0.6"},
    };
    QStringList arguments{QStringLiteral("--render")};
    for (const auto &[field, setting] : fields) {
        // Cuts at the first colon: "x-start:0.25" becomes the option --x-start and the value 0.25.
        // The very same text is typed into the field and passed to the program, so both sides also
        // parse the same spelling.
        const QString option = setting.section(QLatin1Char(':'), 0, 0);
        const QString value = setting.section(QLatin1Char(':'), 1);
        type(field, value);
        arguments << QStringLiteral("--") + option << value;
    }
    // Set in the windows alone; no matching option is added to the command line, as the value
    // concerns the pace of drawing and not the picture.
    type(f.LabeledEdit4, QStringLiteral("5000")); // no pause
    // The beam box starts checked, so one click turns it off. The check after the click catches a
    // changed default, which would otherwise turn the beam on in the row meant to draw one by one.
    if (!beam) {
        click(f.CheckBox3);
        QVERIFY(!f.CheckBox3->isChecked());
        arguments << QStringLiteral("--one-by-one");
    }
    // The other way round from the beam: the inset box starts off, and the click turns it on.
    if (inset) {
        click(f.CheckBox7);
        QVERIFY(f.CheckBox7->isChecked());
        arguments << QStringLiteral("--inset");
    }
    // With 0 neither the box nor the option is touched, so such rows also compare the defaults of
    // the two sides.
    if (stride) {
        click(f.CheckBox5);
        type(f.LEdit, QString::number(stride));
        arguments << QStringLiteral("--stride") << QString::number(stride);
    }
    if (snapshots) {
        click(f.CheckBox4);
        QVERIFY(f.CheckBox4->isChecked());
        type(f.SeEdit, QString::number(snapshots));
        arguments << QStringLiteral("--snapshots") << QString::number(snapshots);
    }
    if (!extra.isEmpty()) {
        type(f.SaveEdit, extra);
        arguments << QStringLiteral("--extra-name") << extra;
    }

    // The files enter as if dropped on the window, in the order c, B, a; the list does its own
    // sorting. The picture is read straight after the button's click, so the drawing has to be
    // complete when the click returns.
    f.WMDropFiles(windowFiles);
    click(f.SpeedButton3);
    QVERIFY2(app.reports.isEmpty(), qPrintable(app.reports.join(QLatin1Char('\n'))));
    // BMP keeps each pixel as it is, which lets the two pictures be compared exactly after going
    // through a file.
    const QString windowPicture = windowDir.filePath(QStringLiteral("window.bmp"));
    PictureWriter::write(Form2->Image1->surface().image(), windowPicture, PictureWriter::Format::Bmp);

    const QString batchPicture = batchDir.filePath(QStringLiteral("batch.bmp"));
    // For the relative row the folder is cut off each path and the first name gets "./" in front:
    // "<folder>/c-line.dat" becomes "./c-line.dat", the second plain "B-arc.DAT". The sorted order
    // and the snapshots' folder must come out the same as for full paths.
    QStringList names = batchFiles;
    if (relative) {
        names.replaceInStrings(batchDir.path() + QLatin1Char('/'), QString());
        names.first().prepend(QStringLiteral("./"));
    }
    arguments << QStringLiteral("--picture") << batchPicture << names;
    // Relative names have a meaning only from within the batch folder, so it becomes the working
    // directory for that row. The picture's own path is absolute in each row.
    const Run run = runProgram(arguments, relative ? batchDir.path() : QString());
    QVERIFY2(run.exitCode == 0, run.err.constData());

    // Both images are brought to one 32-bit format, so that equality is about colours and not
    // about how the file was stored. The search for colours below also reads each row as QRgb
    // values and depends on that format.
    const QImage expected = QImage(windowPicture).convertToFormat(QImage::Format_RGB32);
    const QImage actual = QImage(batchPicture).convertToFormat(QImage::Format_RGB32);
    // An image that failed to load has no size, so this also stops two unreadable files from
    // passing as equal.
    QCOMPARE(actual.size(), QSize(810, 683));
    QVERIFY(actual == expected);

    // Not two empty pictures: exactly the files stepped over are drawn.
    for (int p = 0; p < 3; ++p) {
        // A file's colour follows from its position in the list and does not move up when files
        // are stepped over: with stride 2 the colours of positions 0 and 2 are present and that of
        // position 1 is not.
        const QRgb colour = toRgb(paletteColour(p));
        bool found = false;
        // One pixel of the exact colour is proof enough, so the search ends with the first row
        // that has one. The comparison after it works both ways: a drawn file's colour must be
        // there and a skipped file's must not.
        for (int y = 0; y < actual.height() && !found; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
            found = std::find(line, line + actual.width(), colour) != line + actual.width();
        }
        QCOMPARE(found, drawnPositions.contains(p));
    }

    const QMap<QString, QByteArray> windowSnapshots = snapshotFiles(windowDir.path());
    const QMap<QString, QByteArray> batchSnapshots = snapshotFiles(batchDir.path());
    QCOMPARE(batchSnapshots.keys(), windowSnapshots.keys());
    // A drawing runs from step 0 to step 800, so an interval of 200 gives steps 0, 200, 400, 600
    // and 800: 5 snapshots for the beam as a whole, and 3 x 5 = 15 when each file is drawn by
    // itself. The names were compared just before, so the loop below needs to walk one side only.
    QCOMPARE(batchSnapshots.size(), snapshots ? (beam ? 5 : 15) : 0);
    for (auto it = windowSnapshots.begin(); it != windowSnapshots.end(); ++it)
        QVERIFY2(batchSnapshots.value(it.key()) == it.value(), qPrintable(it.key()));
}

void TestCli::progressOnATerminal_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("lastLine");

    // With nothing to write at the steps in between, progress is counted in files; with snapshots
    // or a film it is counted in steps. The count starts at 1, so the last step, number 800 from
    // zero, shows as 801/801.
    QTest::newRow("a beam's final picture") << QStringList{"--picture", "p.png"} << "file 3/3";
    QTest::newRow("a beam step by step") << QStringList{"--snapshots", "400"} << "step 801/801";
    // Steps 0, 400 and 800, then a second of the last one at 25 frames a second.
    QTest::newRow("a beam's film") << QStringList{"--video", "f.gif", "--every", "400"}
                                   << "step 801/801, frame 28/28";
    QTest::newRow("one file after another, final picture") << QStringList{"--one-by-one"} << "file 3/3";
    QTest::newRow("one file after another, step by step")
        << QStringList{"--one-by-one", "--snapshots", "400"} << "file 3/3, step 801/801";
}

// The line is rewritten in place as the run goes, and left showing where the
// run ended; on a pipe there is none (the other tests read standard error).
void TestCli::progressOnATerminal()
{
    QFETCH(QStringList, options);
    QFETCH(QString, lastLine);

    QTemporaryDir dir;
    // The temporary folder is the working directory as well, so the relative names p.png and f.gif
    // from the rows land there. If the run fails, `shown` is empty and the next check reports it.
    const QByteArray shown = runOnTerminal(QStringList{"--render"} + options + copyFixture(dir.path()), dir.path());
    // The last rewrite ends with ESC [ K, which clears what a longer earlier text left on the
    // line, and then a line break. The terminal turns the program's "\n" into "\r\n", which is why
    // the bytes differ from what a pipe would hold.
    QVERIFY2(shown.endsWith("\x1b[K\r\n"), shown.right(80).constData());
    // Drops the five bytes just checked: ESC, "[", "K", CR and LF. Each rewrite starts with a
    // carriage return, so the text after the last remaining one is the line the user is left with.
    const QByteArray last = shown.left(shown.size() - 5);
    QCOMPARE(QString::fromUtf8(last.mid(last.lastIndexOf('\r') + 1)), lastLine);
    // Nothing was printed ahead of the progress line: no warning and no stray text.
    QVERIFY(shown.startsWith('\r'));
}

// Rows with status 2 give the bare message, because told() adds the "vellisk: " in front and looks
// for the pointer to --help after it. Rows with status 1 give the whole line as printed. In
// options and messages alike, %D becomes the temporary folder.
void TestCli::renderErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("blocked"); // a folder made where a file is to go
    QTest::addColumn<QString>("message"); // %D: the folder of the data file
    QTest::addColumn<int>("status");      // 2 for a mistake in the options

    // Option values are checked before anything is drawn.
    QTest::newRow("bad field") << QStringList{"--x-start", "abc"} << ""
                               << "--x-start: 'abc' is not a valid floating point value." << 2;
    // An option that needs a value takes the next argument whatever it looks like, so a forgotten
    // number swallows a file name. Quoting the swallowed text in the message lets the user see
    // what happened.
    QTest::newRow("number left out, a name taken for it")
        << QStringList{"--sphere-radius", "beam-001.dat"} << ""
        << "--sphere-radius: 'beam-001.dat' is not a valid floating point value." << 2;
    QTest::newRow("bad interval") << QStringList{"--snapshots", "5x"} << ""
                                  << "--snapshots: '5x' is not a valid integer value." << 2;
    // 0 is a valid integer, so it passes the parse and is refused by the range, with a message
    // different from that for "5x".
    QTest::newRow("interval below 1") << QStringList{"--snapshots", "0"} << "" << "--snapshots: '0' is below 1." << 2;
    QTest::newRow("stride below 1") << QStringList{"--stride", "-2"} << "" << "--stride: '-2' is below 1." << 2;
    QTest::newRow("bad speed") << QStringList{"--speed", "fast"} << ""
                               << "--speed: 'fast' is not a valid integer value." << 2;
    QTest::newRow("equal ends") << QStringList{"--y-start", "0.5", "--y-end", "0.5"} << ""
                                << "--y-start and --y-end are equal." << 2;
    // One end alone is given, so it meets the default of the other. The text "1.300" equals that
    // default as a number, which shows that values are compared and not spellings.
    QTest::newRow("ends equal as numbers") << QStringList{"--x-start", "1.300"} << ""
                                           << "--x-start and --x-end are equal." << 2;
    // The inset's range is checked even though --inset is not given, so a mistake in it does not
    // wait for the day the inset is turned on.
    QTest::newRow("equal inset ends, inset off") << QStringList{"--inset-y-start", "0.55"} << ""
                                                 << "--inset-y-start and --inset-y-end are equal." << 2;
    // The ends differ, so they are not reported as equal, yet the scale divides by their distance:
    // even 100 pixels over 1e-38 is 1e40, while single precision ends near 3.4e38. The refusal
    // comes before an infinite scale could reach the drawing.
    QTest::newRow("ends too close for a scale") << QStringList{"--x-start", "1e-38", "--x-end", "2e-38"} << ""
                                                << "--x-start and --x-end are too close together: the picture's "
                                                   "scale over them is beyond single precision."
                                                << 2;
    QTest::newRow("inset ends too close for a scale")
        << QStringList{"--inset-x-start", "1e-38", "--inset-x-end", "2e-38"} << ""
        << "--inset-x-start and --inset-x-end are too close together: the picture's scale over them is beyond "
           "single precision."
        << 2;
    // "-0" is a valid integer with the value 0. The message names the value and not the text
    // typed.
    QTest::newRow("speed 0") << QStringList{"--speed", "-0"} << "" << "--speed: 0 steps per second." << 2;
    // A folder named run-003.jpg stands where the third snapshot is to go, so the first two are
    // written before the failure. That is a fault of the run and not of the options, hence status
    // 1 and no pointer to --help.
    QTest::newRow("snapshot cannot be created")
        << QStringList{"--snapshots", "5", "--extra-name", "run"} << "run-003.jpg"
        << "vellisk: Cannot create file %D/run-003.jpg." << 1;
    QTest::newRow("picture cannot be created") << QStringList{"--picture", "%D/none/out.png"} << ""
                                               << "vellisk: Cannot create file %D/none/out.png." << 1;
    // .gif is an ending for films, so a picture with that name is refused by its ending before any
    // drawing.
    QTest::newRow("picture of unknown type") << QStringList{"--picture", "out.gif"} << ""
                                             << "--picture: 'out.gif' must end in .jpg, .bmp, .png, .svg or .pdf." << 2;
    QTest::newRow("unknown option") << QStringList{"--colour", "red"} << "" << "Unknown option 'colour'." << 2;
    // A missing file is told and left out; the others are drawn, and the
    // status says that not all were.
    QTest::newRow("missing file") << QStringList{"%D/missing.dat"} << ""
                                  << "%D/missing.dat: left out, not an existing file" << 1;
    // "part/" a thousand times is 5000 characters, beyond the 4096 for a whole path, while each
    // part of four characters is well within its own limit. The row thus tests the total length
    // alone.
    const QString longName = QStringLiteral("%D/") + QStringLiteral("part/").repeated(1000) + QStringLiteral("x.dat");
    QTest::newRow("name beyond the system's length") << QStringList{longName} << ""
        << longName + ": left out, a name longer than the system takes (4096 bytes in all, 255 a part)" << 1;
    QTest::newRow("points without check") << QStringList{"--points"} << ""
                                          << "--points works only with --check." << 2;
    QTest::newRow("check with render") << QStringList{"--check"} << ""
                                       << "--check cannot be combined with --render." << 2;
    QTest::newRow("bad plane") << QStringList{"--plane", "zx"} << "" << "--plane: 'zx' is not xy, xz or yz." << 2;
    QTest::newRow("step stride 0") << QStringList{"--step-stride", "0"} << "" << "--step-stride: '0' is below 1."
                                   << 2;
    // Unlike a stride, a first step may be 0, so the bound named in the message is 0 and not 1.
    QTest::newRow("negative first step") << QStringList{"--first-step", "-1"} << ""
                                         << "--first-step: '-1' is below 0." << 2;
    // 1e3 would be a whole number as a value, but the integer options do not take exponent
    // notation.
    QTest::newRow("first step not a number") << QStringList{"--first-step", "1e3"} << ""
                                             << "--first-step: '1e3' is not a valid integer value." << 2;
    const QString notSteps =
        QStringLiteral("--steps: '%1' is not a step count: a whole number from 1 to 10000000, or all.");
    // The refused counts include the first value on either side of the range 1 to 10000000, a
    // fraction, and a word other than "all". The value is quoted in the row's name, so a failure
    // tells which one it was.
    for (const char *steps : {"0", "-5", "10000001", "2.5", "most", ""})
        QTest::addRow("steps '%s'", steps) << QStringList{"--steps", steps} << "" << notSteps.arg(steps) << 2;
    // --fit works the range out from the data, so an end given by hand would contradict it. The
    // message names the very option that clashed.
    QTest::newRow("fit with a range") << QStringList{"--fit", "--y-end", "2"} << ""
                                      << "--fit sets the ranges: it cannot be combined with --y-end." << 2;
    // The time label's format holds one number placeholder and nothing a
    // printf-style call would read otherwise.
    const QString notPlaceholder =
        QStringLiteral("--time-label: '%1' is not a number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne) or %% (a percent sign)");
    // Each pair is a format and the piece of it that the message must quote. The quote ends with
    // the character that ruled the placeholder out: "t = %5.2f" stops at "%5" because no width is
    // allowed, "%lf" at "%l". "%.123f" is quoted whole, and a percent sign at the end of the text
    // stands alone.
    const std::pair<const char *, const char *> badPlaceholders[] = {
        {"%d", "%d"},     {"%s", "%s"},   {"%n", "%n"}, {"t = %5.2f", "%5"}, {"%.f", "%.f"}, {"%.123f", "%.123f"},
        {"100%", "%"},    {"%+f", "%+"},  {"%lf", "%l"}, {"%.3F", "%.3F"},
    };
    // The format goes in as an argument of "%s", so its percent signs are plain text for the row's
    // name. In the expected message arg() replaces numbered marks such as %1 alone, so the %f and
    // %% in the explanation stay as written.
    for (const auto &[format, part] : badPlaceholders)
        QTest::addRow("time label %s", format) << QStringList{"--time-label", format} << ""
                                               << notPlaceholder.arg(QString::fromLatin1(part)) << 2;
    QTest::newRow("time label without a number") << QStringList{"--time-label", "t = s"} << ""
        << "--time-label: 't = s' holds no number placeholder (%f, %.Nf, %g, %.Ng, %e, %.Ne)" << 2;
    // In "%%%g" the first two signs make one percent sign and the rest is a placeholder. With the
    // %f in front that is two numbers, where the label has one time to show.
    QTest::newRow("time label with two numbers") << QStringList{"--time-label", "%f and %%%g"} << ""
        << "--time-label: '%f and %%%g' holds 2 number placeholders; one is allowed." << 2;
    // 18 is the first number of decimals beyond the limit of 17.
    QTest::newRow("time label too precise") << QStringList{"--time-label", "%.18e"} << ""
                                            << "--time-label: '%.18e': at most 17 decimals." << 2;
    QTest::newRow("dt without a time label") << QStringList{"--dt", "0.5"} << ""
                                             << "--dt is the time label's step: give --time-label too." << 2;
    // "inf" and "nan" are spellings a number parser may accept, so they are tested beside 0, a
    // negative step and trailing text. A time step has to be finite and above zero.
    for (const char *dt : {"0", "-1", "1x", "inf", "nan"})
        QTest::addRow("dt %s", dt) << QStringList{"--time-label", "%f", "--dt", dt} << ""
                                   << QStringLiteral("--dt: '%1' is not a positive number of seconds.").arg(dt) << 2;
    QTest::newRow("colour bar nowhere") << QStringList{"--colorbar", "middle", "--color-by", "step"} << ""
        << "--colorbar: 'middle' is not one of top-right, top-left, bottom-right, bottom-left, none." << 2;
    QTest::newRow("legend of a quantity") << QStringList{"--legend", "--color-by", "step"} << ""
        << "--legend names the files' colours; with --color-by colour shows a quantity, on its colour bar." << 2;
    // An option that cannot take effect names what it needs.
    QTest::newRow("stride one by one") << QStringList{"--one-by-one", "--stride", "2"} << ""
        << "--stride takes every N-th file of a beam: it cannot be combined with --one-by-one." << 2;
    QTest::newRow("extra name without snapshots") << QStringList{"--extra-name", "run"} << ""
                                                  << "--extra-name needs --snapshots." << 2;
    // --snapshots is given here, so this is not the mistake of the row above: one by one each
    // snapshot takes its name from its file, and an extra name would have nowhere to go.
    QTest::newRow("extra name one by one") << QStringList{"--one-by-one", "--snapshots", "5", "--extra-name", "run"}
        << "" << "--extra-name names a beam's snapshots (one by one each is named after its file): it cannot be "
                 "combined with --one-by-one." << 2;
    // The common end of three messages, kept in one place so that the rows on colour map and
    // colour range cannot differ in it.
    const QString forAQuantity = QStringLiteral(": it needs --color-by step, speed, z or a data column.");
    QTest::newRow("colour map without a quantity") << QStringList{"--colormap", "plasma"} << ""
        << "--colormap maps a quantity's values" + forAQuantity << 2;
    // Naming the default explicitly changes nothing: "file" is a choice for --color-by but not a
    // quantity, so there are no values to map.
    QTest::newRow("colour map of the file colours") << QStringList{"--color-by", "file", "--colormap", "plasma"} << ""
        << "--colormap maps a quantity's values" + forAQuantity << 2;
    QTest::newRow("colour range without a quantity") << QStringList{"--color-range", "0:1"} << ""
        << "--color-range spans a quantity's values" + forAQuantity << 2;
    // The position serves two keys, a quantity's colour bar and the legend of the files, so the
    // message offers both ways out.
    QTest::newRow("colour bar of nothing") << QStringList{"--colorbar", "top-left"} << ""
        << "--colorbar places the colour bar of a quantity or the legend: it needs --color-by with a quantity, or "
           "--legend." << 2;
    // The test adds a .dat file to each run, so for this row and the two after it the list holds
    // no table and no file with a periodic box. The options are refused instead of being silently
    // without effect.
    QTest::newRow("columns of no table") << QStringList{"--columns", "particle=a"} << ""
        << "--columns names a long table's columns: it needs a .csv, .tsv or .txt table among the files." << 2;
    QTest::newRow("unwrap of no box") << QStringList{"--unwrap"} << ""
        << "--unwrap unwraps periodic boxes: it needs a dump, XYZ or H5MD file among the files." << 2;
    QTest::newRow("box of no box") << QStringList{"--box"} << ""
        << "--box draws a periodic box: it needs a dump, XYZ or H5MD file among the files." << 2;
    // Which quantities exist depends on the files, so the message lists what this data offers. It
    // is still a mistake in the options, with status 2.
    QTest::newRow("quantity no file carries") << QStringList{"--color-by", "mass"} << ""
        << "--color-by: 'mass' is not a quantity the listed data carries (step, speed, z)" << 2;
}

void TestCli::renderErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, blocked);
    QFETCH(QString, message);
    QFETCH(int, status);

    QTemporaryDir dir;
    // The run needs one data file. The first of the copies is c-line.dat; the other two lie in the
    // folder unused.
    const QString data = copyFixture(dir.path()).first();
    // The blocking folder ends in .jpg too, but snapshotFiles lists files alone, so it does not
    // show up among the snapshots compared at the end.
    if (!blocked.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(blocked));
    // The replacement minds case, so the "%d" of a time label row goes through untouched while
    // "%D" becomes the folder.
    options.replaceInStrings(QStringLiteral("%D"), dir.path());

    const Run run = runProgram(QStringList{QStringLiteral("--render")} << options << data);
    QCOMPARE(run.exitCode, status); // an error, not a crash
    message.replace(QStringLiteral("%D"), dir.path());
    QVERIFY2(told(run.err, message, status), run.err.constData());
    // Errors go to standard error alone, so a script that reads standard output does not meet them
    // there.
    QVERIFY(run.out.isEmpty());
    // Snapshots before the one that failed stay written.
    if (!blocked.isEmpty())
        QCOMPARE(snapshotFiles(dir.path()).keys(), QStringList({"run-001.jpg", "run-002.jpg"}));
}

void TestCli::filmErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // %D: the folder of the data file

    QTest::newRow("film of unknown type") << QStringList{"--video", "%D/f.avi"} << 2
                                          << "--video: '%D/f.avi' must end in .mp4, .webm or .gif.";
    QTest::newRow("rate not a number") << QStringList{"--video", "%D/f.mp4", "--fps", "2x"} << 2
                                       << "--fps: '2x' is not a whole number from 1 to 120.";
    // The ending is recognised in capitals too. GIF stores a frame's duration in hundredths of a
    // second, and 50 frames per second means 2 hundredths each; 51 is the first rate over the
    // limit.
    QTest::newRow("GIF too fast") << QStringList{"--video", "%D/f.GIF", "--fps", "51"} << 2
                                  << "--fps: a GIF runs at most 50 frames per second.";
    QTest::newRow("GIF coloured by a quantity")
        << QStringList{"--video", "%D/f.gif", "--color-by", "speed"} << 2
        << "--video %D/f.gif: a GIF holds the file colours only; colour by a quantity or fading trails need .mp4 or .webm.";
    QTest::newRow("GIF of fading trails") << QStringList{"--video", "%D/f.gif", "--trail", "5", "--fade"} << 2
                                          << "--video %D/f.gif: a GIF holds the file colours only; colour by a "
                                             "quantity or fading trails need .mp4 or .webm.";
    // 800 is the last step of a drawing of default length, 801 points counted from 0, and so the
    // largest interval. The row after this one asks for 2000 steps, and the upper bound moves to
    // 1999.
    QTest::newRow("interval 0") << QStringList{"--video", "%D/f.webm", "--every", "0"} << 2
                                << "--every: '0' is not a whole number from 1 to 800.";
    // A frame interval follows the drawing's steps.
    QTest::newRow("interval of a longer drawing")
        << QStringList{"--video", "%D/f.webm", "--steps", "2000", "--every", "2000"} << 2
        << "--every: '2000' is not a whole number from 1 to 1999.";
    QTest::newRow("scale 5") << QStringList{"--video", "%D/f.mp4", "--scale", "5"} << 2
                             << "--scale: '5' is not a whole number from 1 to 4.";
    QTest::newRow("hold below 0") << QStringList{"--video", "%D/f.mp4", "--hold", "-1"} << 2
                                  << "--hold: '-1' is not a number of seconds from 0 to 3600.";
    // An option for films without a film is named together with what it needs. --scale serves
    // pictures too, so its message offers both.
    QTest::newRow("rate without a film") << QStringList{"--fps", "10"} << 2 << "--fps needs --video.";
    QTest::newRow("scale of nothing") << QStringList{"--scale", "2"} << 2 << "--scale needs --video or --picture.";
    QTest::newRow("scale with size") << QStringList{"--video", "%D/f.mp4", "--scale", "2", "--size", "1920x1080"} << 2
                                     << "--scale and --size cannot be combined: --size chooses the enlargement.";
    QTest::newRow("size not a size") << QStringList{"--video", "%D/f.mp4", "--size", "1920"} << 2
                                     << "--size: '1920' is not WIDTHxHEIGHT, each a whole number from 1 to 8192.";
    // One odd side is enough for the refusal. A GIF has no such rule: sizedOutputs writes one of
    // 1281 x 721.
    QTest::newRow("odd size for MP4") << QStringList{"--video", "%D/f.mp4", "--size", "1921x1080"} << 2
                                      << "--size: 1921x1080 has an odd side; .mp4 and .webm films need even sides.";
    // 1920 is wide enough, but 682 rows are one short of the picture's 683. The size is refused,
    // as a picture is enlarged by whole factors and not shrunk.
    QTest::newRow("size below the picture") << QStringList{"--video", "%D/f.gif", "--size", "1920x682"} << 2
                                            << "--size: 1920x682 is smaller than the picture, 810x683.";
    // The options are in order and the folder "none" does not exist, so this is status 1. The test
    // also finds no snapshots for this row: the film's file is tried before any drawing begins.
    QTest::newRow("film cannot be created") << QStringList{"--video", "%D/none/f.mp4"} << 1
                                            << "vellisk: Cannot create file %D/none/f.mp4.";
}

// A bad film option stops the run before anything is drawn or written.
void TestCli::filmErrors()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    options.replaceInStrings(QStringLiteral("%D"), dir.path());
    // Snapshots are asked for in each of these runs as a tell-tale: had the drawing begun, .jpg
    // files would lie beside the data. The row's own options come after them.
    const Run run = runProgram(QStringList{QStringLiteral("--render"), QStringLiteral("--snapshots"),
                                           QStringLiteral("100")}
                               << options << data);
    QCOMPARE(run.exitCode, status);
    message.replace(QStringLiteral("%D"), dir.path());
    QVERIFY2(told(run.err, message, status), run.err.constData());
    // Hidden entries are counted too, so a temporary file left behind would show. Three entries
    // are the three data files and nothing else.
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(names.size(), fixtureNames.size());
}

void TestCli::filmFrames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("codec");
    // 0 means that the rate is not checked. The expected sizes carry the default scale: an MP4 is
    // drawn at twice 810 x 683, which is 1620 x 1366. At scale 1 a WebM gets one more row, 684
    // instead of 683, to make the height even.
    QTest::addColumn<double>("fps");
    // Steps 0, 5, ..., 800 and one second of the last picture at 25 frames a second.
    QTest::newRow("MP4, a frame every 5 steps") << "beam.mp4" << QStringList{"--every", "5"} << 161 + 25
                                               << QSize(1620, 1366) << "h264" << 25.0;
    // Steps 0, 300, 600 and the last, 800; half a second at 10 frames a second.
    QTest::newRow("WebM at scale 1, padded") << "beam.webm"
                                            << QStringList{"--every", "300", "--scale", "1", "--fps", "10",
                                                           "--hold", "0.5"}
                                            << 4 + 5 << QSize(810, 684) << "vp9" << 10.0;
    // Steps 0, 400 and 800 give 3 frames for each file, and 40 example files give 120. The size
    // stays 810 x 683, so a GIF is not doubled by default and needs no even height.
    QTest::newRow("GIF, one by one, no hold") << "beam.gif"
                                             << QStringList{"--one-by-one", "--every", "400", "--hold", "0"}
                                             << 40 * 3 << QSize(810, 683) << "gif" << 0.0;
}

void TestCli::filmFrames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, frames);
    QFETCH(QSize, size);
    QFETCH(QString, codec);
    QFETCH(double, fps);

    QTemporaryDir dir;
    const QString film = dir.filePath(name);
    QStringList arguments{QStringLiteral("--render"), QStringLiteral("--video"), film};
    arguments << options;
    // Takes each .dat file in the examples folder. Adding or removing an example changes the frame
    // count of the row that draws one by one, and its 40 must change with it.
    for (const QString &f : QDir(QStringLiteral(VELLISK_SOURCE_DIR "/examples")).entryList({"*.dat"}))
        arguments << QStringLiteral(VELLISK_SOURCE_DIR "/examples/") + f;
    const Run run = runProgram(arguments);
    QCOMPARE(run.exitCode, 0);
    // The film must be the only file, hidden ones included, so a temporary file that was not
    // renamed or removed fails the row.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    const FilmInfo info = readFilm(film);
    QCOMPARE(info.codec, codec);
    QCOMPARE(info.frames, frames);
    QCOMPARE(QSize(info.width, info.height), size);
    // The container gives the rate as a fraction, which av_q2d turns into a double. 25 and 10 are
    // exact in it.
    if (fps > 0)
        QCOMPARE(av_q2d(info.frameRate), fps);
}

// A GIF's frames are the pictures themselves: the last drawn and the held
// ones equal the final picture pixel for pixel.
void TestCli::gifHoldsThePictures()
{
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    const QString film = dir.filePath(QStringLiteral("f.gif"));
    const QString last = dir.filePath(QStringLiteral("last.png"));
    // One run writes both the film and the final picture, so they come from the same drawing and
    // may be compared pixel for pixel.
    QCOMPARE(runProgram(QStringList{"--render", "--inset", "--video", film, "--every", "7", "--picture", last}
                        << data)
                 .exitCode,
             0);
    // Steps 0, 7, ..., 798, and 800, the last; then a second of 25 frames.
    std::vector<QImage> pictures;
    // Each decoded frame is turned into an image and kept in order, so an index in `pictures` is
    // the frame's number from 0.
    const FilmInfo info = readFilm(film, [&](const AVFrame &f) { pictures.push_back(rgbOf(f)); });
    // 798 / 7 = 114, so the steps 0 to 798 make 115 frames, and step 800 makes 116. The last step
    // gets its frame although 800 is no multiple of 7.
    QCOMPARE(info.frames, 116 + 25);
    const QImage final = QImage(last).convertToFormat(QImage::Format_RGB32);
    // Frame 115, counted from 0, is the one of step 800; the 25 after it hold the same picture. A
    // failure names the first frame that differs.
    for (std::size_t i = 115; i < pictures.size(); ++i)
        QVERIFY2(pictures[i] == final, qPrintable(QString::number(i)));
    // The first frame shows step 0 alone. If it equalled the final picture, the comparison above
    // would say little, for instance when nothing had been drawn.
    QVERIFY(pictures.front() != final);
}

namespace {

// The file a process holds open in the folder and has written to, as its
// handle names it: "<folder>/#<inode> (deleted)" for a file without a name.
QString fileBeingWritten(qint64 pid, const QString &folder)
{
    // The links in /proc show resolved paths, so the folder is resolved too. If the temporary
    // folder lay behind a symbolic link, the prefix would otherwise not match and no file would be
    // found.
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    const QDir handles(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // Reads the link's text without following it, as the " (deleted)" in it is what tells an
        // unnamed file from a named one.
        const QString target = QFile::symLinkTarget(handles.filePath(fd));
        struct stat file {};
        // Data files the program reads lie in the same folder and are ruled out by their ending.
        // The size is asked for through the /proc link, which leads to the open file even when no
        // name does. A size above 0 means that writing has begun.
        if (target.startsWith(prefix) && !target.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)
            && ::stat(QFile::encodeName(handles.filePath(fd)), &file) == 0
            && file.st_size > 0)
            return target;
    }
    // Nothing written yet, which is not an error: the caller asks again until its deadline.
    return QString();
}

} // namespace

// There is no row for SIGKILL with a named file: that signal cannot be caught, so no code of the
// program could run to remove the file. An unnamed one is released by the system itself.
void TestCli::interruptedFilmLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("named"); // the file system takes no unnamed file
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGPIPE") << SIGPIPE << false;
    QTest::newRow("SIGKILL") << SIGKILL << false;
    QTest::newRow("SIGINT, named") << SIGINT << true;
    QTest::newRow("SIGTERM, named") << SIGTERM << true;
    QTest::newRow("SIGHUP, named") << SIGHUP << true;
    QTest::newRow("SIGPIPE, named") << SIGPIPE << true;
}

// A batch run ended by a signal in the middle of its film leaves no
// temporary file: one without a name goes with the process, SIGKILL
// included; a named one is removed before the signal ends the process.
void TestCli::interruptedFilmLeavesNothing()
{
    QFETCH(int, signal);
    QFETCH(bool, named);
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    QProcess process;
    // The modifier runs in the child between fork and exec, so the refusal applies to the program
    // under test and not to the test process. Status 125 tells the test that the refusal could not
    // be set up; the exit happens before the program starts.
    if (named)
        process.setChildProcessModifier([] {
            if (!refuseUnnamedFiles())
                ::_exit(125);
        });
    // At scale 4 a frame is 3240 x 2732 pixels, which makes for a long run. It has to last until
    // the loop below has seen the film's file: if it ended earlier, the row would fail instead of
    // testing an interruption.
    process.start(QStringLiteral(VELLISK_BINARY),
                  QStringList{"--render", "--video", dir.filePath(QStringLiteral("f.mp4")), "--scale", "4",
                              "--speed", "50"}
                      << data);
    // The process id used below is valid only once the child has started.
    QVERIFY(process.waitForStarted());
    QString writing;
    // Looks about every 20 ms, for at most 20 seconds, until the film's file has content. The
    // signal then arrives in the middle of writing and not before the file exists.
    for (QDeadlineTimer deadline(20000); writing.isEmpty() && !deadline.hasExpired();) {
        // An end at this point is too early. Status 125 means that the system allows no such
        // filter, and the row is skipped; any other end is a failure, shown with what the program
        // said.
        if (process.waitForFinished(20)) {
            if (process.exitCode() == 125)
                QSKIP("seccomp filters are not allowed here");
            QFAIL(process.readAllStandardError().constData());
        }
        writing = fileBeingWritten(process.processId(), dir.path());
    }
    // Makes sure that the row tests what its name says: a visible .tmp file when unnamed files are
    // refused, otherwise a file without a name. An empty result after the deadline fits neither
    // and fails here.
    QVERIFY2(named ? writing.endsWith(QLatin1String(".tmp")) : writing.endsWith(QLatin1String(" (deleted)")),
             qPrintable(writing));
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(20000));
    // The process must have died of the signal. A handler that cleaned up and then exited with a
    // status would count as a normal exit, and a shell or a parent process would not learn of the
    // interruption. QProcess gives the signal's number as the exit code.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal
    QCOMPARE(process.exitCode(), signal);
    // Hidden entries are included, and both lists are sorted in the same way, so the comparison is
    // of names and not of the order. The data files must all still be there, and nothing beside
    // them.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected = fixtureNames;
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void TestCli::librariesLoadedOnlyWhenNeeded_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("--version, FFmpeg") << QStringList{"--version"} << QByteArray("libavcodec") << false;
    QTest::newRow("--version, widgets") << QStringList{"--version"} << QByteArray("libQt6Widgets") << false;
    QTest::newRow("picture, FFmpeg") << QStringList{"--render", "--picture", "p.png"} << QByteArray("libavcodec")
                                     << false;
    QTest::newRow("picture, widgets") << QStringList{"--render", "--picture", "p.png"}
                                      << QByteArray("libQt6Widgets") << false;
    // The one row that expects a library. It shows that the trace does name FFmpeg's libraries
    // when they are loaded, which gives the rows with `false` their meaning.
    QTest::newRow("film, FFmpeg") << QStringList{"--render", "--video", "f.gif"} << QByteArray("libavcodec") << true;
}

// FFmpeg's libraries are many, and the widget library is large: loading them
// costs every start of the program, so only a film loads FFmpeg's and only
// the windows the widgets'. The dynamic loader names each library it loads.
void TestCli::librariesLoadedOnlyWhenNeeded()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, library);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the glibc loader write each library file it handles to standard error, those opened
    // while the program runs included. The names searched for are beginnings, so the version
    // numbers after them do not matter.
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    // --version is run without files. The --render rows get the data after their options, and the
    // working directory set above takes the p.png or f.gif they write.
    process.start(QStringLiteral(VELLISK_BINARY), options << (options.first() == "--render" ? data : QStringList()));
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray trace = process.readAllStandardError();
    QVERIFY(trace.contains("libQt6Core")); // the trace is there at all
    QCOMPARE(trace.contains(library), loaded);
}

// --plane, --first-step and --step-stride with --fit draw a long file in
// other units as the file cut down to those points, its coordinates swapped
// to match, is drawn fitted in the xy plane: the options reach the drawing
// and the fit alike.
void TestCli::fitWithAPlaneAndAStride()
{
    QTemporaryDir dir;
    QByteArray whole;
    QByteArray cut;
    // 1200 rows, more than the 801 points of a default drawing. x runs from 0 to about 50, z
    // between 5 and 45, and y is 3 throughout, so a drawing in the wrong plane would be a flat
    // line.
    for (int k = 0; k < 1200; ++k) {
        const QByteArray x = QByteArray::number(k / 24.0, 'f', 4);
        const QByteArray z = QByteArray::number(25 + 20 * std::sin(k / 50.0), 'f', 4);
        whole += x + " 3 " + z + '\n';
        // Keeps rows 5, 8, 11 and so on to 1199, 399 in all, with z in the place of y. Row 5 is
        // "0.2083 3 26.9967" in the long file and "0.2083 26.9967 3" in the cut one. The last rows
        // kept lie beyond row 801, so the stride has to reach past the usual number of points.
        if (k >= 5 && (k - 5) % 3 == 0)
            cut += x + ' ' + z + " 3\n";
    }
    QDir(dir.path()).mkdir("cut");
    const QString longFile = dir.filePath("long.dat");
    const QString cutFile = dir.filePath("cut/long.dat");
    // Both files are called long.dat and lie in different folders, so the name can make no
    // difference between the pictures.
    for (const auto &[name, text] : {std::pair{longFile, whole}, std::pair{cutFile, cut}}) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The long file with all the selecting options. The second run draws the cut file with --fit
    // alone, and the third draws it over the default range.
    const Run selected = runProgram({"--render", "--plane", "xz", "--first-step", "5", "--step-stride", "3", "--fit",
                                     "--picture", dir.filePath("a.png"), longFile});
    QCOMPARE(selected.exitCode, 0);
    QCOMPARE(runProgram({"--render", "--fit", "--picture", dir.filePath("b.png"), cutFile}).exitCode, 0);
    QCOMPARE(runProgram({"--render", "--picture", dir.filePath("c.png"), cutFile}).exitCode, 0);
    const QImage a(dir.filePath("a.png"));
    // Two images that could not be loaded compare as equal, so the first must be a real one.
    QVERIFY(!a.isNull());
    QVERIFY(a == QImage(dir.filePath("b.png")));
    // Unfitted, the file lies outside the default range and draws nothing.
    QVERIFY(a != QImage(dir.filePath("c.png")));
}

void TestCli::scaledPicture_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG at 2") << 2 << "p.png";
    QTest::newRow("BMP at 3") << 3 << "p.bmp";
    QTest::newRow("PNG at 4") << 4 << "p.png";
}

// --scale K makes every pixel of the picture a K x K square.
void TestCli::scaledPicture()
{
    QFETCH(int, scale);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    const QString plain = dir.filePath(QStringLiteral("plain-") + name);
    const QString scaled = dir.filePath(name);
    // The reference is drawn at the normal size with the same options, inset included, so scale is
    // the only difference between the two runs.
    QCOMPARE(runProgram(QStringList{"--render", "--inset", "--picture", plain} << data).exitCode, 0);
    QCOMPARE(runProgram(QStringList{"--render", "--inset", "--picture", scaled, "--scale", QString::number(scale)}
                        << data)
                 .exitCode,
             0);
    const QImage small(plain);
    const QImage big(scaled);
    QCOMPARE(big.size(), small.size() * scale);
    // The whole-number division maps each K x K block back to its pixel: at scale 3 the columns 0,
    // 1 and 2 all belong to column 0 and column 3 begins the next. Any smoothing in the
    // enlargement would give a colour that differs.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.pixel(x, y) != small.pixel(x / scale, y / scale))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
}

namespace {

// Whether `framed` is `picture` enlarged `factor` times and centred, the
// extra column or row of an odd leftover on the right or bottom, with the
// margins in the picture's corner colour. Empty when so, else the first
// pixel that differs.
QString framedDifference(const QImage &framed, const QImage &picture, int factor)
{
    // The division rounds down, which puts the odd pixel on the right and bottom: 1623 - 2 x 810 =
    // 3 leaves 1 column on the left and 2 on the right. Callers check the size of `framed` first,
    // so the leftovers are known not to be negative.
    const QPoint offset((framed.width() - picture.width() * factor) / 2,
                        (framed.height() - picture.height() * factor) / 2);
    const QRect inner(offset, picture.size() * factor);
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            // Inside the inner rectangle a pixel is traced back to the one it was enlarged from;
            // outside it the corner of the picture gives the margin's colour.
            const QRgb expected = inner.contains(x, y)
                                      ? picture.pixel((x - offset.x()) / factor, (y - offset.y()) / factor)
                                      : picture.pixel(0, 0);
            if (framed.pixel(x, y) != expected)
                return QStringLiteral("pixel %1, %2").arg(x).arg(y);
        }
    }
    return QString();
}

} // namespace

void TestCli::sizedOutputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("factor");
    // 1080 rows hold the 683 of the picture once only.
    QTest::newRow("PNG at 1920x1080, factor 1") << "p.png" << QSize(1920, 1080) << 1;
    // Leftovers of 3 and 3: one more margin column and row right and below.
    QTest::newRow("BMP at 1623x1369, factor 2, odd leftovers") << "p.bmp" << QSize(1623, 1369) << 2;
    // Nothing is left over, so there are no margins and the output must equal the plain picture.
    QTest::newRow("PNG exactly the picture") << "p.png" << QSize(810, 683) << 1;
    // Both sides are odd, which a GIF may have, and its frames can be compared exactly.
    QTest::newRow("GIF at 1281x721, lossless frames") << "f.gif" << QSize(1281, 721) << 1;
    // 3840 / 810 would allow a factor of 4, but 2160 / 683 allows 3, and the smaller one counts.
    QTest::newRow("MP4 at 3840x2160, factor 3") << "f.mp4" << QSize(3840, 2160) << 3;
    // An interval of 800 gives snapshots at steps 0 and 800, so 002.jpg is the last step's.
    QTest::newRow("snapshots at 1280x720") << "002.jpg" << QSize(1280, 720) << 1;
}

// --size puts the picture, enlarged by the largest whole factor that fits,
// in the middle of a picture, film or snapshot of that size.
void TestCli::sizedOutputs()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, factor);
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    const QString sized = dir.filePath(QStringLiteral("sized.png"));
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // The plain picture is the reference for all the rows. It is drawn by a run of its own,
    // without --size.
    QCOMPARE(runProgram(QStringList{"--render", "--inset", "--picture", plain} << data).exitCode, 0);
    const QImage picture = QImage(plain).convertToFormat(QImage::Format_RGB32);

    // The name decides the kind of output: .jpg asks for snapshots, "f." for a film, anything else
    // for a picture. The snapshot row also writes sized.png in the same run, as a lossless picture
    // to hold the JPEG against.
    QStringList options{"--render", "--inset", "--size", sizeText};
    const QString output = dir.filePath(name);
    if (name.endsWith(QLatin1String(".jpg")))
        options << "--snapshots" << "800" << "--picture" << sized;
    else if (name.startsWith(QLatin1String("f.")))
        options << "--video" << output << "--every" << "400" << "--hold" << "0";
    else
        options << "--picture" << output;
    const Run run = runProgram(options << data);
    QCOMPARE(run.exitCode, 0);

    if (name.startsWith(QLatin1String("p."))) {
        const QImage framed = QImage(output).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(framed.size(), size);
        const QString difference = framedDifference(framed, picture, factor);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else if (name.startsWith(QLatin1String("f."))) {
        std::vector<QImage> frames;
        // Pixels are collected for the GIF alone, since the coding of an MP4 changes them. For an
        // MP4 `frames` stays empty, and the size and the number of frames are what is checked.
        const FilmInfo info = readFilm(output, [&](const AVFrame &f) {
            if (name.endsWith(QLatin1String(".gif")))
                frames.push_back(rgbOf(f));
        });
        QCOMPARE(QSize(info.width, info.height), size);
        QCOMPARE(info.frames, 3); // steps 0, 400 and 800
        if (!frames.empty()) {
            // The last frame is that of step 800, so it must be the finished picture in its frame.
            const QString difference = framedDifference(frames.back(), picture, factor);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    } else {
        // The last snapshot, a JPEG of the last step, is the sized picture
        // give or take the coding's error, which stays near the points.
        const QImage snapshot = QImage(output).convertToFormat(QImage::Format_RGB32);
        const QImage framed = QImage(sized).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(snapshot.size(), size);
        QCOMPARE(framed.size(), size);
        // Checks the lossless picture exactly first, so that the looser comparison with the JPEG
        // below rests on a known reference.
        QVERIFY2(framedDifference(framed, picture, factor).isEmpty(), "the sized picture");
        // Counts pixels whose three channel differences add up to more than 96, out of a possible
        // 765. Fewer than one in a thousand may be so: at 1280 x 720 the limit is 921. A picture
        // shifted by a pixel or enlarged wrongly would touch far more than the edges of the
        // points.
        int far = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = snapshot.pixel(x, y);
                const QRgb b = framed.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96)
                    ++far;
            }
        QVERIFY2(far < size.width() * size.height() / 1000, qPrintable(QString::number(far)));
    }
}

// The last two rows set the program's language against that of the environment, so that neither
// can influence the picture. Each row is compared with one drawn under the C locale.
void TestCli::pictureIsTheSameInEveryLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("options");

    // Fontconfig picks the default face by the locale's language (a CJK
    // face for Chinese and Japanese); the frame's labels must not follow it.
    QTest::newRow("Chinese") << "zh_CN.UTF-8" << QStringList{};
    QTest::newRow("Japanese") << "ja_JP.UTF-8" << QStringList{};
    QTest::newRow("English (US)") << "en_US.UTF-8" << QStringList{};
    QTest::newRow("Chinese, --lang en") << "zh_CN.UTF-8" << QStringList{"--lang", "en"};
    QTest::newRow("English, --lang zh") << "en_US.UTF-8" << QStringList{"--lang", "zh"};
}

void TestCli::pictureIsTheSameInEveryLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QStringList data = copyFixture(dir.path());
    auto render = [&](const QString &name, const QString &localeName, const QStringList &extra) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Clears the tester's own settings first; a LANGUAGE left in place could still choose a
        // language. LC_ALL then overrides the other categories.
        for (const char *variable : {"LC_ALL", "LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("LANG"), localeName);
        environment.insert(QStringLiteral("LC_ALL"), localeName);
        const QString picture = dir.filePath(name);
        const Run run = runProgram(QStringList{"--render", "--inset", "--picture", picture} << extra << data, QString(),
                                   environment);
        // A failed run gives a null image. Both results are checked for that before they are
        // compared, as two null images would be equal.
        return run.exitCode == 0 ? QImage(picture) : QImage();
    };
    const QImage reference = render(QStringLiteral("c.png"), QStringLiteral("C"), {});
    const QImage here = render(QStringLiteral("here.png"), locale, options);
    QVERIFY(!reference.isNull());
    QVERIFY(!here.isNull());
    QVERIFY(here == reference);
}

// Lines and columns in the reports count from 1. A part of the reports tells a point that a
// one-by-one drawing alone shows, which comes about when the data stops before a point has its y.
void TestCli::checkTellsWhyReadingStopped_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("report"); // after "<file>: "

    QTest::newRow("rows") << QByteArray("1 2 3\n4 5 6\n") << "2 points; end of data";
    QTest::newRow("empty") << QByteArray("") << "0 points; end of data";
    // Reading stops at the first text that is no number, so a header row hides the whole file,
    // good rows below it included.
    QTest::newRow("header row") << QByteArray("x y z\n1 2 3\n") << "0 points; line 1, column 1: 'x' is not a number";
    // A coordinate stored as 0 on a non-number is drawn where it lands.
    QTest::newRow("decimal comma") << QByteArray("0,5 1,5 2,5\n")
                                   << "1 point (the last with y stored as 0); line 1, column 2: ',5' is not a number";
    // 0.5 takes columns 1 to 3, so the trouble starts with the comma in column 4. The message
    // quotes everything up to the next blank, not just the comma.
    QTest::newRow("comma-separated row")
        << QByteArray("0.5,0.6,0.7\n")
        << "1 point (the last with y stored as 0); line 1, column 4: ',0.6,0.7' is not a number";
    // The carriage returns do not disturb the count of lines, and the two blanks before the word
    // do count as columns, which gives column 3.
    QTest::newRow("word after CR LF rows")
        << QByteArray("1 2 3\r\n4 5 6\r\n  abc 7\r\n") << "2 points, and one more drawn one by one only; line 3, column 3: 'abc' is not a number";
    QTest::newRow("tabs and blank lines") << QByteArray("\n\n1\t2\t3\n\n4\t5\t#x\n")
                                          << "2 points (the last without z); line 5, column 5: '#x' is not a number";
    // x and y of the second point were read, so it counts, without z. "1e" is reported whole from
    // where it starts, not from the missing digit.
    QTest::newRow("exponent without digit") << QByteArray("1 2 3\n4 5 1e 6\n")
                                            << "2 points (the last without z); line 2, column 5: '1e' is not a number";
    // The number in front of the text is still used: 3.5 ends in column 7, and what follows it is
    // reported from column 8.
    QTest::newRow("text glued to a number") << QByteArray("1 2 3.5abc\n")
                                            << "1 point, and one more drawn one by one only; line 1, column 8: 'abc' is not a number";
    // The byte 0x1A ends the data, so the row behind it is neither read nor reported as left over.
    // The literal is split because a 7 directly after "\x1a" would be read as part of the escape.
    QTest::newRow("end-of-file mark") << QByteArray("1 2 3\n4 5 6\x1a" "7 8 9\n") << "2 points; end of data";
    // The quoted text is cut to 40 characters, so a file of garbage cannot flood the report.
    QTest::newRow("long text cut")
        << QByteArray("1 2 3\n" + QByteArray(60, 'a') + "\n")
        << "1 point, and one more drawn one by one only; line 2, column 1: '" + QString(40, QLatin1Char('a'))
               + "' is not a number";

    // The reader takes the file in blocks of 64 KiB: lines and columns carry
    // over, and text cut by a block's end is shown whole.
    QByteArray padded;
    // Each row is 5 + 100 + 1 = 106 bytes, and 700 of them make 74200, more than the 65536 of one
    // block. The bad word is thus met in the second block, where the line count must go on from
    // the first.
    for (int i = 0; i < 700; ++i)
        padded += "1 2 3" + QByteArray(100, ' ') + "\n";
    QTest::newRow("line after a block") << padded + "bad\n"
                                        << "700 points, and one more drawn one by one only; line 701, column 1: 'bad' is not a number";
    QTest::newRow("text across blocks") << "1 2 3\n" + QByteArray(65534 - 6, ' ') + "1e+x 5 6\n"
                                        << "1 point, and one more drawn one by one only; line 2, column 65529: '1e+x' is not a number";

    QByteArray rows801;
    // 801 points are as many as a default drawing uses. With exactly that many the report is of a
    // normal end; with anything but blanks behind them it says that more follows, without judging
    // whether that is text or numbers.
    for (int i = 1; i <= 801; ++i)
        rows801 += "1 2 3\n";
    QTest::newRow("exactly 801 points") << rows801 << "801 points; end of data";
    QTest::newRow("text after 801 points") << rows801 + "bad\n"
                                           << "801 points; more data follows, which no drawing uses";
    QTest::newRow("numbers after 801 points") << rows801 + "4 5 6\n"
                                              << "801 points; more data follows, which no drawing uses";

    // A UTF-8 byte-order mark, as editors write it, is no part of the data.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "0.200000 0.3 0.4\r\n0.5 0.6 0.7\r\n")
                                     << "2 points; end of data";
    // The mark is not counted as a column either, so the header's "x" is still in column 1.
    QTest::newRow("byte-order mark, then a header row")
        << QByteArray("\xEF\xBB\xBF" "x y z\n1 2 3\n") << "0 points; line 1, column 1: 'x' is not a number";

    // Rows that do not hold three numbers shift every later point.
    const QString shifted = QStringLiteral("; points are taken three numbers at a time, so every later point is shifted");
    // Twelve numbers in rows of two are taken as 1 2 3, 4 5 6 and so on, which makes 4 points and
    // not 6. The report names the cause, as a drawing of such data looks plausible but is wrong.
    QTest::newRow("rows of two numbers") << QByteArray("1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n")
                                         << "4 points; end of data; rows hold 2 numbers" + shifted;
    QTest::newRow("rows of one number") << QByteArray("1\n2\n3\n4\n5\n6\n")
                                        << "2 points; end of data; rows hold 1 number" + shifted;
    // The row with 4 numbers and the short one after it happen to add up, so the total of 12 gives
    // 4 whole points. The report names the first odd row instead of describing all rows, since the
    // others do not share one width.
    QTest::newRow("one row of four numbers")
        << QByteArray("1 2 3\n4 5 6 7\n8 9\n\n10 11 12\n") << "4 points; end of data; line 2 holds 4 numbers" + shifted;
    // A sign begins a new number, so "1-2" is 1 and -2 and the row has two numbers like the
    // others.
    QTest::newRow("numbers glued by their signs count one by one")
        << QByteArray("1-2\n3 4\n5 6\n") << "2 points; end of data; rows hold 2 numbers" + shifted;
    QTest::newRow("rows of two numbers, then a word")
        << QByteArray("1 2\n3 4\n5 6\nend\n")
        << "2 points, and one more drawn one by one only; line 4, column 1: 'end' is not a number; rows hold 2 numbers"
               + shifted;
    // Six is a multiple of three, so each row is two whole points and nothing is shifted; no
    // warning is given.
    QTest::newRow("rows of six numbers") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n") << "4 points; end of data";
    // A short row at the very end shifts nothing, because no point comes after it. Its single
    // number is the x of a point without y.
    QTest::newRow("short last row") << QByteArray("1 2 3\n4 5 6\n7\n")
                                    << "2 points, and one more drawn one by one only; end of data";
    // 8 numbers make two whole points and one without z. With a single row there is nothing after
    // it to be shifted, so its width is not reported.
    QTest::newRow("all on one row") << QByteArray("1 2 3 4 5 6 7 8\n")
                                    << "3 points (the last without z); end of data";
    // 1300 rows hold 2600 numbers, while 801 points take 2403. The remaining 197 are the data that
    // follows, and the warning about the rows' width is given although reading stopped early.
    QByteArray pairs;
    for (int i = 0; i < 1300; ++i)
        pairs += "1 2\n";
    QTest::newRow("rows of two numbers, cut at the 801st point")
        << pairs << "801 points; more data follows, which no drawing uses; rows hold 2 numbers" + shifted;
}

void TestCli::checkTellsWhyReadingStopped()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, report);

    // The report starts with the name exactly as it was passed in, so the expected text is built
    // from the same path.
    QTemporaryDir dir;
    const QString file = writtenFile(dir.filePath(QStringLiteral("t.dat")), content);
    QCOMPARE(checkReport(file, false), file + QStringLiteral(": ") + report + QLatin1Char('\n'));
}

// A many-particle file's report: its gaps, its one trajectory, its units.
void TestCli::checkTellsWhatATableHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("report"); // after "<file>: "
    // One row has no x and one has NaN for y: each is one gap, even though its other coordinate is
    // there. The gaps do not reduce the number of particles or steps.
    QTest::newRow("gaps") << "g.csv" << QByteArray("id,step,x,y\n1,0,0.4,0.4\n1,1,,0.5\n2,0,0.5,NaN\n2,1,0.6,0.6\n")
                          << "CSV table, 2 particles, 2 steps; columns particle=id, step=step, x=x, y=y; "
                             "2 gaps (an empty or NaN coordinate: nothing drawn there); end of data";
    // Without a column for the particle the whole table is one trajectory, shown as particle=none.
    // "frame" is taken for the step column, and a count of one is written in the singular.
    QTest::newRow("one trajectory") << "o.csv" << QByteArray("frame,x,y\n0,0.4,0.4\n1,0.5,0.5\n")
                                    << "CSV table, 1 particle, 2 steps; columns particle=none, step=frame, x=x, y=y; end of data";
    QTest::newRow("a dump's units")
        << "u.dump"
        << QByteArray("ITEM: UNITS\nmetal\nITEM: TIME\n0.5\nITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\n"
                      "ITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id x y z\n1 0.5 0.5 0\n")
        << "LAMMPS dump, 1 particle, 1 step; columns particle=id, x=x, y=y, z=z; units metal; end of data";
    // With no name recognised, no column is guessed from its position. The report lists the
    // header's names and the form of the option, so the user can fill it in from there.
    QTest::newRow("columns not recognised")
        << "n.csv" << QByteArray("a,b,c,d\n7,0,1,1\n")
        << "0 points; no column recognised for the particle, step, x, y among the header's names: a, b, c, d; "
           "name them with --columns particle=NAME,step=NAME,x=NAME,y=NAME,z=NAME";
}

void TestCli::checkTellsWhatATableHolds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, report);
    QTemporaryDir dir;
    // The row's own file name is kept, ending included, since the same kind of text is reported as
    // a table or a dump by what the file is.
    const QString file = writtenFile(dir.filePath(name), content);
    QCOMPARE(checkReport(file, false), file + QStringLiteral(": ") + report + QLatin1Char('\n'));
}

// Nine significant digits give back every single-precision value exactly;
// a coordinate the data ended before is shown as "-".
void TestCli::checkPointsRoundTrip()
{
    // 16 numbers chosen for their edges: the smallest normal and subnormal values, the largest
    // finite one, a negative zero, forms such as "+.5" and "7.", and 16777217, which single
    // precision cannot hold. They make 5 points and a lone x.
    const QList<QByteArray> numbers = {"0.1",        "3.14159265358979", "-2.718281828459045", "1e-3",
                                       "1.17549435e-38", "3.40282347e38", "1.4e-45",          "-0",
                                       "+.5",        "7.",               "123456789",        "0.000123456789",
                                       "9.99999999e9", "16777217",       "-1.00000012",      "7"};
    QTemporaryDir dir;
    const QString file = writtenFile(dir.filePath(QStringLiteral("p.dat")), numbers.join(' ') + '\n');
    const QStringList lines = checkReport(file, true).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // One line for the summary, six for the points and one for the reason at the end, 8 in all.
    QCOMPARE(lines.size(), 1 + 6 + 1);
    QCOMPARE(lines.first(), file + QStringLiteral(": 5 points, and one more drawn one by one only; end of data"));
    QCOMPARE(lines.at(1), QStringLiteral("0.100000001 3.14159274 -2.71828175"));
    // The data ends after x: y as a one-by-one drawing keeps it, and why.
    QCOMPARE(lines.at(6), QStringLiteral("7 16777216 -"));
    // The sixth point has x = 7 and keeps the y before it. That was given as 16777217 and is held
    // as 16777216, the nearest single-precision value.
    QCOMPARE(lines.last(), QStringLiteral("# the data ends after x; y kept from the point before, drawn one by one only"));
    QStringList printed;
    for (const QString &line : lines.mid(1, 5))
        printed += line.split(QLatin1Char(' '));
    printed.append(QStringLiteral("7"));
    QCOMPARE(printed.size(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        const float original = std::strtof(numbers[i].constData(), nullptr);
        const float back = std::strtof(printed[i].toLatin1().constData(), nullptr);
        // Compares the bytes and not the values, because -0 and 0 are equal as numbers. This way
        // the sign of the "-0" must survive being printed and read again.
        QVERIFY2(std::memcmp(&original, &back, sizeof(float)) == 0,
                 qPrintable(QString::fromLatin1(numbers[i]) + QStringLiteral(" printed as ") + printed[i]));
    }
}

void TestCli::checkExitStatus()
{
    QTemporaryDir dir;
    const QString good = writtenFile(dir.filePath(QStringLiteral("good.dat")), "1 2 3\n4 5\n");
    const QString header = writtenFile(dir.filePath(QStringLiteral("header.dat")), "x y z\n1 2 3\n");
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));

    // A last point without z is drawn all the same, so the file counts as good and the status is
    // 0. The dash marks the missing coordinate in the list of points.
    Run run = runProgram({QStringLiteral("--check"), QStringLiteral("--points"), good});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), good + QStringLiteral(": 2 points (the last without z); end of data\n"
                                                               "1 2 3\n4 5 -\n"));

    // A point drawn with a stored 0 counts; its reason follows it.
    const QString comma = writtenFile(dir.filePath(QStringLiteral("comma.dat")), "0.5,0.6,0.7\n");
    // The comma cuts the data after x, and the point is drawn with y = 0. It counts as a point and
    // the status stays 0, while the line with "#" tells that this 0 was not in the file.
    run = runProgram({QStringLiteral("--check"), QStringLiteral("--points"), comma});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             comma + QStringLiteral(": 1 point (the last with y stored as 0); line 1, column 4: ',0.6,0.7' is not a "
                                    "number\n0.5 0 -\n# y stored as 0 on meeting ',0.6,0.7'\n"));

    // --columns with no table to read is a mistake in --check too.
    run = runProgram({QStringLiteral("--check"), QStringLiteral("--columns"), QStringLiteral("x=a"), good});
    // A mistake in the options stops the run before any file is looked at, so standard output
    // stays empty even though the file itself is good.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(lines(run.err).contains(QStringLiteral(
                 "vellisk: --columns names a long table's columns: it needs a .csv, .tsv or .txt table among the files.")),
             run.err.constData());
    QVERIFY(run.out.isEmpty());

    // One good file does not make up for the others: the status tells of the failure, yet all
    // three files get their report, in the order given. The missing one is reported on standard
    // output like the rest.
    run = runProgram({QStringLiteral("--check"), good, header, missing});
    QVERIFY(run.exitCode > 0); // an error, not a crash
    QCOMPARE(QString::fromUtf8(run.out),
             good + QStringLiteral(": 2 points (the last without z); end of data\n") + header
                 + QStringLiteral(": 0 points; line 1, column 1: 'x' is not a number\n") + missing
                 + QStringLiteral(": 0 points; cannot open: No such file or directory\n"));
}

void TestCli::checkAndRenderTakeTheSameNames_data()
{
    QTest::addColumn<QString>("name");
    // An accepted name must give both a report and a picture. A refused one must give this whole
    // line from both modes.
    QTest::addColumn<QString>("told"); // on standard error; empty: the name is taken
    QTest::addColumn<QStringList>("options");
    const QString notData = QStringLiteral(
        ": left out, not a data file (.dat, .csv, .tsv, .txt, .dump, .lammpstrj, .xyz, .extxyz, each also .gz, "
        ".zst or .zstd; .h5, .h5md, .xtc, .trr, .gro, .nc, .ncdf, or one particle of such a file: \"FILE · PARTICLE\")");
    // Binary files of formats the list does not take are never read as numbers.
    QTest::newRow("TNG") << "md.tng" << "md.tng" + notData << QStringList();
    QTest::newRow("bzip2-compressed XYZ") << "md.xyz.bz2" << "md.xyz.bz2" + notData << QStringList();
    QTest::newRow("zstd") << "a.dat.zst" << "a.dat.zst" + notData << QStringList();
    // The table also holds a particle 1 with one row. The expected "2 points" is thus particle 2
    // alone, not the whole file.
    QTest::newRow("a particle of a table") << "t.csv · 2" << "" << QStringList();
    QTest::newRow("a .dat file") << "a.dat" << "" << QStringList();
    // Particles may have names with blanks in them. "cell A" has two rows and "cell B", which
    // comes first in the file, has one, so picking the wrong particle would show in the count.
    QTest::newRow("a particle named by a word") << "w.csv · cell A" << "" << QStringList();
    // The header a,b,c,d says nothing about the columns' roles, so the particle can be found only
    // with --columns, and both modes must apply the option before they look for it.
    QTest::newRow("a particle of a table with its columns named")
        << "u.csv · 2" << "" << QStringList{"--columns", "particle=a,step=b,x=c,y=d"};
}

// --check and --render decide what a data file is by the list's one test.
void TestCli::checkAndRenderTakeTheSameNames()
{
    QFETCH(QString, name);
    QFETCH(QString, told);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    // The refused files all get the same bytes, so what differs between them is the name.
    QByteArray binary(64, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 37 + 11);
    for (const char *f : {"md.tng", "md.xyz.bz2", "a.dat.zst"})
        writeFile(dir.filePath(QLatin1String(f)), binary);
    writeFile(dir.filePath(QStringLiteral("a.dat")), "0.5 0.5 0\n0.6 0.6 0\n");
    writeFile(dir.filePath(QStringLiteral("t.csv")), "id,step,x,y\n1,0,0.4,0.4\n2,0,0.5,0.5\n2,1,0.6,0.6\n");
    writeFile(dir.filePath(QStringLiteral("u.csv")), "a,b,c,d\n1,0,0.4,0.4\n2,0,0.5,0.5\n2,1,0.6,0.6\n");
    writeFile(dir.filePath(QStringLiteral("w.csv")), "track,frame,x,y\ncell B,0,0.4,0.4\ncell A,0,0.5,0.5\ncell A,1,0.6,0.6\n");

    // Names are relative and both runs work in the temporary folder, so the messages can be
    // expected with the bare name.
    const Run check = runProgram(QStringList{QStringLiteral("--check"), name} + options, dir.path());
    const Run render = runProgram(
        QStringList{QStringLiteral("--render"), name, QStringLiteral("--picture"), QStringLiteral("p.png")} + options,
        dir.path());
    // For an accepted name the report must begin with the name as it was typed, the particle
    // included, and the picture must really be there besides the status 0.
    if (told.isEmpty()) {
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(check.out.startsWith((name + QStringLiteral(": 2 points")).toUtf8()),
                 (check.out + check.err).constData());
        QVERIFY2(render.exitCode == 0, render.err.constData());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("p.png"))));
        return;
    }
    // Both modes refuse with status 1. The checker prints no report for such a name, unlike for a
    // missing .dat file, which checkExitStatus expects on standard output.
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(render.exitCode, 1);
    QVERIFY(check.out.isEmpty());
    QVERIFY2(lines(check.err).contains(told), check.err.constData());
    QVERIFY2(lines(render.err).contains(told), render.err.constData());
}

void TestCli::renderTellsFilesThatDrewNothing_data()
{
    // Four ways of drawing take different paths through the program, and each must tell the same
    // files once: step by step must not repeat a line for each step.
    QTest::addColumn<QStringList>("options");

    QTest::newRow("beam") << QStringList{};
    QTest::newRow("beam, step by step") << QStringList{"--snapshots", "400"};
    QTest::newRow("one by one") << QStringList{"--one-by-one"};
    QTest::newRow("one by one, step by step") << QStringList{"--one-by-one", "--snapshots", "400"};
}

// One line on standard error for each file that drew nothing, in the list's
// order; the status stays 0, and the files that drew are not named.
void TestCli::renderTellsFilesThatDrewNothing()
{
    QFETCH(QStringList, options);

    QTemporaryDir dir;
    // A single point inside the default range; this file must not be named. e-marked.dat is its
    // partner: it draws only if the byte-order mark in front of its first number is skipped.
    const QString inside = writtenFile(dir.filePath(QStringLiteral("a-inside.dat")), "0.5 0.5 0\n");
    // All three points lie outside, each for its own reason in x or y. The message sums up their
    // extent, x from 0 to 50 and y from -1 to 2.5, from which the user can choose a range.
    const QString outside = writtenFile(dir.filePath(QStringLiteral("b-outside.dat")), "0 0 0\n50 2.5 0\n25 -1 0\n");
    const QString header = writtenFile(dir.filePath(QStringLiteral("c-header.dat")), "x y z\n0.5 0.5 0\n");
    const QString empty = writtenFile(dir.filePath(QStringLiteral("d-empty.dat")), "");
    const QString marked = writtenFile(dir.filePath(QStringLiteral("e-marked.dat")), "\xEF\xBB\xBF" "0.200000 0.3 0\n");

    // The files are given in the reverse of the list's order, so the order of the expected lines
    // shows that the messages follow the list and not the command line.
    const Run run = runProgram(QStringList{QStringLiteral("--render")} + options
                                   + QStringList{marked, empty, header, outside, inside},
                               dir.path());
    QCOMPARE(run.exitCode, 0);
    // The whole list is compared, so a line too many fails as well: one about a file that did
    // draw, or one repeated. The three reasons are told apart: points out of range, text that
    // stopped the reading, and an empty file.
    QCOMPARE(lines(run.err),
             QStringList({outside + ": drew nothing: all 3 points lie outside the range; the data's x runs from 0 to "
                                    "50, y from -1 to 2.5; try --fit",
                          header + ": drew nothing: no points read; line 1, column 1: 'x' is not a number",
                          empty + ": drew nothing: no points read; end of data"}));
    QVERIFY(run.out.isEmpty());
}

// An inset as large as the picture leaves a key no room: it is left out and
// standard error says so, once for all the files drawn one by one.
void TestCli::renderTellsAKeyLeftOut_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("told");
    QTest::newRow("colour bar") << QStringList{"--color-by", "step"}
                                << "The colour bar is left out: it has no room on the picture beside the inset";
    QTest::newRow("legend, one by one") << QStringList{"--legend", "--one-by-one"}
                                        << "The legend is left out: it has no room on the picture beside the inset";
}

void TestCli::renderTellsAKeyLeftOut()
{
    QFETCH(QStringList, options);
    QFETCH(QString, told);
    QTemporaryDir dir;
    // Two files, because the legend row draws one by one: a message given for each drawing would
    // appear twice, and the comparison with a single line below would fail.
    const QString a = writtenFile(dir.filePath(QStringLiteral("a.dat")), "0.5 0.5 0\n0.6 0.6 0\n");
    const QString b = writtenFile(dir.filePath(QStringLiteral("b.dat")), "0.7 0.5 0\n");
    // An inset that starts at the left edge and has a side of 1 covers the picture's width, which
    // leaves no place beside it for the key.
    const Run run = runProgram(QStringList{QStringLiteral("--render"), QStringLiteral("--inset"),
                                           QStringLiteral("--inset-left"), QStringLiteral("0"),
                                           QStringLiteral("--inset-side"), QStringLiteral("1")}
                                   + options + QStringList{a, b},
                               dir.path());
    // Leaving out the key is no error: the data is drawn, and the status stays 0.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.err), QStringList{told});
}

// The particles of one file that drew nothing for one reason share a line:
// a fault of a file of ten thousand particles is told once, not ten
// thousand times, and so are particles whose points all lie outside the
// range, with the ranges of them all. A particle with a reason of its own
// keeps its line, and so does a lone particle.
void TestCli::renderTellsParticlesThatDrewNothingOnce()
{
    QTemporaryDir dir;
    // Particles 1 to 4 lie outside and share one line whose ranges cover them all, x from 5 to 7
    // and y from -2 to 5. Particle 5 is drawn and not mentioned. Particle 6 has no coordinates, a
    // reason of its own. Particle 7 lies outside too but comes after these, and keeps a line of
    // its own.
    const QString table = writtenFile(dir.filePath(QStringLiteral("far.csv")),
                                      "id,step,x,y\n1,0,5,5\n2,0,5,5\n3,0,5,5\n4,0,7,-2\n5,0,0.5,0.5\n6,0,,\n7,0,6,6\n");
    // Here one particle draws and one does not, so there is nothing to gather and the line names
    // the particle instead of a count.
    const QString lone = writtenFile(dir.filePath(QStringLiteral("lone.csv")), "id,step,x,y\n1,0,0.5,0.5\n2,0,9,9\n");
    const QString outside = writtenFile(dir.filePath(QStringLiteral("outside.dat")), "5 5 0\n");
    const Run run = runProgram({QStringLiteral("--render"), table, lone, outside}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // Each %1 takes the same number, since a single point has equal ends in both ranges: with 6
    // the text reads "x runs from 6 to 6, y from 6 to 6".
    const QString far = QStringLiteral("the 1 point lies outside the range; the data's x runs from %1 to %1, y from %1 to %1; try --fit");
    // The lines follow the order of the list: far.csv, lone.csv, outside.dat, with a table's
    // particles in their own order. A plain file has no particle after its name.
    QCOMPARE(lines(run.err),
             QStringList({table + ": 4 particles drew nothing: all their points lie outside the range; the data's x "
                                  "runs from 5 to 7, y from -2 to 5; try --fit",
                          table + QStringLiteral(" · 6: drew nothing: no points read; no point among the steps drawn"),
                          table + QStringLiteral(" · 7: drew nothing: ") + far.arg(6),
                          lone + QStringLiteral(" · 2: drew nothing: ") + far.arg(9),
                          outside + ": drew nothing: " + far.arg(5)}));
}

VELLISK_TEST_MAIN(TestCli)

} // namespace tst_cli

#include "tst_cli.moc"
