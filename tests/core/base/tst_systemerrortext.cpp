// The system's words for an error number, the same on every thread at once.

#include "TestProgram.h"
#include "SystemErrorText.h"

#include <QTest>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace tst_systemerrortext {

class TestSystemErrorText : public QObject
{
    Q_OBJECT

private slots:
    void wordsOfTheSystem_data();
    void wordsOfTheSystem();
    void eachThreadGetsItsOwnWords();
};

void TestSystemErrorText::wordsOfTheSystem_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << ENOENT << "No such file or directory";
    QTest::newRow("permission") << EACCES << "Permission denied";
    QTest::newRow("a number the system does not know") << 123456 << "Unknown error 123456";
}

void TestSystemErrorText::wordsOfTheSystem()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(systemErrorText(code), text);
}

// Numbers the system does not know are worded in a buffer: a shared one
// would hand one thread another's number.
void TestSystemErrorText::eachThreadGetsItsOwnWords()
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &wrong] {
            const int code = 200000 + t;
            const QString expected = QStringLiteral("Unknown error %1").arg(code);
            for (int i = 0; i < 3000; ++i) {
                if (systemErrorText(code) != expected)
                    ++wrong;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(wrong.load(), 0);
}

VELLISK_TEST_GUILESS_MAIN(TestSystemErrorText)

} // namespace tst_systemerrortext

#include "tst_systemerrortext.moc"
