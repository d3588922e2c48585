// Large buffers come zeroed and, from a huge page on, start on one, so that
// the system can lay them on huge pages.

#include "TestProgram.h"
#include "LargeBuffer.h"

#include <QTest>

#include <cstdint>

namespace tst_largebuffer {

class TestLargeBuffer : public QObject
{
    Q_OBJECT

private slots:
    void blocksAreZeroedAndAligned_data();
    void blocksAreZeroedAndAligned();
};

void TestLargeBuffer::blocksAreZeroedAndAligned_data()
{
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<bool>("onHugePages");
    QTest::newRow("one byte") << qulonglong(1) << false;
    QTest::newRow("a page and a byte") << qulonglong(4097) << false;
    QTest::newRow("one huge page") << qulonglong(LargeBuffer::HugePage) << true;
    QTest::newRow("five and a half megabytes") << qulonglong(5767169) << true;
}

void TestLargeBuffer::blocksAreZeroedAndAligned()
{
    QFETCH(qulonglong, bytes);
    QFETCH(bool, onHugePages);
    for (int round = 0; round < 2; ++round) {
        // Twice: the second block may be mapped where the first was given back.
        LargeBuffer buffer(bytes);
        QVERIFY(buffer.size() >= bytes);
        auto *const p = static_cast<unsigned char *>(buffer.data());
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        QCOMPARE(start % 4096, std::uintptr_t(0));
        if (onHugePages)
            QCOMPARE(start % LargeBuffer::HugePage, std::uintptr_t(0));
        for (std::size_t i = 0; i < buffer.size(); i += 1021) {
            QCOMPARE(p[i], 0);
            p[i] = 0xA5;
        }
        QCOMPARE(p[buffer.size() - 1], 0);
        p[buffer.size() - 1] = 1;
    }
}

VELLISK_TEST_APPLESS_MAIN(TestLargeBuffer)

} // namespace tst_largebuffer

#include "tst_largebuffer.moc"
