#include "TestProgram.h"
#include "ReaderProcess.h"

#include <QFile>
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

VELLISK_TEST_GUILESS_MAIN(ReaderProcessTest)

} // namespace tst_readerprocess

#include "tst_readerprocess.moc"
