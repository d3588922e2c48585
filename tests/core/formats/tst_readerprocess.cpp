#include "TestProgram.h"
#include "ReaderProcess.h"
#include "ReadProgress.h"
#include "StandardErrorCapture.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tst_readerprocess {

class ReaderProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void ends_data();
    void ends();
    void killedWithWhatItStarted();
    void errorsKept();
    void watchedReaderToldAndStopped();
};

using End = ReaderProcess::End;

void ReaderProcessTest::ends_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("the answer") << "/bin/sh" << "printf answer >&4" << int(End::Finished) << "ended well" << QByteArray("answer");
    QTest::newRow("the file, read from descriptor 3") << "/bin/sh" << "cat <&3 >&4" << int(End::Finished) << "ended well"
                                                      << QByteArray("the file's bytes\n");
    QTest::newRow("no answer") << "/bin/sh" << "exit 0" << int(End::Finished) << "ended well" << QByteArray();
    QTest::newRow("a crash") << "/bin/sh" << "kill -SEGV $$" << int(End::Signalled)
                             << "was killed by signal 11 (Segmentation fault)" << QByteArray();
    QTest::newRow("an abort") << "/bin/sh" << "kill -ABRT $$" << int(End::Signalled) << "was killed by signal 6 (Aborted)"
                              << QByteArray();
    QTest::newRow("a failure") << "/bin/sh" << "printf partial >&4; exit 3" << int(End::Failed) << "ended with status 3"
                               << QByteArray();
    QTest::newRow("a loop") << "/bin/sh" << "while :; do :; done" << int(End::TimedOut) << "did not end within 0.3 s"
                            << QByteArray();
    QTest::newRow("a wait") << "/bin/sh" << "read line </dev/tty; sleep 60" << int(End::TimedOut) << "did not end within 0.3 s"
                            << QByteArray();
    QTest::newRow("no program") << "/nonexistent/reader" << "" << int(End::NotStarted)
                                << "could not be started (No such file or directory)" << QByteArray();
}

// However the reader ends, this process goes on and is told how.
void ReaderProcessTest::ends()
{
    QFETCH(QString, program);
    QFETCH(QString, script);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QByteArray, output);
    // Only the readers that never end meet the short limit; the others have
    // time to start however busy the machine is.
    const auto limit = end == int(End::TimedOut) ? std::chrono::milliseconds(300) : std::chrono::milliseconds(30000);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("the file's bytes\n");
    file.flush();
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const ReaderProcess process(program, {QStringLiteral("-c"), script}, fd, limit);
    ::close(fd);
    QCOMPARE(int(process.end()), end);
    QCOMPARE(process.endText(), text);
    QCOMPARE(QByteArray(process.output(), qsizetype(process.outputSize())), output);
}

// A reader past its time is killed with the processes it started, which
// would otherwise hold the file and the memory on. Its limit leaves it time
// to start the other process on a busy machine.
void ReaderProcessTest::killedWithWhatItStarted()
{
    QTemporaryFile pidFile;
    QVERIFY(pidFile.open());
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const ReaderProcess process(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $! > %1; wait").arg(pidFile.fileName())}, fd,
                                std::chrono::milliseconds(3000));
    ::close(fd);
    QCOMPARE(process.end(), End::TimedOut);
    const pid_t started = pid_t(pidFile.readAll().trimmed().toInt());
    QVERIFY(started > 0);
    QTRY_VERIFY(::kill(started, 0) != 0);
}

// A reader's complaints, kept, are its last line, and none reach this
// process's standard error.
void ReaderProcessTest::errorsKept()
{
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ReaderProcess::Options options;
    options.keepErrors = true;
    StandardErrorCapture ours;
    const ReaderProcess process(QStringLiteral("/bin/sh"),
                                {QStringLiteral("-c"), QStringLiteral("echo noise >&2; printf 'Fatal:  bad  magic\n\n' >&2; exit 3")},
                                fd, std::chrono::milliseconds(30000), options);
    ::close(fd);
    QCOMPARE(ours.take(), QByteArray());
    QCOMPARE(process.end(), End::Failed);
    QCOMPARE(process.errorText(), QStringLiteral("Fatal: bad magic"));
}

// A watched reader's progress (written to its descriptor 5) reaches the
// waiting thread's ReadProgress; once that is stopped the reader, which
// would wait on, is killed, and the wait ends with Cancelled.
void ReaderProcessTest::watchedReaderToldAndStopped()
{
    QTemporaryFile pidFile;
    QVERIFY(pidFile.open());
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ReadProgress progress;
    int looks = 0;
    std::int64_t items = -1;
    ReaderProcess::setWatchHook([&](const ReaderProcess::Told &told) {
        ++looks;
        // Seen as 50 % at the look before: stop.
        if (progress.percent() == 50) {
            items = told.items.load();
            progress.cancel();
        }
    });
    const auto unhook = qScopeGuard([] { ReaderProcess::setWatchHook({}); });
    ReaderProcess::Options options;
    options.watched = true;
    bool cancelled = false;
    try {
        const ReadProgress::Watch watch(progress);
        // done 100, total 200, items 7, as little-endian 64-bit counts.
        const ReaderProcess process(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral(R"(echo $$ > %1; printf '\144\0\0\0\0\0\0\0\310\0\0\0\0\0\0\0\7\0\0\0\0\0\0\0' >&5; exec sleep 60)").arg(pidFile.fileName())},
            fd, std::chrono::milliseconds(30000), options);
    } catch (const ReadProgress::Cancelled &) {
        cancelled = true;
    }
    ::close(fd);
    QVERIFY(cancelled);
    QVERIFY(looks >= 2);
    QCOMPARE(items, std::int64_t(7));
    const pid_t reader = pid_t(pidFile.readAll().trimmed().toInt());
    QVERIFY(reader > 0);
    // Killed and reaped before the wait ended.
    QCOMPARE(::kill(reader, 0), -1);
}

VELLISK_TEST_GUILESS_MAIN(ReaderProcessTest)

} // namespace tst_readerprocess

#include "tst_readerprocess.moc"
